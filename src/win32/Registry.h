#pragma once
// String values at registry paths such as "HKEY_CURRENT_USER\Software\Varnock", and the
// window position kept there.
#include <windows.h>

#include <string>

// Root key handle for one of the predefined root key names (case-sensitive), or nullptr.
HKEY GetRootKey(const std::string &name);

struct KeyPath {
    HKEY root = nullptr; // nullptr: no root, the caller does nothing more
    std::string subkey;
};
// Shows the "Incorrect Format:" message box for a path that does not start with "HKEY_"
// or that ends in "\".
KeyPath ParseKeyPath(const std::string &path);

// The value's text; "Error" when the key or value cannot be read; empty when the path gives no root.
// `view` may name the registry view to read (KEY_WOW64_32KEY, KEY_WOW64_64KEY).
std::string GetValue(const std::string &path, const std::string &valueName, REGSAM view = 0);
// Writes a string value into a key that already exists; failures are silent.
void SetValue(const std::string &path, const std::string &valueName, const std::string &text);
// Creates the key and any missing keys above it.
void CreateKey(const std::string &path);

void LoadWindowPosition(HWND window);
void SaveWindowPosition(HWND window);
// Whether the window was maximized when last closed; its normal place and size are stored as ever.
bool WindowWasMaximized();
