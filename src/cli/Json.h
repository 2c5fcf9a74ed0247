#pragma once
// JSON text for --json, always valid UTF-8: a file's names in its own form of text (UTF-8 where
// it begins with a byte-order mark, else Windows code page 1252, as the game writes them), and
// paths and file names as UTF-8 with any ill-formed sequence shown as U+FFFD.
#include <string>
#include <vector>

enum class TextForm { Utf8, CodePage1252 };

std::string JsonString(const std::string &text, TextForm form = TextForm::Utf8);
std::string JsonArray(const std::vector<std::string> &texts, TextForm form = TextForm::Utf8);
// The form of text of a configuration file's bytes.
TextForm TextFormOf(const std::string &fileBytes);
