#pragma once
// The program's command line: "/maptype:N" opens map type N (0 to 3) instead of the first.
// Restarting with administrator rights passes the map type shown this way.
#include <string>
#include <string_view>

// The map type the command line asks for; -1 for an empty command line or any other text.
int StartMapTypeArgument(std::string_view commandLine);
// The command line that asks for `mapType`.
std::string MapTypeArgument(int mapType);
