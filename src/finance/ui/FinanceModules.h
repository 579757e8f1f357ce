#pragma once

// Binds the finance windows to their menu actions.
void RegisterFinanceModules();
