/*
 * Runs a slot body and turns any exception it throws into a shown message, so callers get only
 * whether it finished.
 */
#include "ArGuard.h"

#include "ArDBError.h"
#include "ArErrors.h"
#include "ArFunctions.h"

bool RunGuarded(QObject *sender, const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (...) {
        // Reporting must not throw either: a prompter that fails is ignored.
        try {
            try {
                // Rethrowing inside a nested try sorts the caught exception by type.
                throw;
            } catch (const EDatabaseError &e) {
                ShowDBError(sender, e);
            } catch (const EArError &e) {
                ShowError(e.message(), false);
            } catch (const std::exception &e) {
                ShowError(QString::fromLocal8Bit(e.what()), false);
            } catch (...) {
                ShowError(QStringLiteral("Terjadi kesalahan yang tidak dikenal"), false);
            }
        } catch (...) {
        }
    }
    return false;
}
