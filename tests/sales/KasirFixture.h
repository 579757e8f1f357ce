#pragma once

#include "KeranjangPOS.h"
#include "RecordingReportView.h"

class ScratchDatabase;
class TArConnection;

// What a cash-register sale needs besides items and stock: the cashiers Ani
// (employee 1, user 1 "Kasir") and Sari (employee 2, user 2 "Sari Kasir"),
// both Pramuniaga; terms 1 (cash)
// and 2 (7 days); customers 1 (no points) and 2, Budi, with 10 points; the
// adjustment type 2.
void SeedKasir(const ScratchDatabase &db);

// An uncertain save on `c`: the connection dies at its COMMIT (after the
// COMMIT went through when `committed`) and each new session dies at the
// look-up of a sale. Until c->setBeforeStatement({}).
void KillAtCommitAndLookUp(TArConnection *c, const ScratchDatabase &db, bool committed);

// A basket line of item `kode` named "Barang <kode>": in PCS (unit 1) or a
// BOX of 12 (unit 2), at `harga` per line unit, 100 on hand; J is a service.
TBarisKeranjang BarisKasir(int nourut, const QString &kode, const QString &qty, int satuan, const QString &harga);
