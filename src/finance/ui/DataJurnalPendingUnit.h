#pragma once

#include "DataTransForm.h"

class QActionGroup;
class QGroupBox;
class QMenu;
class QProgressBar;
class QRadioButton;
class QToolButton;

// "Data Jurnal": the documents of one journal source with their posting
// state; one document or all unposted ones are posted from here.
class TfrmDataJurnalPending : public TfrmDataTrans
{
    Q_OBJECT

public:
    explicit TfrmDataJurnalPending(QWidget *parent = nullptr);
    ~TfrmDataJurnalPending() override;

    // The source for the whole program (NSumberJurnal).
    static int SumberAktif();
    // Sets the source by its menu item, as a click on it does.
    void PilihSumber(int sumber);

    void FilterExecute();
    void PostingExecute();
    void PostingSemuaExecute();
    void UpdateActions() override;

    TArAction *_Posting;
    TArAction *_PostingSemua;
    QToolButton *btnSumber;
    QMenu *pmSumber;
    QGroupBox *rgOptFilter;
    QRadioButton *rbBelum;
    QRadioButton *rbSudah;
    QRadioButton *rbSemuaBelum;
    QProgressBar *pbProses;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyLabels();
    bool m_diperiksa = false;
};

void ShowDataJurnalPending();
