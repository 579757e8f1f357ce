#pragma once

#include "ReportPages.h"

#include <QList>
#include <QString>
#include <QStringList>

// The barcode symbology of a type name ("code128", "ean13", "qr", ...), 0 when unknown.
int ReportBarcodeSymbology(const QString &name);
QStringList ReportBarcodeTypes();

// Appends the bars (and the human-readable text) of `data` filling `rect`.
// Data that the symbology cannot encode is drawn as the error text in red,
// which is also returned; empty data draws nothing.
QString ReportBarcodeItems(int symbology, const QString &data, const QRectF &rect, bool showText,
                           QList<TReportItem> *items);
