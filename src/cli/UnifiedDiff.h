#pragma once
// A unified diff of two versions of a file, as `diff -u` prints it, for --dry-run.
#include <string>

// Empty where the two are the same. Line ends are no part of the lines shown.
std::string UnifiedDiff(const std::string &before, const std::string &after, const std::string &beforeName,
                        const std::string &afterName);
