#pragma once

// Binds the stock windows to their menu actions.
void RegisterStockModules();
