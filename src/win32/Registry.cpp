#include "Registry.h"

#include "AppTitle.h"
#include "General.h"

#include "Win32Handles.h"

#include <algorithm>
#include <iterator>

namespace {

struct RootKeyName {
    const char *name;
    // cppcheck-suppress unusedStructMember ; read through an iterator, which it misses
    HKEY handle;
};

const RootKeyName RootKeys[] = {
    {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKEY_USERS", HKEY_USERS},
    {"HKEY_PERFORMANCE_DATA", HKEY_PERFORMANCE_DATA},
    {"HKEY_CURRENT_CONFIG", HKEY_CURRENT_CONFIG},
    {"HKEY_DYN_DATA", HKEY_DYN_DATA},
};

constexpr DWORD ValueBufferSize = 255;

} // namespace

HKEY GetRootKey(const std::string &name) {
    const auto found = std::find_if(std::begin(RootKeys), std::end(RootKeys),
                                    [&](const RootKeyName &root) { return name == root.name; });
    return found == std::end(RootKeys) ? nullptr : found->handle;
}

KeyPath ParseKeyPath(const std::string &path) {
    if (path.compare(0, 5, "HKEY_") != 0 || path.back() == '\\') {
        const std::string message = "Incorrect Format:\n\n" + path;
        MessageBoxA(nullptr, message.c_str(), AppTitle, MB_OK);
        return {};
    }
    const auto separator = path.find('\\');
    if (separator == std::string::npos)
        return {GetRootKey(path), {}};
    return {GetRootKey(path.substr(0, separator)), path.substr(separator + 1)};
}

std::string GetValue(const std::string &path, const std::string &valueName, REGSAM view) {
    const KeyPath key = ParseKeyPath(path);
    if (!key.root)
        return {};
    RegKey opened;
    if (RegOpenKeyExA(key.root, key.subkey.c_str(), 0, KEY_READ | view, opened.put()) != ERROR_SUCCESS)
        return "Error";
    // The value arrives in a buffer of spaces; whatever the query leaves untouched stays a space.
    std::string buffer(ValueBufferSize, ' ');
    DWORD size = ValueBufferSize;
    DWORD type = REG_SZ;
    const LONG status = RegQueryValueExA(opened.get(), valueName.c_str(), nullptr, &type,
                                         reinterpret_cast<BYTE *>(buffer.data()), &size);
    opened.reset();
    if (status != ERROR_SUCCESS)
        return "Error";
    // Trailing spaces of the value survive the trim because its terminating NUL stands behind
    // them; that NUL is then the last character left.
    std::string text = TrimSpaces(buffer);
    if (!text.empty())
        text.pop_back();
    // Data of another type may hold NULs of its own; text ends at the first.
    if (const auto nul = text.find('\0'); nul != std::string::npos)
        text.resize(nul);
    return text;
}

void SetValue(const std::string &path, const std::string &valueName, const std::string &text) {
    const KeyPath key = ParseKeyPath(path);
    if (!key.root)
        return;
    RegKey opened;
    if (RegOpenKeyExA(key.root, key.subkey.c_str(), 0, KEY_WRITE, opened.put()) != ERROR_SUCCESS)
        return;
    RegSetValueExA(opened.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE *>(text.c_str()),
                   static_cast<DWORD>(text.size() + 1));
}

void CreateKey(const std::string &path) {
    const KeyPath key = ParseKeyPath(path);
    if (!key.root)
        return;
    RegKey created;
    RegCreateKeyA(key.root, key.subkey.c_str(), created.put());
}
