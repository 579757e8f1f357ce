#pragma once

#include "ArDecimal.h"

#include <QString>

// A cascade discount "a+b+c": three percentages, each taken off what the
// previous one left.
struct TDiskonABC
{
    TDecimal a, b, c;
};

// The prices left after a, after b and after c, and the discount amount:
// the base less the price after c. Each step rounds to four places.
struct TTahapDiskonABC
{
    TDecimal setelahA, setelahB, setelahC;
    TDecimal nominal;
};
TTahapDiskonABC HitungDiskonABC(const TDecimal &dasar, const TDiskonABC &diskon);

// "a+b+c", each number in its shortest plain form ("10+0+0", "7.5+2+0").
QString TeksDiskonABC(const TDiskonABC &diskon);
// Reads the first three numbers of a text split at "+" (empty pieces
// skipped); missing ones are 0. Returns how many numbers it read; a piece
// that is not a number stops the reading there.
int UraiDiskonABC(const QString &text, TDiskonABC &diskon);
// A line's "a+b+c" as stored: trimmed, "0" when empty.
QString DiskonABCTersimpan(const QString &text);

// `persen` percent of `nilai`, rounded half up to four places.
TDecimal PersenDari(const TDecimal &nilai, const TDecimal &persen);
