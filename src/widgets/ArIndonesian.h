#pragma once

#include <QString>

class QFileDialog;
class QWidget;

// Debian ships no Indonesian translation of Qt: the texts Qt itself shows
// (standard dialog buttons, the edit context menus, the file dialog, the
// message box's details button) are given here. Installing twice is harmless.
void InstallIndonesianQt();

// Qt's own text in Indonesian, or the text unchanged when it has none.
QString IndonesianQtText(const char *sourceText);

// The program's open and save dialogs: Qt's own dialog (not the desktop's,
// which follows the system language) with Indonesian labels. The result is
// empty when the user cancels.
QString GetOpenFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString());
QString GetSaveFileName(QWidget *parent, const QString &caption, const QString &dir = QString(),
                        const QString &filter = QString(), QString *selectedFilter = nullptr);

// Sets the labels of a dialog that is about to open or save files.
void LabelFileDialog(QFileDialog &dialog);
