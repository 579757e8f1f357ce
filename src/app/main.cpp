#include "ArBackupArchive.h"
#include "ArErrors.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Unpack mode: no window, works without a display.
int unpack(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString archive = QCoreApplication::arguments().at(1);
    try {
        const QString script = UnpackBackupArchive(archive);
        std::printf("%s\n", qPrintable(script));
        return 0;
    } catch (const EArError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && IsBackupArchive(QString::fromLocal8Bit(argv[1])))
        return unpack(argc, argv);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvonte"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVONTE_VERSION));
    std::printf("Kalvonte %s\n", KALVONTE_VERSION);
    return 0;
}
