/*
 * Helpers shared by the rest of the program: message boxes through the prompter, where a warning
 * or error may end the operation with SilentAbort; SQL literals for text, dates and floats; date
 * formatting with its own token language; and process, environment, picture and URL helpers. Long
 * day and month names come from a table built on first use from the system locale, which
 * SetNamaHariBulan later overwrites with fixed Indonesian names; short names always come from the
 * Indonesian locale. Dates are checked against the database's year range before they are quoted.
 */
#include "ArFunctions.h"

#include "ArSqlText.h"

#include "ArErrors.h"
#include "ArPrompter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QProcess>
#include <QUrl>

#include <cmath>
#include <cstdio>

// ---- messages -------------------------------------------------------------

bool ShowConfirm(const QString &message)
{
    return Prompter()->message(mkConfirm, QStringLiteral("Konfirmasi"), message);
}

NChoice ShowConfirmCancel(const QString &message)
{
    return Prompter()->choose(QStringLiteral("Konfirmasi"), message);
}

void ShowInfo(const QString &message)
{
    Prompter()->message(mkInfo, QStringLiteral("Informasi"), message);
}

// With abort set, SilentAbort is thrown after the message is closed, so the operation ends without
// a second message.
void ShowWarning(const QString &message, bool abort)
{
    Prompter()->message(mkWarning, QStringLiteral("Peringatan"), message);
    if (abort)
        AbortSilently();
}

void ShowError(const QString &message, bool abort)
{
    Prompter()->message(mkError, QStringLiteral("Kesalahan"), message);
    if (abort)
        AbortSilently();
}

void RaiseError(const QString &message)
{
    throw EArError(message);
}

void AbortSilently()
{
    throw SilentAbort();
}

// When the value is empty, the control gets focus before the warning, and the warning always
// aborts, so the false return is never reached; a caller sees only true.
bool CheckRequired(QObject *control, const QString &caption, bool isEmpty)
{
    if (!isEmpty)
        return true;
    Prompter()->focusControl(control);
    ShowWarning(caption + QStringLiteral(" harus diisi"), true);
    return false;
}

// ---- SQL literals ---------------------------------------------------------

QString QuoteSQL(const QString &text)
{
    return SqlStr(text).text();
}

