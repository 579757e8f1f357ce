#pragma once

class ScratchDatabase;

// One small shop day on a retail database, numbered PST.<prefix>20190719...:
// a cash-register sale PST.JP201907190001 (Sabun 3 x 5000, Ongkos Pasang
// 10000, 1000 off, total 24000, paid 30000) with its serving staff (Sari,
// Pramuniaga) and a trade-in (Sikat bekas) under the sale's number, a
// purchase, an adjustment, a transfer, both returns, a payment and a receipt
// of debts, both exchanges, both orders, member 7 (Budi) and two shift
// reports (id 1 today, id 2 yesterday): one document of every kind with a
// receipt.
void FillNotaFixture(const ScratchDatabase &db);
