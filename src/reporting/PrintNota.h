#pragma once

#include "ShowReport.h"

#include <QString>

class QVariant;

// Prints the receipt of a document on the layout ReportPath + layoutFile (the
// kind's receipt layout when empty). The layout sees the kind's receipt query
// as "Nota", the company as "Company" and as the variables NamaPerusahaan,
// AlamatPerusahaan, TelpPerusahaan and EmailPerusahaan, and for kinds 1 and 7
// the serving staff as "staff". srPrint prints without a dialog (where no
// default printer is set up, the receipt opens in the preview); srDesign
// opens the layout designer (on an empty receipt too).
//
// A null number does nothing, except in the designer. A kind without a
// receipt warns "Setting nota belum tersedia" and a document without rows
// "Data tidak ditemukan". A missing layout file, a database error or an error
// of the report engine is thrown: a save that prints catches it and keeps
// what it saved.
void PrintNota(int kind, const QVariant &number, NShowReport mode = srPreview,
               const QString &layoutFile = QString());

// Makes every report take the company's texts from SettingCompany and its
// logo from the setting row "logo", both as they stand at each print.
void InstallReportCompanyFromSettings();