namespace {

// Both arrays are indexed from Sunday: longDay[0] is Sunday, longMonth[0] is January.
struct NameTables
{
    QString longDay[7];
    QString longMonth[12];
};

// The short names are those of the shop's regional settings, Indonesian
// whatever the system's language ("Des", "Agu"), as the numbers are.
const QLocale &indonesian()
{
    static const QLocale locale(QLocale::Indonesian, QLocale::Indonesia);
    return locale;
}

// Qt counts days from Monday; these tables from Sunday.
int qtDay(int day)
{
    // Maps 1 (Sunday) to 7 and 2 (Monday) to 1, the numbering QLocale expects.
    return day == 1 ? 7 : day - 1;
}

NameTables &names()
{
    // Built once, on first use, from the system locale. SetNamaHariBulan writes into this same
    // static, so long names depend on whether it has been called.
    static NameTables tables = [] {
        NameTables t;
        const QLocale locale;
        for (int d = 1; d <= 7; ++d)
            t.longDay[d - 1] = locale.dayName(qtDay(d), QLocale::LongFormat);
        for (int m = 1; m <= 12; ++m)
            t.longMonth[m - 1] = locale.monthName(m, QLocale::LongFormat);
        return t;
    }();
    return tables;
}

QString twoDigits(int v)
{
    // Pads to two digits: 5 gives "05"; 123 stays "123".
    return QString::number(v).rightJustified(2, u'0');
}

// Date-time tokens, letter case ignored: d dd ddd dddd, m mm mmm mmmm
// (m right after an hour token means minutes), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm and a/p; text in single or double quotes is copied.
QString formatTokens(const QString &format, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    const QString lower = format.toLower();
    // Decided once for the whole format: an am/pm or a/p anywhere makes every hour token 12-hour.
    const bool twelveHour = lower.contains(QStringLiteral("am/pm")) || lower.contains(QStringLiteral("a/p"));
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    // Counts how many times the letter at i repeats in the lowercased format, so "MMmm" is one run
    // of four.
    auto runOf = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < lower.size() && lower[i + n] == c)
            ++n;
        return n;
    };
    while (i < format.size()) {
        const QChar c = lower[i];
        if (c == u'"' || c == u'\'') {
            // A quote with no closing partner copies the rest of the format.
            const qsizetype end = format.indexOf(format[i], i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lower.mid(i, 5) == QStringLiteral("am/pm")) {
            const bool am = time.hour() < 12;
            // The half is picked from the format's own text, so its case is kept: "AM/PM" at 14:00
            // gives "PM".
            out += format.mid(i, 5).section(u'/', am ? 0 : 1, am ? 0 : 1);
            i += 5;
            continue;
        }
        if (lower.mid(i, 3) == QStringLiteral("a/p")) {
            out += format.mid(i, 3).section(u'/', time.hour() < 12 ? 0 : 1, time.hour() < 12 ? 0 : 1);
            i += 3;
            continue;
        }
        const qsizetype n = runOf(c);
        switch (c.unicode()) {
        case u'd':
            if (n == 1) out += QString::number(date.day());
            else if (n == 2) out += twoDigits(date.day());
            else if (n == 3) out += ShortDayName(date.dayOfWeek() % 7 + 1);
            else out += LongDayName(date.dayOfWeek() % 7 + 1);
            i += n;
            afterHour = false;
            continue;
        case u'm':
            // Separators such as ':' go through the default branch without resetting afterHour, so
            // "hh:mm" prints minutes while "dd-mm" prints the month.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            } else if (n == 1) {
                out += QString::number(date.month());
            } else if (n == 2) {
                out += twoDigits(date.month());
            } else if (n == 3) {
                out += ShortMonthName(date.month());
            } else {
                out += LongMonthName(date.month());
            }
            i += n;
            afterHour = false;
            continue;
        case u'y':
            // One or two y give a two-digit year; three or more give four digits, so year 5 prints
            // "0005".
            out += n <= 2 ? twoDigits(date.year() % 100) : QString::number(date.year()).rightJustified(4, u'0');
            i += n;
            afterHour = false;
            continue;
        case u'h': {
            int h = time.hour();
            if (twelveHour) {
                h %= 12;
                if (h == 0)
                    h = 12;
            }
            out += n == 1 ? QString::number(h) : twoDigits(h);
            i += n;
            afterHour = true;
            continue;
        }
        case u'n':
            out += n == 1 ? QString::number(time.minute()) : twoDigits(time.minute());
            i += n;
            afterHour = false;
            continue;
        case u's':
            out += n == 1 ? QString::number(time.second()) : twoDigits(time.second());
            i += n;
            afterHour = false;
            continue;
        case u'z':
            // Fewer than three z print milliseconds unpadded; z leaves afterHour as it is.
            out += n < 3 ? QString::number(time.msec()) : QString::number(time.msec()).rightJustified(3, u'0');
            i += n;
            continue;
        default:
            out += format[i];
            ++i;
        }
    }
    return out;
}

} // namespace

QString FormatTimestamp(const QString &format, const QDateTime &value)
{
    return formatTokens(format, value);
}

QString FormatDate(const QString &format, const QDateTime &value)
{
    // The time is set to midnight, so any hour or minute tokens in the format print zero.
    return formatTokens(format, QDateTime(value.date(), QTime(0, 0)));
}

QString FormatDate(const QString &format, const QDate &value)
{
    return formatTokens(format, QDateTime(value, QTime(0, 0)));
}

void CheckSqlDate(const QDate &value)
{
    // Invalid dates pass unchecked; only a valid date outside the years 1000 to 9999 throws.
    if (value.isValid() && (value.year() < 1000 || value.year() > 9999))
        throw EArError(QStringLiteral("Tanggal %1 di luar jangkauan database (tahun 1000 sampai 9999)")
                           .arg(value.toString(Qt::ISODate)));
}

QString QuoteDate(const QString &format, const QDateTime &value)
{
    CheckSqlDate(value.date());
    return QuoteSQL(FormatDate(format, value));
}

QString QuoteDate(const QString &format, const QDate &value)
{
    CheckSqlDate(value);
    return QuoteSQL(FormatDate(format, value));
}

QString QuoteDateTime(const QDateTime &value)
{
    CheckSqlDate(value.date());
    // In this format mm follows "-" rather than an hour token, so it is the month; nn gives the
    // minutes.
    return QuoteSQL(FormatTimestamp(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value));
}

