#pragma once
// Texts between the ANSI code page, in which this program's windows hold them, and a
// configuration file's own form of text (the code page's bytes in a file without a byte-order
// mark, UTF-8 in one with a mark).
#include "PlayListText.h"

#include <string>

// The text as a window of this program shows it: in the code page, where a character it cannot
// hold stands as the system's default character.
std::string ShownText(const std::string &text, TextEncoding encoding);

// A text of the code page in UTF-16, as a screen reader takes it.
std::wstring CodePageWide(const std::string &text);

// `text`, in the form of `from`, in the form of `to`; false where `to` is the code page and it
// cannot hold every character of the text.
bool ConvertedText(const std::string &text, TextEncoding from, TextEncoding to, std::string &converted);
