/*
 * Holds the single TFormServices set in a function-local static and routes calls through it. Each
 * wrapper handles an empty service: rights are refused, icons are empty and printing raises an
 * error. SetFormServices replaces the whole set.
 */
#include "ArFormServices.h"

#include "ArFunctions.h"

#include <utility>

const QString kRefusalText = QStringLiteral("Anda tidak diperkenankan mengakses menu ini");

namespace {

TFormServices &services()
{
    // Created on first use, so it exists before any SetFormServices call.
    static TFormServices s;
    return s;
}

} // namespace

void SetFormServices(TFormServices services_)
{
    services() = std::move(services_);
}

const TFormServices &FormServices()
{
    return services();
}

bool FormHakAkses(int menuIndex, THakRights rights)
{
    const auto &check = services().CheckHakAkses;
    return check && check(menuIndex, rights);
}

QIcon FormActionIcon(const QString &actionName)
{
    const auto &icon = services().ActionIcon;
    return icon ? icon(actionName) : QIcon();
}

void FormPrintNota(int kind, const QVariant &number, NShowReport mode, const QString &layoutFile)
{
    const auto &print = services().PrintNota;
    // Raises an error rather than calling an empty function.
    if (!print)
        RaiseError(QStringLiteral("Pencetakan nota belum tersedia"));
    print(kind, number, mode, layoutFile);
}

void RefuseAccess()
{
    ShowError(kRefusalText, true);
    AbortSilently();   // ShowError aborts already; this keeps [[noreturn]] honest
}
