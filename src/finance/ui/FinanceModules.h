#pragma once

// Registers the finance windows' show routines with the main window, and the
// accounting connection dialog with the reconnect loop.
void RegisterFinanceModules();
