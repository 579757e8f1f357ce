/*
 * Starts the program in one of two ways. If the first argument is a backup archive, it unpacks it
 * without a window and prints the result or the error. Otherwise it builds the main window and the
 * data module, sets AppMode from the data module's settings file, and wires the modules' shared
 * services before the window is shown. Start-up itself waits until the event loop runs, and a
 * failed start-up ends the program.
 */
#include "ArApplication.h"
#include "ArBackupArchive.h"
#include "ArDB.h"
#include "ArEngineListReport.h"
#include "ArErrors.h"
#include "ArFunctions.h"
#include "ArFormServices.h"
#include "ArGuard.h"
#include "FinanceModules.h"
#include "GudangUnit.h"
#include "KaryawanUnit.h"
#include "FinanceModules.h"
#include "MasterModules.h"
#include "MenuUtamaForm.h"
#include "PrintNota.h"
#include "PurchasingModules.h"
#include "ReportWidgetView.h"
#include "SalesModules.h"
#include "SettingProgramUnit.h"
#include "StockModules.h"
#include "TypeUnit.h"
#include "UserModules.h"
#include "UserUnit.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// Unpack mode: no window, works without a display.
int unpack(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // main calls this only after checking that argv[1] is a backup archive, so index 1 exists.
    const QString archive = QCoreApplication::arguments().at(1);
    try {
        // On success the returned script goes to standard output with exit code 0; an EArError
        // sends its message to standard error with exit code 1.
        const QString script = UnpackBackupArchive(archive);
        std::printf("%s\n", qPrintable(script));
        return 0;
    } catch (const EArError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}

// Connects the modules with each other: pickers, reports and receipts.
void wireModules(TfrmMenuUtama *menu)
{
    TFormServices services;
    services.CreateListReport = CreateEngineListReport;
    services.PrintNota = [](int kind, const QVariant &number, NShowReport mode, const QString &layout) {
        PrintNota(kind, number, mode, layout);
    };
    services.ActionIcon = [menu](const QString &name) { return menu->ActionIcon(name); };
    InstallShellServices(std::move(services));
    InstallReportWidgetView();
    InstallReportCompanyFromSettings();

    RegisterMasterModules();
    RegisterUserModules();
    RegisterStockModules();
    RegisterSalesModules();
    RegisterPurchasingModules();
    RegisterFinanceModules();

    // Both warehouse lookups are reduced to the id and origin pair that the settings services
    // take.
    const auto toko = [](const TDataGudang &g) { return TTokoTransaksi{g.idgudang, g.asalgudang}; };
    SetSettingProgramServices({
        [toko](const QString &keyword) { return toko(CariGudang(keyword)); },
        [toko](const QVariant &id) { return toko(GetGudangById(id)); },
        [menu] { menu->ReloadBackground(); },
        {},
    });
    SetUserCariKaryawan([](const QString &keyword) {
        const TDataKaryawan k = CariKaryawan(keyword);
        return TKaryawanPilihan{k.idkaryawan, k.nama};
    });
}

} // namespace

int main(int argc, char *argv[])
{
    ReadLocalTimeZoneOnce();
    if (argc > 1 && IsBackupArchive(QString::fromLocal8Bit(argv[1])))
        return unpack(argc, argv);

    TArApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalvonte"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KALVONTE_VERSION));
    SetAppPaths(QCoreApplication::applicationDirPath());
    // AppMode stays 0 until the real mode is read from the settings file after the data module
    // exists.
    AppMode = 0;

    // The main window first, then the data module.
    auto menu = std::make_unique<TfrmMenuUtama>();
    auto dataModule = std::make_unique<TArDB>();
    AppMode = ReadAppMode(dataModule->SettingsFile());
    wireModules(menu.get());

    menu->show();
    // A zero-delay single shot runs StartUp only once app.exec() has started the loop. A false
    // result from StartUp exits the loop with code 0.
    QTimer::singleShot(0, menu.get(), [&menu] {
        bool started = true;
        RunGuarded(menu.get(), [&] { started = menu->StartUp(); });
        if (!started)
            QCoreApplication::exit(0);
    });
    const int result = app.exec();
    // Destroys the menu while the data module and application object are still alive; both are
    // released later, at scope exit.
    menu.reset();
    return result;
}
