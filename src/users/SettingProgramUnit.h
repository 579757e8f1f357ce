#pragma once

#include "DialogForm.h"
#include "SettingProgramData.h"

#include <QByteArray>
#include <QVariant>

#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TAmountEdit;
class TArDataset;
class TArDBGrid;
class TLookupEdit;

// A warehouse as the settings dialog shows it; a null id when none.
struct TTokoTransaksi
{
    QVariant idgudang;
    QString nama;
};

// What the settings dialog takes from the rest of the program, installed
// once at start. Without a picker the warehouse cannot be chosen; without a
// reader a stored warehouse shows its id.
struct TSettingProgramServices
{
    // The warehouse picker: a keyword in, the chosen warehouse out.
    std::function<TTokoTransaksi(const QString &keyword)> CariGudang;
    // A warehouse by id; a null id when there is none.
    std::function<TTokoTransaksi(const QVariant &idgudang)> GetGudangById;
    // Reloads the main window's background after the settings were saved.
    std::function<void()> ReloadBackground;
    // A file to open (caption, filter in the file dialog's form); empty when
    // cancelled. By default the file dialog.
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> ChooseFile;
};

void SetSettingProgramServices(TSettingProgramServices services);
const TSettingProgramServices &SettingProgramServices();

// The program settings: company data and logo, document-number prefixes,
// options and the workstation's transaction warehouse.
class TfrmSettingProgram : public TfrmDialog
{
    Q_OBJECT

public:
    explicit TfrmSettingProgram(QWidget *parent = nullptr);
    ~TfrmSettingProgram() override;

    // The logo as shown (JPEG bytes); empty when there is none.
    const QByteArray &logo() const { return m_logo; }
    // Loads a picture file as the logo, its longer side scaled to 450
    // pixels. Throws EArError when the file is no readable picture; the logo
    // then stays as it was.
    void LoadLogo(const QString &fileName);

    // The controls from the settings arrays.
    void FillControls();
    // Checks, stores the settings and the warehouse and closes with OK.
    void btnOKClick();
    void imgLogoClick();
    void btnCariTokoClick(const QString &keyword = QString());
    // The settings as entered.
    TSettingProgram EnteredSetting() const;

    static const QString DefaultAppAkuntansi;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    friend class TestSettingProgram;
    friend int ShowSettingProgram();

    QTabWidget *pcSetting;
    // "Perusahaan"
    QLineEdit *edtNamaKantor;
    QPlainTextEdit *mmoAlamatKantor;
    QLineEdit *edtTelpKantor;
    QLineEdit *edtFaxKantor;
    QLineEdit *edtemail;
    QLineEdit *edtKodeCabang;
    QLabel *imgLogo;
    QLabel *lblLogo;
    QPushButton *btnHapusFoto;
    // "Penomoran"
    TArDBGrid *dbgNota;
    TArDataset *qryNota;
    // "Pengaturan Umum"
    QLineEdit *edtBackground;
    QPushButton *btnBackground;
    QLabel *lblAppAkuntansi;
    QLineEdit *edtAppAkuntansi;
    QPushButton *btnAppAkuntansi;
    QGroupBox *rgResetNomor;
    QGroupBox *rgPenentuanHPP;
    TAmountEdit *edtKonversiPoin;
    TAmountEdit *edtPengali;
    QLineEdit *edtImgKasir;
    QPushButton *btnImgKasir;
    TAmountEdit *edtStokLimit;
    QCheckBox *chkJualStokNol;
    // "Pengaturan Kasir"
    TLookupEdit *edtToko;
    QToolButton *btnCariToko;
    QGroupBox *rgUkuranNota;
    QCheckBox *chkJualRugi;
    QCheckBox *chkLewatiQty;

    void LoadTempatTransaksi();
    void ShowLogo();
    void PageChanged(int index);
    QString ChooseFile(const QString &caption, const QString &filter) const;

    QByteArray m_logo;
    bool m_shown = false;
};

// Opens the program settings modally after the rights check of menu 3;
// returns the dialog's result.
int ShowSettingProgram();
