/*
 * Checks the program settings and saves them into the shared SettingCompany, SettingPengaturan and
 * SettingLogo values and the database. Also writes the workstation's transaction warehouse to the
 * ini file.
 */
#include "SettingProgramData.h"

#include "ArIniFile.h"
#include "ArTransaction.h"

namespace {

const QString kSection = QStringLiteral("tempattransaksi");
const QString kKey = QStringLiteral("idtoko");

} // namespace

TCheckResult CheckSettingProgram(const TSettingProgram &setting)
{
    // Each check refuses a blank or whitespace-only value, so the first failing field in this
    // order is the one reported.
    if (setting.company[cpKodeCabang].trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("kodecabang"), QStringLiteral("Kode cabang"));
    if (setting.company[cpNama].trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("nama"), QStringLiteral("Nama perusahaan"));
    if (setting.company[cpAlamat].trimmed().isEmpty())
        return RequiredCheck(QStringLiteral("alamat"), QStringLiteral("Alamat Kantor"));
    return {};
}

void SaveSettingProgram(const TSettingProgram &setting, TArConnection *connection)
{
    // Default construction copies the current shared settings, so before holds what the program
    // had before the assignments below.
    const TSettingProgram before;
    SettingCompany = setting.company;
    SettingPengaturan = setting.pengaturan;
    SettingLogo = setting.logo;
    try {
        // SaveSetting is handed only the connection, so the new values go into the shared settings
        // first; on any exception they are put back and the exception is rethrown.
        RunTransaction([connection] { SaveSetting(connection); }, connection);
    } catch (...) {
        SettingCompany = before.company;
        SettingPengaturan = before.pengaturan;
        SettingLogo = before.logo;
        throw;
    }
}

void WriteTempatTransaksi(const QString &iniFile, const QString &idtoko)
{
    TArIniFile ini(iniFile);
    ini.writeString(kSection, kKey, idtoko);
    ini.save();
}

void SaveTempatTransaksi(const QString &iniFile, const QString &idtoko)
{
    // No warehouse is stored as an empty value, never as the text "null"
    // (older files holding "null" still read as none).
    const QString id = idtoko.trimmed();
    // Example: " NULL " trims to "NULL", matches without regard to case and is written as an empty
    // value.
    WriteTempatTransaksi(iniFile, id.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0 ? QString() : id);
    IdTempatTransaksi = ReadTempatTransaksi(iniFile);
}
