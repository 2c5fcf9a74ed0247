#pragma once
// varnock-cli's commands over the arguments a shell gives, with the streams they answer on.
#include <iosfwd>
#include <string>
#include <vector>

// The exit code (ExitCodes.h). `arguments` excludes the program's name.
int RunCommandLine(const std::vector<std::string> &arguments, std::istream &in, std::ostream &out,
                   std::ostream &err);

// RunCommandLine, with any fault it throws (out of memory) told on `err` as exit 73: the files
// are as they were.
int RunCommandLineSafely(const std::vector<std::string> &arguments, std::istream &in, std::ostream &out,
                         std::ostream &err);
