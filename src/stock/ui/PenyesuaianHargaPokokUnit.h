#pragma once

#include "TransaksiForm.h"

#include <QVariant>

#include <functional>

class QProgressBar;
class TDateEdit;

// Modal utility window of the cost replay: a date range, its period steps
// and the button that replays it (PenyesuaianHargaPokok), with a bar for
// the days and one for the documents of the current step. The window stays
// open after a run.
class TfrmPenyesuaianHargaPokok : public TfrmTransaksi
{
    Q_OBJECT

public:
    explicit TfrmPenyesuaianHargaPokok(QWidget *parent = nullptr);

    TDateEdit *dtp1;
    TDateEdit *dtp2;
    QPushButton *btnPenyesuaianHPP;
    QProgressBar *pbLoading;
    QProgressBar *pbLoadingDetail;
    TArAction *_ThisMonth;
    TArAction *_PrevMonth;
    TArAction *_NextMonth;
    TArAction *_PrevDay;
    TArAction *_Today;
    TArAction *_NextDay;

    void btnPenyesuaianHPPClick();

protected:
    void btnBatalClick() override;
    // The window stays open while a run is under way.
    void done(int result) override;

private:
    bool m_berjalan = false;
};

// Opens the window modally; refused without the right on menu entry 46
// (haTambah with a Null key, else haUbah).
void ShowPenyesuaianHargaPokok(const QVariant &key = {}, const std::function<void()> &afterSaved = {});
