#pragma once

#include "DialogForm.h"

class QLabel;
class QPlainTextEdit;

// The program's title, version and build as the main window and the About
// window show them.
extern const QString kAppTitle;
extern const QString kAppVersion;
extern const QString kAppBuild;

class TfrmAbout : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget *parent = nullptr);

protected:
    void done(int result) override;

private:
    QLabel *imgAppIcon;
    QLabel *lblAppName;
    QPlainTextEdit *mmoText;
    bool m_fading = false;
};

// Shows the About window modally and returns its result.
int ShowAbout();
