/*
 * Turns barcode data into report drawing items through the zint library. A name table maps type
 * names to zint symbologies and marks qr and datamatrix as square. ReportBarcodeItems encodes into
 * zint's vector output, scales its rectangles and strings into the target rectangle and appends
 * them as report items. When encoding fails, it appends the error as wrapped red text instead.
 */
#include "ReportBarcode.h"

#include "ReportMetrics.h"

#include <zint.h>

#include <memory>

namespace {

struct Type
{
    const char *name;
    int symbology;
    bool square;
};

constexpr Type Types[] = {
    {"code128", BARCODE_CODE128, false}, {"code39", BARCODE_CODE39, false}, {"code93", BARCODE_CODE93, false},
    {"ean13", BARCODE_EANX, false},      {"ean8", BARCODE_EANX, false},     {"upca", BARCODE_UPCA, false},
    {"upce", BARCODE_UPCE, false},       {"itf14", BARCODE_ITF14, false},   {"pdf417", BARCODE_PDF417, false},
    {"qr", BARCODE_QRCODE, true},        {"datamatrix", BARCODE_DATAMATRIX, true},
};

// The first table entry with that symbology decides. A symbology missing from the table is not
// square.
bool isSquare(int symbology)
{
    for (const Type &t : Types) {
        if (t.symbology == symbology)
            return t.square;
    }
    return false;
}

constexpr double MmPerPoint = 25.4 / 72;

} // namespace

int ReportBarcodeSymbology(const QString &name)
{
    for (const Type &t : Types) {
        // Names are trimmed and compared ignoring case, so " QR " gives BARCODE_QRCODE.
        if (name.trimmed().compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return t.symbology;
    }
    return 0;
}

QStringList ReportBarcodeTypes()
{
    QStringList out;
    for (const Type &t : Types)
        out.append(QLatin1String(t.name));
    return out;
}

QString ReportBarcodeItems(int symbology, const QString &data, const QRectF &rect, bool showText,
                           QList<TReportItem> *items)
{
    if (data.isEmpty() || rect.isEmpty())
        return {};
    // The deleter frees the symbol on every return, including the error path.
    std::unique_ptr<zint_symbol, void (*)(zint_symbol *)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    // The quiet zones are part of the vector's size, so the scaled bars leave margins inside rect.
    symbol->output_options |= BARCODE_QUIET_ZONES;
    const QByteArray utf8 = data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char *>(utf8.constData()), int(utf8.size()), 0);
    // Codes below ZINT_ERROR are warnings and still draw. A missing or zero-sized vector counts as
    // a failure, which also keeps the divisions below from dividing by zero.
    if (result >= ZINT_ERROR || !symbol->vector || symbol->vector->width <= 0 || symbol->vector->height <= 0) {
        const QString error = QStringLiteral("Barcode \"%1\" salah: %2").arg(data, QString::fromUtf8(symbol->errtxt));
        TReportTextItem t;
        t.font = {QStringLiteral("DejaVu Sans"), 6};
        t.lineHeight = ReportMetrics::lineHeight(t.font);
        t.lines = ReportMetrics::wrap(t.font, error, rect.width());
        // The text's height is its line count times the line height, and it may run past rect's
        // bottom.
        t.rect = QRectF(rect.left(), rect.top(), rect.width(), t.lines.size() * t.lineHeight);
        t.color = Qt::red;
        items->append(t);
        return error;
    }

    const zint_vector &v = *symbol->vector;
    // Linear codes stretch on each axis: a 100 by 50 vector in a 40 by 10 mm rect gives sx 0.4 and
    // sy 0.2.
    double sx = rect.width() / v.width;
    double sy = rect.height() / v.height;
    QPointF origin = rect.topLeft();
    if (isSquare(symbology)) {
        // Square codes use the smaller scale and are centred. Example: a 21 by 21 vector in 40 by
        // 20 mm gives sx and sy 0.952, a 20 mm square and an x offset of 10 mm.
        sx = sy = qMin(sx, sy);
        origin += QPointF((rect.width() - v.width * sx) / 2, (rect.height() - v.height * sy) / 2);
    }
    for (const zint_vector_rect *r = v.rectangles; r; r = r->next) {
        TReportRectItem bar;
        bar.rect = QRectF(origin.x() + r->x * sx, origin.y() + r->y * sy, r->width * sx, r->height * sy);
        bar.fill = r->colour == 8 ? Qt::white : Qt::black;   // 8: background colour
        items->append(bar);
    }
    for (const zint_vector_string *s = v.strings; s; s = s->next) {
        TReportTextItem t;
        const double height = s->fsize * sy;
        // The scaled height in millimetres is turned into a point size for the font.
        t.font = {QStringLiteral("DejaVu Sans"), height / MmPerPoint};
        t.lineHeight = ReportMetrics::lineHeight(t.font);
        t.lines = QStringList{QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length)};
        // The box is at least as wide as the measured text, so it is not clipped.
        const double width = qMax(s->width * sx, ReportMetrics::textWidth(t.font, t.lines.first()));
        const double x = origin.x() + s->x * sx;
        // halign 1 puts the box's left at x, 2 puts its right at x, and any other value centres it
        // on x.
        const double left = s->halign == 1 ? x : (s->halign == 2 ? x - width : x - width / 2);
        t.align = s->halign == 1 ? Qt::AlignLeft : (s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter);
        // The top is s->y less the font height, which treats zint's y as the bottom of the text.
        t.rect = QRectF(left, origin.y() + s->y * sy - height, width, t.lineHeight);
        items->append(t);
    }
    return {};
}
