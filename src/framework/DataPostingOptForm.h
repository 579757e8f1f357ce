#pragma once

#include "DataDtlOptForm.h"

#include <functional>

class QPushButton;

// A date-range document list whose rows carry a posting flag: new always,
// change and delete only of an unposted row, and the "&Posting"/"&Unposting"
// toggle under Hapus in the option panel. The list names its number field
// and gives its list statement, the widget-free delete and the toggle.
class TfrmDataPostingOpt : public TfrmDataDtlOpt
{
    Q_OBJECT

public:
    explicit TfrmDataPostingOpt(QWidget *parent = nullptr);

    TArAction *_Posting;
    QPushButton *btnOptPosting;

    void FilterExecute();
    void HapusExecute();
    void PostingExecute();
    void UpdateActions() override;

protected:
    // The current row's number ("" without rows) and its posting flag.
    QString nomor() const;
    bool posted() const;

    void SetNomorField(const QString &field) { m_nomorField = field; }
    // Set: a refused delete shows this text for a database error (and the
    // error's own for others) as a warning. Unset: the error goes up after
    // the list is read again.
    void SetPesanHapusGagal(std::function<QString(int code, const QString &text)> pesan)
    {
        m_pesanHapusGagal = std::move(pesan);
    }

    virtual QString DaftarSQL() const = 0;
    virtual void HapusDokumen(const QString &nomor) = 0;
    // A refusal the list shows itself ends in SilentAbort: the list stays.
    virtual void UbahPosting(const QString &nomor, bool posting) = 0;

private:
    QString m_nomorField;
    std::function<QString(int, const QString &)> m_pesanHapusGagal;
};
