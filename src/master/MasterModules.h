#pragma once

// Registers the show routines of the master lists by the main window's
// action names ("_Jabatan", "_Karyawan", ...).
void RegisterMasterModules();
