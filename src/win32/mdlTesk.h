#pragma once
// Program-wide state.
#include <string>

// The folder of the game install being edited, as it was found or chosen at start-up, or by
// "Game folder..." since.
extern std::string GameFolder;
// True while the play list holds more entries than the file it was loaded from can; Save
// refuses to write then.
extern bool TooManyMaps;
