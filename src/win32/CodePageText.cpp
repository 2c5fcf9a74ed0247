#include "CodePageText.h"

#include <windows.h>

namespace {

bool IsUnicode(TextEncoding encoding) {
    return encoding != TextEncoding::CodePage;
}

std::wstring Wide(const std::string &text, UINT codePage) {
    if (text.empty())
        return {};
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

// `lossless` is false where the code page lacks a character and took its default instead.
std::string Narrow(const std::wstring &wide, UINT codePage, bool &lossless) {
    lossless = true;
    if (wide.empty())
        return {};
    // UTF-8 holds every character, and refuses both the flags and the default's report.
    const bool utf8 = codePage == CP_UTF8 || (codePage == CP_ACP && GetACP() == CP_UTF8);
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL *report = utf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, report);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(codePage, flags, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, report);
    lossless = !usedDefault;
    return text;
}

} // namespace

std::wstring CodePageWide(const std::string &text) {
    return Wide(text, CP_ACP);
}

std::string ShownText(const std::string &text, TextEncoding encoding) {
    if (!IsUnicode(encoding))
        return text;
    bool lossless = true;
    return Narrow(Wide(text, CP_UTF8), CP_ACP, lossless);
}

bool ConvertedText(const std::string &text, TextEncoding from, TextEncoding to, std::string &converted) {
    bool lossless = true;
    if (IsUnicode(from) == IsUnicode(to))
        converted = text;
    else if (IsUnicode(to))
        converted = Narrow(Wide(text, CP_ACP), CP_UTF8, lossless);
    else
        converted = Narrow(Wide(text, CP_UTF8), CP_ACP, lossless);
    return lossless;
}
