#pragma once

#include "ArDecimal.h"
#include "HakAkses.h"
#include "ShowReport.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <array>

class QDate;
class TArConnection;

// ---------------------------------------------------------------------------
// Logged-in user and rights

constexpr int MenuCount = 48;
// Rights per menu entry; menu n is at index n - 1.
using THakAkses = std::array<quint8, MenuCount>;

struct TUser
{
    int iduser = 0;       // 0: nobody is logged in
    int idlevel = 0;
    int idkaryawan = 0;
    QString uname;
    QString password;     // as typed at login
    QString nama;         // display name
    THakAkses hakakses{};

    // The rights held on a menu entry; none outside 1..48.
    quint8 hak(int menu) const;
};

extern TUser CurrentUser;

// The five rights in bit order and their user_hakakses columns.
inline constexpr std::array<NHakAction, 5> HakActions{haStatus, haTambah, haUbah, haHapus, haCetak};
QString HakActionColumn(NHakAction action);

// Name of a menu entry; empty outside 1..48.
QString DaftarMenu(int menu);

// True when the user holds every requested right on the menu entry. A
// non-empty request always includes haStatus; an empty one is granted. A menu
// number outside 1..48 is never granted.
bool CheckHakAkses(const TUser &user, int menu, THakRights rights);
// The same for CurrentUser.
bool CheckHakAkses(int menu, THakRights rights);

// Fills the record unless iduser is 0.
void SetUser(int iduser, int idlevel, int idkaryawan, TUser &user, const THakAkses &hakakses,
             const QString &nama, const QString &password, const QString &uname);
void ClearHakAkses(THakAkses &hakakses);

// Adds one user_hakakses row to the rights: each of the five right values
// (status, tambah, ubah, hapus, cetak) that holds 1 adds its bit to the byte
// of the menu. A row whose menu is null or outside 1..48 adds nothing.
void AddHakAkses(THakAkses &hakakses, const QVariant &idmenu, const QVariantList &rights);
// The rights of a level as a login reads them from user_hakakses; all zero
// for a level without rows. Throws EDatabaseError.
THakAkses LoadHakAkses(int level, TArConnection *connection = nullptr);

// Writes the default rights rows of a level into user_hakakses: level 1
// (Administrator) gets every right on every entry; any other level gets its
// missing rows with no rights, existing rows keep theirs. Throws EDatabaseError.
void SetDefaultHakAkses(int level, TArConnection *connection = nullptr);
// The statement SetDefaultHakAkses runs, for connections of other kinds.
QString DefaultHakAksesSQL(int level);

// ---------------------------------------------------------------------------
// Settings rows of the `setting` table

enum NCompany {
    cpNama,
    cpAlamat,
    cpTelp,
    cpFax,
    cpPimpinan,
    cpEmail,
    cpKodeCabang,   // at most 3 characters; numbering uses "PST" when empty
};
constexpr int CompanyCount = 7;

enum NPengaturan {
    pgUkuranNota,
    pgHPP,
    pgBackground,
    pgAppAkuntansi,
    pgResetNomor,
    pgNominalBatasPoin,
    pgPengali,
    pgImgKasir,
    pgStokLimit,
    pgJualStokNol,
    pgJualRugi,
    pgLewatiQty,
};
constexpr int PengaturanCount = 12;

enum NNumeric {
    snNoNota,
};
constexpr int NumericCount = 1;

extern std::array<QString, CompanyCount> SettingCompany;
extern std::array<QString, PengaturanCount> SettingPengaturan;
extern std::array<double, NumericCount> SettingNumeric;
// The company logo (JPEG bytes); empty when there is none.
extern QByteArray SettingLogo;

// Stored names: the identifier without its two-letter prefix ("Nama").
QString SettingName(NCompany member);
QString SettingName(NPengaturan member);
QString SettingName(NNumeric member);

// The member's ordinal for a stored name (letter case ignored), -1 for none.
int GetCompanyIndex(const QString &name);
int GetPengaturanIndex(const QString &name);
int GetNumericIndex(const QString &name);

// Every string empty, the number 0, no logo.
void ClearSetting();

// Text of the rows company, pengaturan and numeric: one line per member in
// order, stored name + character 127 + value, each ended by CR LF. A value
// holding line breaks spans several lines; numbers are written with ".".
QString CompanyText();
QString PengaturanText();
QString NumericText();

