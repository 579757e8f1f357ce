/*
 * Computes cascade discounts on TDecimal values step by step, and converts an "a+b+c" text to and
 * from its three percentages.
 */
#include "DiskonABC.h"

#include <QStringList>

namespace {

TDecimal sisa(const TDecimal &harga, const TDecimal &persen)
{
    // Computes harga × (100 − persen) / 100, rounded half up. For example, 1000 with 10 gives 900.
    return TDecimal::mulDiv(harga, TDecimal(100) - persen, 100, TDecimal::Rounding::HalfUp);
}

} // namespace

TTahapDiskonABC HitungDiskonABC(const TDecimal &dasar, const TDiskonABC &d)
{
    TTahapDiskonABC t;
    // Each step works on the rounded result of the one before. 1000 with 10+5+0 gives 900, then
    // 855, then 855, so nominal is 145, not the 150 that adding the percentages would give.
    t.setelahA = sisa(dasar, d.a);
    t.setelahB = sisa(t.setelahA, d.b);
    t.setelahC = sisa(t.setelahB, d.c);
    t.nominal = dasar - t.setelahC;
    return t;
}

QString TeksDiskonABC(const TDiskonABC &d)
{
    return d.a.toSql() + u'+' + d.b.toSql() + u'+' + d.c.toSql();
}

int UraiDiskonABC(const QString &text, TDiskonABC &d)
{
    d = TDiskonABC();
    TDecimal *bagian[] = {&d.a, &d.b, &d.c};
    int n = 0;
    // "10++5" reads 10 and 5. "10+x+5" stops at x and returns 1, leaving b and c at 0. A fourth
    // number is ignored.
    for (const QString &piece : text.split(u'+', Qt::SkipEmptyParts)) {
        if (n == 3)
            break;
        bool ok = false;
        const TDecimal v = TDecimal::fromString(piece.trimmed(), &ok);
        if (!ok)
            break;
        *bagian[n++] = v;
    }
    return n;
}

QString DiskonABCTersimpan(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QStringLiteral("0") : t;
}

TDecimal PersenDari(const TDecimal &nilai, const TDecimal &persen)
{
    return TDecimal::mulDiv(nilai, persen, 100, TDecimal::Rounding::HalfUp);
}
