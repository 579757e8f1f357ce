#pragma once

#include "ArDecimal.h"
#include "ArSqlText.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

class TArConnection;

// A cashier's shift close (`lapkasir`): the takings of the shift, the
// balances of the close before and the cash actually handed over.
struct TLapKasir
{
    QVariant id;                    // Null: not stored yet
    int iduser = 0;                 // the cashier closing the shift
    QDateTime tanggal;              // the close's date and time
    TDecimal saldosebelumcash, saldosebelumnoncash, saldosebelumpiutang;
    TDecimal saldocash, saldononcash, saldopiutang;
    TDecimal saldosebenarnya;       // "Saldo (Cash) Asli"
    QVariant userdiberi;            // the receiver
    QString namauserdiberi;
};

// The takings of a shift.
struct TSaldoShift
{
    TDecimal cash;      // bayar - kembalian of "cash" sales
    TDecimal noncash;   // bayar - kembalian of "non cash" sales
    TDecimal piutang;   // totals of sales on a term other than 1
};

// The sales of the cashier that a close at `tanggal` covers: those of that
// day after the cashier's own latest close of the day before it (from
// 00:00:00 inclusive when there is none) up to `tanggal` inclusive. So each
// sale of a cashier falls into exactly one close of the day, also for a
// second close the same day and for a sale saved while the close is
// entered. `kecuali` is the close itself when it is stored already.
TSaldoShift HitungSaldoShift(int iduser, const QDateTime &tanggal, const QVariant &kecuali = {},
                             TArConnection *connection = nullptr);

// A new close of the cashier at `tanggal`: the takings, the balances of the
// newest close of any user that day before it, and the cash handed over as
// cash before + cash.
TLapKasir LapKasirBaru(int iduser, const QDateTime &tanggal, TArConnection *connection = nullptr);

// The close the cash register's F10 shows again: the cashier's newest close
// of today, found only when more than one close before now belongs to users
// other than its receiver.
std::optional<TLapKasir> MuatLapKasir(int iduser, TArConnection *connection = nullptr);

inline const QString PesanDiberikanKosong = QStringLiteral("Diberikan kepada harus diisi");

// Stores the close (one upsert, run by RunTransaction; a new id is the
// highest + 1, taken again when another workstation took it). The takings
// are worked out again inside the transaction for the close's time, and the
// cash handed over moves with the cash takings by what they changed since
// `lap` was read (saldocash), so both come from one reading. Without a
// receiver throws EArError(PesanDiberikanKosong). Sets the figures stored
// and returns the id.
int SimpanLapKasir(TLapKasir &lap, TArConnection *connection = nullptr);
