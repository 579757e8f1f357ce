#pragma once

#include "ArDecimal.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class TArConnection;

// One entry of the cash book: money in or out with its cash item, kept in
// the cash box (idbank 0) or at a bank.
struct TArusKas
{
    QString nomor;            // empty for a new entry
    QDateTime tanggal;
    bool masuk = true;        // the kind: Masuk or Keluar
    TDecimal nominal;
    QString nobukti;
    QString keterangan;
    QVariant iditemtransaksi;
    int idbank = 0;
};

// The refusal for a posted entry that is to be changed or deleted.
extern const QString PesanArusKasDiposting;

// The first failing check of an entry, empty when it may be saved:
// "Nominal harus diisi", "Keterangan harus diisi", "ItemTransaksi harus diisi".
QString CekArusKas(const TArusKas &entry);

// Saves an entry in its own transaction and returns its number: a new entry
// takes the next number of kind 19 on its own date, a changed one keeps its
// number, storage, posted flag and journal number. The kind decides which
// of masuk and keluar holds the amount; the other is 0; iduser is the user
// who saved. Throws EArError for a failed check, a posted entry
// (PesanArusKasDiposting) or one deleted elsewhere. Changes and deletes go
// through UnpostingDenganJurnal, which sweeps a journal that a failed
// unposting left behind.
QString SimpanArusKas(const TArusKas &entry, int iduser, TArConnection *connection = nullptr);

// Deletes an entry; a posted one is refused with PesanArusKasDiposting, one
// already gone is left alone.
void HapusArusKas(const QString &nomor, TArConnection *connection = nullptr);

// Removes a posted entry's journal from the accounting database: `posted`
// back to 0, `nojurnal` kept for the next posting. Throws EArError for an
// entry that is gone or not posted.
void UnpostingArusKas(const QString &nomor, TArConnection *retail = nullptr, TArConnection *akuntansi = nullptr);
