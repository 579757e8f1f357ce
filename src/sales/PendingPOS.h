#pragma once

#include "ArSqlText.h"

#include <QString>
#include <QVariant>

class TArConnection;

// Held baskets of the cash register: `pending` (header), `pending_dtl` (the
// basket's lines) and `pending_reward` (its redeemed rewards).

inline const QString PesanPendingKosongKeranjang = QStringLiteral("Data detail penjualan tidak ada!");
inline const QString PesanPendingKosong = QStringLiteral("Data Pending Kosong");

// The user's holds with the customer's name (namapelanggan).
TSqlText DaftarPendingSQL(int iduser);
// The lines of one hold.
TSqlText DetailPendingSQL(int pendingke);

// Parks the basket and its rewards under the next number (one sequence for
// all users) and empties both, in one transaction: a failure leaves basket
// and holds as they were; a number taken meanwhile runs it again. An empty
// basket throws EArError(PesanPendingKosongKeranjang). Returns the number.
int SimpanPending(int iduser, int idpelanggan, const QString &atasnama, TArConnection *connection = nullptr);

// Brings a hold back into the emptied basket with its rewards and deletes
// it, in one transaction. A hold without lines throws
// EArError(PesanPendingKosong). Returns the hold's customer (Null when none).
QVariant AmbilPending(int pendingke, TArConnection *connection = nullptr);

// Deletes every hold of the user.
void HapusSemuaPending(int iduser, TArConnection *connection = nullptr);
