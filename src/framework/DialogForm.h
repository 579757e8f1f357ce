#pragma once

#include "BaseForm.h"

class QFrame;
class QPushButton;

// Modal dialog with OK and Cancel. btnOK has no base handler; btnBatal (and
// Esc) closes with the result Cancel.
class TfrmDialog : public TfrmBase
{
    Q_OBJECT

public:
    explicit TfrmDialog(QWidget *parent = nullptr);

    QAbstractButton *cancelButton() const override;

protected:
    QWidget *dataArea() const override;

    friend class TestFormKeys;
    friend class TestSettingProgram;

    QFrame *pnlData;
    QFrame *pnlButton;
    QPushButton *btnOK;
    QPushButton *btnBatal;
};
