#pragma once

#include "DataDtlForm.h"
#include "UserData.h"

#include <QVariant>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TArDataset;
class TLookupEdit;

// The picker's choice: a null key when nothing was chosen.
struct TDataUser
{
    QVariant iduser;
    QString nama;
};

// An employee as the user window links it; a null key when none.
struct TKaryawanPilihan
{
    QVariant idkaryawan;
    QString nama;
};
// The employee picker the user window calls (installed by the program).
using TCariKaryawan = std::function<TKaryawanPilihan(const QString &keyword)>;
void SetUserCariKaryawan(TCariKaryawan picker);

struct TDataUser;
TDataUser CariUser(const QString &keyword);

// The users: name, display name, employee, level, active flag and password.
// The logged-in user cannot change the own level and edits the own record
// only as user 1; users 1 and 2 and the logged-in user are never deleted;
// the last active administrator is never deactivated, moved or deleted.
class TfrmDataUser : public TfrmDataDtl
{
    Q_OBJECT

public:
    explicit TfrmDataUser(QWidget *parent = nullptr);
    ~TfrmDataUser() override;

    // Reads the levels of the drop-down again.
    void LoadLevels();
    void btnCariKaryawanClick(const QString &keyword = QString());
    void btnCariUserLevelClick();

protected:
    void afterPost() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TestUser;
    friend TDataUser CariUser(const QString &keyword);

    QLineEdit *edtUsername;
    QCheckBox *chkAktif;
    QLineEdit *edtNama;
    TLookupEdit *edtKaryawan;
    QToolButton *btnCariKaryawan;
    QComboBox *cbxLevelAkses;
    QToolButton *btnCariUserLevel;
    QLabel *lblPassword;
    QLineEdit *edtPassword;
    QCheckBox *chkGantiPassword;
    TArDataset *qryLevel;

    bool currentIsLoggedIn() const;
    int currentId() const;
    void stateChanged();
    void updateControls();
    void beforePost();
    // The row being saved as a record.
    TUserRecord record(bool old) const;
    void post(TArDataset &ds, int kind);

    int m_lastState = 0;
};

void ShowDataUser();
TDataUser CariUser(const QString &keyword);
