#pragma once

// Binds the sales windows to their menu actions.
void RegisterSalesModules();