QString FloatToSQL(double value)
{
    // NaN and the infinities have no SQL literal and are rejected.
    if (!std::isfinite(value))
        throw EArError(QStringLiteral("Angka tidak valid"));
    // Returned early since the exponent logic below needs a leading nonzero digit; -0.0 also gives
    // "0".
    if (value == 0)
        return QStringLiteral("0");
    // 15 significant digits, then written out in plain positional form.
    char buf[64];
    // For 1234.5 this writes "1.23450000000000e+03": 15 significant digits and an exponent.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    const QString sci = QString::fromLatin1(buf);
    const qsizetype e = sci.indexOf(u'e');
    const bool negative = sci.startsWith(u'-');
    QString digits = sci.left(e).remove(u'-').remove(u'.');
    const int exponent = sci.mid(e + 1).toInt();
    // Trailing zeros go, leaving "12345" with exponent 3 for 1234.5.
    while (digits.size() > 1 && digits.endsWith(u'0'))
        digits.chop(1);
    QString out;
    // For 1234.5, pointAt is 4, giving "1234.5". For 0.00125 the digits are "125" with exponent
    // -3, pointAt is -2, giving "0.00125". For 1e20 it is "1" followed by twenty zeros.
    const int pointAt = exponent + 1;   // digits before the decimal point
    if (pointAt <= 0) {
        out = QStringLiteral("0.") + QString(-pointAt, u'0') + digits;
    } else if (pointAt >= digits.size()) {
        out = digits + QString(pointAt - digits.size(), u'0');
    } else {
        out = digits.left(pointAt) + u'.' + digits.mid(pointAt);
    }
    return negative ? u'-' + out : out;
}

QString QuoteFloat(double value)
{
    return QuoteSQL(FloatToSQL(value));
}

QString FloatToText(double value)
{
    // Only the point is swapped for the system locale's decimal separator; no grouping is added.
    return FloatToSQL(value).replace(u'.', QLocale().decimalPoint());
}

QVariant IfNull(const QVariant &value, const QVariant &defaultValue)
{
    return value.isNull() ? defaultValue : value;
}

// ---- dates ----------------------------------------------------------------

QDate GetFirstDayOfMonth(const QDate &value)
{
    return QDate(value.year(), value.month(), 1);
}

QDateTime GetFirstDayOfMonth(const QDateTime &value)
{
    // The time of day is kept.
    return QDateTime(GetFirstDayOfMonth(value.date()), value.time());
}

QDate GetLastDayOfMonth(const QDate &value)
{
    return QDate(value.year(), value.month(), value.daysInMonth());
}

QDateTime GetLastDayOfMonth(const QDateTime &value)
{
    return QDateTime(GetLastDayOfMonth(value.date()), value.time());
}

QDate AddYears(int years, const QDate &value)
{
    return value.addYears(years);
}

QDateTime AddSeconds(qint64 seconds, const QDateTime &value)
{
    return value.addSecs(seconds);
}

// Overwrites the long-name tables with fixed Indonesian names starting from Sunday, so later
// LongDayName, LongMonthName and the "dddd" and "mmmm" tokens use them. Short names are not
// affected.
void SetNamaHariBulan()
{
    static const char16_t *const days[7] = {u"Ahad", u"Senin", u"Selasa", u"Rabu", u"Kamis", u"Jumat", u"Sabtu"};
    static const char16_t *const months[12] = {u"Januari", u"Februari", u"Maret", u"April", u"Mei", u"Juni",
                                               u"Juli", u"Agustus", u"September", u"Oktober", u"November",
                                               u"Desember"};
    NameTables &t = names();
    for (int i = 0; i < 7; ++i)
        t.longDay[i] = QString::fromUtf16(days[i]);
    for (int i = 0; i < 12; ++i)
        t.longMonth[i] = QString::fromUtf16(months[i]);
}

QString LongDayName(int day)
{
    // A number outside 1 to 7 gives an empty string.
    return day >= 1 && day <= 7 ? names().longDay[day - 1] : QString();
}

QString ShortDayName(int day)
{
    return day >= 1 && day <= 7 ? indonesian().dayName(qtDay(day), QLocale::ShortFormat) : QString();
}

QString LongMonthName(int month)
{
    return month >= 1 && month <= 12 ? names().longMonth[month - 1] : QString();
}

QString ShortMonthName(int month)
{
    return month >= 1 && month <= 12 ? indonesian().monthName(month, QLocale::ShortFormat) : QString();
}

