#pragma once

class TArConnection;

// The partial restores restore everything, then empty transactions again.
// Both run with foreign-key checks off and always switch them back on.

// Keeps the master data: empties sales, purchases, their returns, transfers,
// exchanges, stock adjustments, cost layers, points and the stock card, and
// sets every stock on hand to 0. A statement that fails is passed over.
void KosongkanTransaksi(TArConnection *connection = nullptr);

// Keeps master data, stock and purchases: empties sales and sales returns and
// turns their stock-card rows into adjustment rows. Stops at the first
// failing statement and throws its EDatabaseError.
void KosongkanPenjualan(TArConnection *connection = nullptr);
