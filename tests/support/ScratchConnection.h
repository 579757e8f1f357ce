#pragma once

#include <QString>

class ScratchDatabase;
class TArConnection;

// Points a connection (the retail one of ArDB when none is given) at the
// scratch database of the test server and opens it. Returns the empty text
// on success, else what went wrong.
QString ConnectToScratch(const ScratchDatabase &scratch, TArConnection *connection = nullptr);
