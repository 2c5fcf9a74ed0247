#include "mdlTesk.h"

std::string GameFolder;
bool TooManyMaps = false;
