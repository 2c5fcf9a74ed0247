#pragma once
// Program-wide state.
#include <string>

// The game's install folder exactly as the registry holds it; set once at start-up.
extern std::string GameFolder;
// True while the play list holds more entries than the file it was loaded from can; Save
// refuses to write then.
extern bool TooManyMaps;