// Fills one settings array from the text of its row ("company",
// "pengaturan" or "numeric", letter case ignored); other names change
// nothing. Lines without the separator continue the value above them;
// lines naming no member are skipped; a number that is no number reads 0.
void ParseSetting(const QString &name, const QString &value);

// Reads every row of `setting`; a missing row leaves its array as it was.
// Throws EDatabaseError.
void LoadSetting(TArConnection *connection = nullptr);
// Writes the four rows. A logo too large for the column is refused with
// EArError before anything is written. Opens no transaction of its own.
// Throws EDatabaseError.
void SaveSetting(TArConnection *connection = nullptr);

// An option holding a decimal number, "," or "." as its separator (older
// rows carry the workstation's); 0 when it is empty or no number.
TDecimal SettingDecimal(NPengaturan member);

// ---------------------------------------------------------------------------
// Document kinds, numbering and receipt queries

// A document kind 1..22 (also tempnomor.idnomor). Empty texts where a kind
// has none.
struct TJenisNomor
{
    int kind;
    QString tabel;      // label kept in tempnomor.tabel
    QString prefix;     // default number prefix
    QString nota;       // receipt layout file in the report folder
};
constexpr int JenisNomorCount = 22;

// The kind's entry; kind 0 with empty texts outside 1..22.
const TJenisNomor &JenisNomor(int kind);

// Adds the tempnomor row of every kind with a prefix that has none; an
// existing row keeps its prefix and counter and gets its label again.
// Throws EDatabaseError.
void InitTempNomor(TArConnection *connection = nullptr);

// The next number of a kind for a document date: branch code (or "PST"),
// ".", the kind's prefix, a date part and a counter that restarts by the
// setting pgResetNomor ("hari" yyyymmdd + 4 digits, "bulan" yyyymm + 6,
// otherwise yyyy + 8). `table`, `numberColumn` and `dateColumn` name the
// document header (jual, nonota, tanggal).
//
// Call it inside the saving transaction: it locks the kind's tempnomor row
// until that transaction ends, so a second workstation numbering the same
// kind waits and then gets the next number.
//
// Throws EArError when the kind has no prefix row or the period's counters
// are used up, EDatabaseError for database errors.
void GetNomorTransaksi(int kind, const QString &table, const QString &numberColumn, QString &number,
                       const QDate &date, const QString &dateColumn, TArConnection *connection = nullptr);
QString GetNomorTransaksi(int kind, const QString &table, const QString &numberColumn, const QDate &date,
                          const QString &dateColumn, TArConnection *connection = nullptr);

// The receipt query ("Nota" dataset) of a kind for a document number; empty
// for kinds without a receipt. Kind 16 appends the number as SQL text given
// by the caller (conditions, grouping, order); kind 8 takes "sale number|
// driver"; kind 17 reads the label table kolombarcode when a layout file is
// given. Kind 7 shows amounts only to users with access to menu 20.
QString GetNotaSQL(int kind, const QVariant &number, const QString &layoutFile = QString());

// The serving staff of a sale ("staff" dataset of kinds 1 and 7).
QString GetNotaStaffSQL(const QVariant &number);

// Cash-register receipt layout for a receipt size (pgUkuranNota).
QString GetNotaPOSFile(const QString &ukuranNota);

// ---------------------------------------------------------------------------
// Paths, workstation and application mode

// Folders beside the executable, each with a trailing "/": set by the program
// body (SetAppPaths).
extern QString AppPath;
extern QString ReportPath;    // AppPath + "report/"
extern QString ImagesPath;    // AppPath + "images/"
// Sets the three paths from the executable's folder.
void SetAppPaths(const QString &appFolder);

// 1 shows the accounting features; 2 and above also hide purchasing, returns,
// exchanges, payables and receivables, reminder, stock card and reports.
extern quint8 AppMode;

// The workstation's transaction warehouse (an idgudang as text); empty when
// there is none.
extern QString IdTempatTransaksi;
// Reads idtoko of section tempattransaksi from the settings file. A missing
// file, key or value and the text "null" (any letter case) all give empty.
QString ReadTempatTransaksi(const QString &settingsFile);
// The application mode of the workstation: key `mode` of the section
// `aplikasi` of setting.ini, 0 to 2; 0 without the file, the key or a valid
// number.
quint8 ReadAppMode(const QString &settingsFile);
