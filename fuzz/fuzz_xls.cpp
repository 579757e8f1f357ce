// libFuzzer entry: the workbook reader on any bytes. Every input must be
// read or refused with EArError; anything else (a crash, a sanitizer
// report, another exception, a hang) is a finding.

#include "ArErrors.h"
#include "XlsBiff8.h"
#include "XlsSheet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        ReadXlsBytes(bytes, QStringLiteral("fuzz.xls"), QStringLiteral("Sheet1"));
    } catch (const EArError &) {
    }
    // Every sheet, whatever its name.
    TCompoundFile file;
    TBiff8Book book;
    if (file.load(bytes) && book.load(file.stream(QStringLiteral("Workbook")))) {
        for (const QString &name : book.sheetNames()) {
            try {
                ReadXlsBytes(bytes, QStringLiteral("fuzz.xls"), name);
            } catch (const EArError &) {
            }
        }
    }
    return 0;
}
