#include "ArApplication.h"
#include "ArBackupArchive.h"
#include "ArDB.h"
#include "ArErrors.h"
#include "ArGuard.h"
#include "MenuUtamaForm.h"
#include "TypeUnit.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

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

    TArApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvonte"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVONTE_VERSION));
    SetAppPaths(QCoreApplication::applicationDirPath());
    AppMode = 0;
    InstallShellServices();

    // The main window first, then the data module.
    auto menu = std::make_unique<TfrmMenuUtama>();
    auto dataModule = std::make_unique<TArDB>();

    menu->show();
    QTimer::singleShot(0, menu.get(), [&menu] {
        bool started = true;
        RunGuarded(menu.get(), [&] { started = menu->StartUp(); });
        if (!started)
            QCoreApplication::exit(0);
    });
    const int result = app.exec();
    menu.reset();
    return result;
}
