#pragma once

#include "ArCheck.h"
#include "TypeUnit.h"

#include <QByteArray>
#include <QString>

#include <array>

class TArConnection;

// The program settings as the settings dialog enters them; it starts from
// the program's settings, so that what the dialog does not show is kept.
struct TSettingProgram
{
    std::array<QString, CompanyCount> company = SettingCompany;
    std::array<QString, PengaturanCount> pengaturan = SettingPengaturan;
    QByteArray logo = SettingLogo;
};

// The first refusal: the required branch code, company name and address,
// in that order (fields "kodecabang", "nama", "alamat").
TCheckResult CheckSettingProgram(const TSettingProgram &setting);

// Makes the settings the program's and stores them (company data, options
// and logo) in one transaction. When storing fails the program's settings
// stay what the database holds, and the error is thrown (EDatabaseError).
void SaveSettingProgram(const TSettingProgram &setting, TArConnection *connection = nullptr);

// Writes the workstation's transaction warehouse to setting.ini (read with
// ReadTempatTransaksi of TypeUnit.h). Throws EArError when the file cannot be written.
void WriteTempatTransaksi(const QString &iniFile, const QString &idtoko);

// Writes the warehouse (an empty value for none; "null" is taken as none) and
// makes it the program's transaction warehouse. Throws EArError when the file cannot be written.
void SaveTempatTransaksi(const QString &iniFile, const QString &idtoko);
