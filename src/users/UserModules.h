#pragma once

// Registers the show routines of users, user levels and the program settings
// under the main window's action names "_User", "_UserLevel" and "_Setting".
void RegisterUserModules();
