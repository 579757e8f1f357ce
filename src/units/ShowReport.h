#pragma once

// What a report or receipt is run for.
enum NShowReport { srPreview = 0, srPrint = 1, srDesign = 2 };
