#pragma once
// The command line taken apart: the command, its operands and its options, with each command's
// usage and help.
#include "Install.h"

#include <string>
#include <vector>

struct Arguments {
    std::string command;
    std::vector<std::string> operands;
    InstallOptions install;
    bool json = false, dryRun = false, force = false, missing = false, help = false;
    std::string from, format;
    int at = -1, index = -1, to = -1;
    std::vector<std::string> given; // the options given, for the command's check
};

struct CommandHelp {
    const char *name;
    const char *usage;
    const char *summary;
    const char *options; // the options it takes besides --ini, --game, --home and --help
    const char *details;
};

// The command's help, null for no such command.
const CommandHelp *HelpOf(const std::string &command);
std::string ProgramHelp();
std::string CommandHelpText(const CommandHelp &help);

// False, with `error`, for options the command does not take or values that are no number.
bool ParseArguments(const std::vector<std::string> &arguments, Arguments &parsed, std::string &error);
