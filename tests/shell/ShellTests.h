#pragma once

#include "ArErrors.h"
#include "DatabaseCreation.h"
#include "RecordingPrompter.h"
#include "ScratchDatabase.h"

// Makes the scratch database a seeded retail database through the creation
// sequence, without showing its message. Returns what went wrong, if anything.
inline QString CreateRetailScratch(const ScratchDatabase &db)
{
    RecordingPrompter quiet;
    try {
        CreateRetailDatabase(db.db(), db.name());
    } catch (const EArError &e) {
        return e.message();
    }
    return {};
}
