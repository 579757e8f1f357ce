#pragma once

// Binds the purchasing windows to their menu entries.
void RegisterPurchasingModules();
