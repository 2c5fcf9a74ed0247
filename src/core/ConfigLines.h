#pragma once
// A configuration file's sections and keys as the game reads them, line by line: a header is a
// line that begins with "[" and ends with "]", a key everything before a line's first "=", and
// the reading ends at a NUL byte. For finding lists and looking at their lines, not for their
// values, which PlayListText decides. Needs no Windows.
#include <functional>
#include <string>
#include <string_view>

struct ConfigLine {
    int number;               // from 1
    std::string_view text;    // without its line end
    std::string_view section; // the name of the header above it, empty before the first
    bool header;
};

// Calls `visit` for every line of `bytes` (a UTF-8 byte-order mark skipped; a UTF-16 file,
// which this does not take apart, gives no lines). Lines end at CRLF, LF or a lone CR.
void ForEachConfigLine(std::string_view bytes, const std::function<void(const ConfigLine &)> &visit);

// The key of a line (before its first "="), and whether it has one.
bool KeyOf(std::string_view line, std::string_view &key);
