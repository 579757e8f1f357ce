#pragma once

#include <QIcon>
#include <QString>
#include <QVariant>

#include "HakAkses.h"
#include "ShowReport.h"

#include <functional>
#include <memory>

class QWidget;
class TArDataset;
class TListReport;

// Company texts that list reports print in their heading.
struct TCompanyInfo
{
    QString Nama;
    QString Alamat;
    QString Telp;
};

// What the form framework takes from the rest of the program. The program
// installs these once at start; until then every right is refused, names are
// empty and lists have no report.
struct TFormServices
{
    // The user's rights check: true when the logged-in user holds every
    // right of `rights` on the menu entry.
    std::function<bool(int menuIndex, THakRights rights)> CheckHakAkses;
    // Display name of the logged-in user.
    std::function<QString()> UserName;
    std::function<TCompanyInfo()> Company;
    // A list report over the dataset from the layout file, previewing inside
    // `previewHost`; null when reports are not available.
    std::function<std::unique_ptr<TListReport>(const QString &layoutFile, const QString &alias,
                                               TArDataset *dataset, QWidget *previewHost)>
        CreateListReport;
    // The image of a main-window action ("_Gudang"), for window titles.
    std::function<QIcon(const QString &actionName)> ActionIcon;
    // Prints a document's receipt: kind, number, mode, layout file (empty:
    // the kind's own). Throws on failure.
    std::function<void(int kind, const QVariant &number, NShowReport mode, const QString &layoutFile)> PrintNota;
};

void SetFormServices(TFormServices services);
const TFormServices &FormServices();

// The rights check through the installed services; false without them.
bool FormHakAkses(int menuIndex, THakRights rights);

// The action's image; none without the service.
QIcon FormActionIcon(const QString &actionName);
// PrintNota through the installed service; EArError without it.
void FormPrintNota(int kind, const QVariant &number, NShowReport mode, const QString &layoutFile = {});

// The refusal of a missing right: the error box, then a silent abort.
[[noreturn]] void RefuseAccess();
extern const QString kRefusalText;
