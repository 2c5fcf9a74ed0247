#pragma once
// The installed maps that can never be added: files whose long names the ANSI code page cannot
// hold and that have no short name (a volume that keeps none). They are listed, greyed, by names
// with "?" for each letter the code page lacks, which reach no file, so the game could find them
// by no name this program saves.
#include "MapDetails.h"

#include <string>

namespace OutOfReachMaps {

void Clear();
void Add(const std::string &listedName);
bool Holds(const std::string &listedName);

// What the tip and a screen reader say of a listed map: why it cannot be added, for one of these.
MapDetails DetailsOf(const std::string &listedName);

} // namespace OutOfReachMaps
