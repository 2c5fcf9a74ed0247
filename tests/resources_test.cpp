#include "TestSupport.h"

#include "resource.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

#pragma pack(push, 2)
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

TEST(ProgramFile, CarriesTheIconAndTheDragCursor) {
    HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    HRSRC group = FindResourceA(program, MAKEINTRESOURCEA(IDI_VARNOCK), RT_GROUP_ICON);
    ASSERT_NE(group, nullptr);
    const auto *data = static_cast<const BYTE *>(LockResource(LoadResource(program, group)));
    const WORD count = reinterpret_cast<const WORD *>(data)[2];
    ASSERT_EQ(count, 2);
    const auto *entries = reinterpret_cast<const IconGroupEntry *>(data + 6);
    EXPECT_EQ(entries[0].width, 32);
    EXPECT_EQ(entries[1].width, 16);
    EXPECT_EQ(entries[0].bitCount, 4);
    EXPECT_EQ(entries[1].bitCount, 4);

    HRSRC cursor = FindResourceA(program, MAKEINTRESOURCEA(1), RT_CURSOR);
    ASSERT_NE(cursor, nullptr);
    const auto *hotSpot = static_cast<const WORD *>(LockResource(LoadResource(program, cursor)));
    EXPECT_EQ(hotSpot[0], 0);
    EXPECT_EQ(hotSpot[1], 0);
    // 766 bytes as a file: its 22-byte header becomes the 4-byte hot spot in a resource.
    EXPECT_EQ(SizeofResource(program, cursor), 766u - 22u + 4u);
    FreeLibrary(program);
}

// The licence's own copyright line, read from the file.
std::string LicenceCopyrightLine() {
    std::istringstream licence(ReadFile(NativePath(VARNOCK_LICENSE_FILE)));
    std::string line;
    while (std::getline(licence, line))
        if (line.rfind("Copyright", 0) == 0)
            return line.substr(0, line.find_last_not_of('\r') + 1);
    return "(none in the licence)";
}

TEST(ProgramFile, CarriesTheVersionRecord) {
    const std::string path = ProgramPath();
    DWORD ignored = 0;
    std::vector<char> block(GetFileVersionInfoSizeA(path.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    auto text = [&](const char *name) {
        char *value = nullptr;
        UINT length = 0;
        const std::string query = std::string("\\StringFileInfo\\040904B0\\") + name;
        return VerQueryValueA(block.data(), query.c_str(), reinterpret_cast<void **>(&value), &length)
                   ? std::string(value)
                   : std::string("(missing)");
    };
    EXPECT_EQ(text("FileVersion"), VARNOCK_PROJECT_VERSION);
    EXPECT_EQ(text("ProductVersion"), VARNOCK_PROJECT_VERSION);
    EXPECT_EQ(text("ProductName"), "Varnock Editor");
    EXPECT_EQ(text("LegalCopyright"), LicenceCopyrightLine());
    EXPECT_EQ(text("LegalCopyright").rfind("Copyright", 0), 0u);
    // The numbers agree with the text: "1.0" is 1.0.0.0.
    unsigned part[4] = {};
    std::sscanf(VARNOCK_PROJECT_VERSION, "%u.%u.%u.%u", &part[0], &part[1], &part[2], &part[3]);
    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(fixed->dwFileVersionMS, part[0] << 16 | part[1]);
    EXPECT_EQ(fixed->dwFileVersionLS, part[2] << 16 | part[3]);
    EXPECT_EQ(fixed->dwProductVersionMS, part[0] << 16 | part[1]);
    EXPECT_EQ(fixed->dwProductVersionLS, part[2] << 16 | part[3]);
    WORD *translation = nullptr;
    ASSERT_TRUE(VerQueryValueA(block.data(), "\\VarFileInfo\\Translation",
                               reinterpret_cast<void **>(&translation), &length));
    EXPECT_EQ(translation[0], 0x0409);
    EXPECT_EQ(translation[1], 0x04B0);
}

BOOL CALLBACK CollectName(HMODULE, LPCSTR, LPSTR name, LONG_PTR param) {
    reinterpret_cast<std::vector<ULONG_PTR> *>(param)->push_back(reinterpret_cast<ULONG_PTR>(name));
    return TRUE;
}

// The element names of an XML text, in order.
std::vector<std::string> ElementNames(const std::string &xml) {
    std::vector<std::string> names;
    for (auto open = xml.find('<'); open != std::string::npos; open = xml.find('<', open + 1)) {
        const char next = xml[open + 1];
        if (next == '?' || next == '/' || next == '!')
            continue;
        names.push_back(xml.substr(open + 1, xml.find_first_of(" />", open + 1) - open - 1));
    }
    return names;
}

// System DPI aware and nothing more: a requested execution level would switch off the file
// virtualization of a game under Program Files, and common controls 6 would change the look.
TEST(ProgramFile, ManifestDeclaresOnlySystemDpiAwareness) {
    HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    std::vector<ULONG_PTR> ids;
    EnumResourceNamesA(program, RT_MANIFEST, CollectName, reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_EQ(ids, std::vector<ULONG_PTR>{1}) << "one manifest, the one a process is started with";
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), RT_MANIFEST);
    const std::string xml(static_cast<const char *>(LockResource(LoadResource(program, found))),
                          SizeofResource(program, found));
    FreeLibrary(program);
    EXPECT_EQ(ElementNames(xml),
              (std::vector<std::string>{"assembly", "application", "windowsSettings", "dpiAware"}));
    EXPECT_NE(
        xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
        std::string::npos);
}

} // namespace