// ---- system ---------------------------------------------------------------

QByteArray InvertChars(const QByteArray &text)
{
    // Each byte is complemented bit by bit, so applying it twice gives back the input.
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = char(~static_cast<unsigned char>(text[i]));
    return out;
}

QString GetMD5(const QString &text)
{
    // The MD5 of the text's UTF-8 bytes as 32 lowercase hex digits.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// An existing file that is not executable is opened with its associated program and returns 0
// whatever wait says. Otherwise the name is started as a program: detached it returns 0; waited
// on, its output goes to this process's channels and its exit code is returned.
int ExecFile(const QString &file, const QStringList &arguments, bool wait)
{
    const QFileInfo info(file);
    if (info.exists() && !info.isExecutable() && !info.isDir()) {
        // A document: its associated program opens it; there is nothing to wait for.
        if (!QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
            throw EArError(QStringLiteral("Tidak dapat membuka %1").arg(file));
        return 0;
    }
    if (!wait) {
        if (!QProcess::startDetached(file, arguments))
            throw EArError(QStringLiteral("Tidak dapat menjalankan %1").arg(file));
        return 0;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    return RunProcess(process, file, arguments);
}

int RunProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    process.start(program, arguments);
    // Waits for the start without a time limit.
    if (!process.waitForStarted(-1))
        throw EArError(QStringLiteral("Tidak dapat menjalankan %1: %2").arg(program, process.errorString()));
    // Check every 50 ms and handle window events in between. The events may
    // already reap the process, so the state decides, not the wait's result.
    while (process.state() != QProcess::NotRunning) {
        if (!process.waitForFinished(50))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    // A crashed process gives -1 instead of its exit code.
    if (process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

QString GetEnvVar(const QString &name)
{
    // The name is converted to the local 8-bit encoding; an unset variable gives an empty string.
    return qEnvironmentVariable(name.toLocal8Bit().constData());
}

QString GetComputerNameEnv()
{
    return GetEnvVar(QStringLiteral("COMPUTERNAME"));
}

void ReadLocalTimeZoneOnce()
{
#ifdef Q_OS_UNIX
    // Named, the zone file is read once; unnamed, it is looked at again at
    // every conversion to see whether it changed.
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
#endif
}

// Returns false, leaving picture untouched, when size is not positive, the data is no readable
// image, or JPEG saving fails.
bool ScalePicture(QByteArray &picture, int size)
{
    QImage image;
    if (size <= 0 || !image.loadFromData(picture) || image.isNull())
        return false;
    const int w = image.width();
    const int h = image.height();
    // The longer side becomes size: 800 x 600 with size 200 gives factor 0.25 and 200 x 150.
    // Smaller pictures are enlarged the same way.
    const double factor = w < h ? double(size) / h : double(size) / w;
    // Converted to RGB32 before scaling, so any transparency is dropped before the JPEG is
    // written.
    const QImage scaled = image.convertToFormat(QImage::Format_RGB32)
                              .scaled(qMax(1, int(std::lround(w * factor))), qMax(1, int(std::lround(h * factor))),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    if (!scaled.save(&buffer, "JPEG"))
        return false;
    picture = out;
    return true;
}

// Joins nonblank lines with "&". Text up to and including the first "=" is copied unchanged; the
// value after it is percent-encoded from UTF-8, keeping only ASCII letters and digits, so a space
// becomes %20 and "é" becomes %C3%A9. A line with no "=" is copied whole.
QString BuildUrlParams(const QStringList &lines)
{
    static const char hex[] = "0123456789ABCDEF";
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Trim blanks and control characters at both ends.
        QStringView line(lines[i]);
        while (!line.isEmpty() && line.front().unicode() <= u' ')
            line = line.mid(1);
        while (!line.isEmpty() && line.back().unicode() <= u' ')
            line.chop(1);
        if (line.isEmpty())
            continue;
        if (i > 0)
            out += u'&';
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0) {
            out += line;
            continue;
        }
        out += line.left(eq + 1);
        const QByteArray value = line.mid(eq + 1).toUtf8();
        for (const char ch : value) {
            const unsigned char b = static_cast<unsigned char>(ch);
            if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
                out += QChar(b);
            } else {
                out += u'%';
                out += QChar(hex[b >> 4]);
                out += QChar(hex[b & 15]);
            }
        }
    }
    return out;
}
