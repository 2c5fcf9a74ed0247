#include "StartArguments.h"

namespace {
constexpr std::string_view Switch = "/maptype:";
}

int StartMapTypeArgument(std::string_view commandLine) {
    const auto first = commandLine.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return -1;
    commandLine = commandLine.substr(first, commandLine.find_last_not_of(' ') - first + 1);
    if (commandLine.size() != Switch.size() + 1 || commandLine.substr(0, Switch.size()) != Switch)
        return -1;
    const char digit = commandLine.back();
    return digit >= '0' && digit <= '3' ? digit - '0' : -1;
}

std::string MapTypeArgument(int mapType) {
    return std::string(Switch) + std::to_string(mapType);
}
