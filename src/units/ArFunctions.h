#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "ArPrompter.h"

class QObject;
class QProcess;

// Message boxes, all through the installed prompter (ArPrompter.h).
bool ShowConfirm(const QString &message);
// A question with Yes, No and Cancel.
NChoice ShowConfirmCancel(const QString &message);
void ShowInfo(const QString &message);
void ShowWarning(const QString &message, bool abort = false);
void ShowError(const QString &message, bool abort = true);
[[noreturn]] void RaiseError(const QString &message);
[[noreturn]] void AbortSilently();
// When isEmpty: brings the control into view, focuses it, warns
// "<caption> harus diisi" and aborts silently. Otherwise returns true.
bool CheckRequired(QObject *control, const QString &caption, bool isEmpty);

// SQL literals. Text is escaped like mysql_real_escape_string (quote doubled;
// backslash, NUL, CR, LF and Ctrl-Z escaped), so typed text never changes a
// statement's shape.
QString QuoteSQL(const QString &text);
QString FormatDate(const QString &format, const QDateTime &value);
QString FormatDate(const QString &format, const QDate &value);
QString FormatTimestamp(const QString &format, const QDateTime &value);
// Throws EArError for a valid date outside the server's years 1000 to 9999:
// the server would read such a literal as another date.
void CheckSqlDate(const QDate &value);
// The quoting functions below refuse such dates the same way.
QString QuoteDate(const QString &format, const QDateTime &value);
QString QuoteDate(const QString &format, const QDate &value);
QString QuoteDateTime(const QDateTime &value);
// Up to 15 significant digits, "." as separator, never an exponent.
QString FloatToSQL(double value);
QString QuoteFloat(double value);
// As FloatToSQL with the regional decimal separator.
QString FloatToText(double value);
QVariant IfNull(const QVariant &value, const QVariant &defaultValue);
// No key chosen: Null, invalid or empty text.
inline bool KunciKosong(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}
// As KunciKosong, with text of spaces only also empty.
inline bool KunciKosongSpasi(const QVariant &value)
{
    return value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
}
inline int BoolToInt(bool value) { return value ? 1 : 0; }
inline qint16 BoolToWord(bool value) { return value ? 1 : 0; }

// Dates. Day numbers are 1 = Sunday .. 7 = Saturday.
QDateTime GetFirstDayOfMonth(const QDateTime &value);
QDate GetFirstDayOfMonth(const QDate &value);
QDateTime GetLastDayOfMonth(const QDateTime &value);
QDate GetLastDayOfMonth(const QDate &value);
// 29 February into a common year gives 28 February.
QDate AddYears(int years, const QDate &value);
QDateTime AddSeconds(qint64 seconds, const QDateTime &value);
void SetNamaHariBulan();
QString LongDayName(int day);
// Short names are Indonesian ("Min", "Des").
QString ShortDayName(int day);
QString LongMonthName(int month);
QString ShortMonthName(int month);

// System.
QByteArray InvertChars(const QByteArray &text);
QString GetMD5(const QString &text);
// Starts a program (or opens a document with its associated program) with the
// arguments. With wait, keeps the windows responsive until it ends and returns
// its exit code; a crash gives -1. Throws EArError when it cannot be started.
int ExecFile(const QString &file, const QStringList &arguments, bool wait);
// Starts the prepared process and waits as ExecFile does; returns the exit
// code, -1 after a crash. Throws EArError when it cannot be started.
int RunProcess(QProcess &process, const QString &program, const QStringList &arguments);
QString GetEnvVar(const QString &name);
QString GetComputerNameEnv();
// First in main(), before any thread: the C library reads the local time
// zone once, instead of looking at /etc/localtime again at every local-time
// conversion (a file system call each, several per saved document).
void ReadLocalTimeZoneOnce();
// Scales the picture so that its longer side has `size` pixels and stores it
// as JPEG. Returns false (picture unchanged) when it cannot be decoded.
bool ScalePicture(QByteArray &picture, int size);
QString BuildUrlParams(const QStringList &lines);
