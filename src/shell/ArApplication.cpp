/*
 * Provides the application object, which catches any exception escaping event delivery and hands
 * it to the slot guard. It also installs the prompter, the Indonesian texts and the form services.
 */
#include "ArApplication.h"

#include "ArDBGrid.h"
#include "ArGuard.h"
#include "ArGuiPrompter.h"
#include "ArIndonesian.h"
#include "TypeUnit.h"

#include <exception>

TArApplication::TArApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool TArApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (StandardGridWheel(receiver, event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        // The caught exception is kept and rethrown inside RunGuarded, so it is reported as an
        // escaping slot error would be; the event then counts as unhandled.
        RunGuarded(receiver, [error = std::current_exception()] { std::rethrow_exception(error); });
    }
    return false;
}

void InstallShellServices(TFormServices services)
{
    static TGuiPrompter prompter;
    SetPrompter(&prompter);
    InstallIndonesianQt();

    // The framework asks with the same bits as NHakAction.
    services.CheckHakAkses = [](int menu, THakRights rights) { return CheckHakAkses(menu, rights); };
    services.UserName = [] { return CurrentUser.nama; };
    services.Company = [] {
        return TCompanyInfo{SettingCompany[cpNama], SettingCompany[cpAlamat], SettingCompany[cpTelp]};
    };
    SetFormServices(std::move(services));
}
