// Receipt printing and the company data of reports, from the settings of TypeUnit.

#include "PrintNota.h"

#include "ArConnection.h"
#include "ArDB.h"
#include "ArDBError.h"
#include "ArDataset.h"
#include "ArFunctions.h"
#include "ArQuery.h"
#include "ArReports.h"
#include "TypeUnit.h"

#include <QSqlQuery>

void PrintNota(int kind, const QVariant &number, NShowReport showFor, const QString &layoutFile)
{
    // A number that is invalid or null counts as missing. Only the designer goes on without one,
    // and it uses 0 as the key so that the receipt query can still be built.
    const bool noNumber = !number.isValid() || number.isNull();
    if (noNumber && showFor != srDesign)
        return;
    const QVariant key = noNumber ? QVariant(0) : number;
    const QString sql = GetNotaSQL(kind, key, layoutFile);
    // An empty statement from GetNotaSQL means the kind has no receipt setting, so the user is
    // warned and nothing is thrown.
    if (sql.isEmpty()) {
        ShowWarning(QStringLiteral("Setting nota belum tersedia"));
        return;
    }
    // Without a connection this throws database error 2006 before any query is opened.
    if (!ResolveConnection(nullptr))
        throw EDatabaseError(2006, QStringLiteral("Tidak terhubung ke database"));

    // Declared before the report, which reads them until it is gone.
    const std::unique_ptr<TArDataset> nota = OpenROQuery(sql);
    // Declared outside the kind check for the same reason as nota: it is declared before report,
    // so it is destroyed after it.
    std::unique_ptr<TArDataset> staff;
    // The report itself prints nothing for an empty receipt, and says nothing.
    if (nota->isEmpty() && showFor != srDesign) {
        ShowWarning(QStringLiteral("Data tidak ditemukan"));
        return;
    }

    TArReport report;
    report.Dataset = nota.get();
    report.Alias = QStringLiteral("Nota");
    report.FileName = ReportPath + (layoutFile.isEmpty() ? JenisNomor(kind).nota : layoutFile);
    // The company texts reach the layout both as variables and through the Company dataset, so a
    // layout may use either one.
    report.SetVariables({QStringLiteral("NamaPerusahaan"), QStringLiteral("AlamatPerusahaan"),
                         QStringLiteral("TelpPerusahaan"), QStringLiteral("EmailPerusahaan")},
                        {SettingCompany[cpNama], SettingCompany[cpAlamat], SettingCompany[cpTelp],
                         SettingCompany[cpEmail]});
    report.AddCompanyDataset();
    if (kind == 1 || kind == 7) {
        staff = OpenROQuery(GetNotaStaffSQL(key));
        report.AddDataset(staff.get(), QStringLiteral("staff"));
    }
    report.ShowFor = showFor;
    // Lets the designer open on the empty receipt that a missing number or a missing document
    // produces.
    report.DesignWithoutRows = true;
    report.Execute();
}

void InstallReportCompanyFromSettings()
{
    // The lambda runs at each report preparation, not once. When the query finds no logo row, Logo
    // stays empty; without a connection it falls back to SettingLogo.
    SetReportCompanySource([] {
        TReportCompany company;
        company.Nama = SettingCompany[cpNama];
        company.Alamat = SettingCompany[cpAlamat];
        company.Telp = SettingCompany[cpTelp];
        company.Email = SettingCompany[cpEmail];
        // Read at each print: another workstation may have changed the logo.
        if (TArConnection *connection = ResolveConnection(nullptr)) {
            QSqlQuery q = connection->query(QStringLiteral("SELECT nilai FROM `setting` WHERE nama='logo'"));
            if (q.next())
                company.Logo = q.value(0).toByteArray();
        } else {
            company.Logo = SettingLogo;
        }
        return company;
    });
}
