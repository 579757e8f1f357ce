#pragma once

#include "RecordingReportView.h"

class ScratchDatabase;

// What a cash-register sale needs besides items and stock: the cashier Ani
// (employee 1, user 1) and Sari (employee 2), both Pramuniaga; terms 1 (cash)
// and 2 (7 days); customers 1 (no points) and 2, Budi, with 10 points; the
// adjustment type 2.
void SeedKasir(const ScratchDatabase &db);
