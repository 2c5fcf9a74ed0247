#include "TestSupport.h"

#include "FormClass.h"
#include "resource.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const auto *entries = reinterpret_cast<const IconGroupEntry *>(data + 6);
    std::vector<int> sizes;
    for (WORD i = 0; i < count; ++i) {
        sizes.push_back(entries[i].width);
        EXPECT_EQ(entries[i].height, entries[i].width);
        EXPECT_EQ(entries[i].bitCount, 4);
    }
    // The sizes Windows asks for at 100, 125, 150 and 200 % display scale, small and large.
    EXPECT_EQ(sizes, (std::vector<int>{16, 20, 24, 32, 40, 48}));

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

// An icon's pixels as drawn on magenta, each one of the picture's colours: '.' transparent,
// 'K' black, 'D' dark grey, 'L' light grey, 'W' white, '?' anything else.
std::vector<std::string> IconPixels(HICON icon, int size) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const auto *pixels = static_cast<DWORD *>(bits);
    std::fill(static_cast<DWORD *>(bits), static_cast<DWORD *>(bits) + size * size, 0xFF00FFu);
    DrawIconEx(dc, 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    GdiFlush();
    std::vector<std::string> rows;
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            switch (pixels[y * size + x] & 0xFFFFFFu) {
            case 0xFF00FF:
                row += '.';
                break;
            case 0x000000:
                row += 'K';
                break;
            case 0x808080:
                row += 'D';
                break;
            case 0xC0C0C0:
                row += 'L';
                break;
            case 0xFFFFFF:
                row += 'W';
                break;
            default:
                row += '?';
                break;
            }
        }
        rows.push_back(row);
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return rows;
}

int IconWidth(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info))
        return 0;
    BITMAP colour{};
    GetObjectA(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof colour, &colour);
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return colour.bmWidth;
}

int Opaque(const std::vector<std::string> &rows) {
    int count = 0;
    for (const auto &row : rows)
        count += static_cast<int>(std::count_if(row.begin(), row.end(), [](char c) { return c != '.'; }));
    return count;
}

// A picture drawn at another size: each of its pixels takes a colour found in the part of the
// 32-pixel picture it stands for, and about as much of it is opaque.
void ExpectSamePicture(const std::vector<std::string> &picture, const std::vector<std::string> &large) {
    const int size = static_cast<int>(picture.size()), from = static_cast<int>(large.size());
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::string colours;
            for (int sy = y * from / size; sy < ((y + 1) * from + size - 1) / size; ++sy)
                for (int sx = x * from / size; sx < ((x + 1) * from + size - 1) / size; ++sx)
                    colours += large[static_cast<std::size_t>(sy)][static_cast<std::size_t>(sx)];
            const char pixel = picture[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
            EXPECT_NE(colours.find(pixel), std::string::npos)
                << "pixel " << x << "," << y << " of " << size << " is " << pixel << " where the picture has "
                << colours;
        }
    const double share = static_cast<double>(Opaque(picture)) / (size * size);
    const double largeShare = static_cast<double>(Opaque(large)) / (from * from);
    EXPECT_NEAR(share, largeShare, 0.15) << size;
}

TEST(ProgramIcon, EverySizeShowsThePicture) {
    HINSTANCE program = GetModuleHandleA(nullptr);
    auto load = [&](int size) {
        return static_cast<HICON>(
            LoadImageA(program, MAKEINTRESOURCEA(IDI_VARNOCK), IMAGE_ICON, size, size, 0));
    };
    HICON largeIcon = load(32);
    const auto large = IconPixels(largeIcon, 32);
    DestroyIcon(largeIcon);
    // The picture by hand: a light-edged white face in a dark outline, a hole in its middle band.
    EXPECT_EQ(large[0], std::string(32, '.'));
    EXPECT_EQ(large[2], "........DDDDDDDDDDDDDDDD........");
    EXPECT_EQ(large[15], "..DDDDDDDDDDDDDDDDDDDDDDDDDDDD..");
    EXPECT_EQ(large[17].substr(14, 4), "W..W");
    for (int size : {16, 20, 24, 40, 48}) {
        SCOPED_TRACE(size);
        HICON icon = load(size);
        ASSERT_EQ(IconWidth(icon), size);
        ExpectSamePicture(IconPixels(icon, size), large);
        DestroyIcon(icon);
    }
}

// The windows' classes carry the icon at the sizes the system shows: the small one in the
// title bar, the large one in the task switcher.
TEST(ProgramIcon, WindowsCarryItAtTheSystemsSizes) {
    ASSERT_TRUE(RegisterFormClass("IconTestForm", DefWindowProcA, nullptr));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "IconTestForm", &wc));
    EXPECT_EQ(IconWidth(wc.hIcon), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(IconWidth(wc.hIconSm), GetSystemMetrics(SM_CXSMICON));
    const auto large = IconPixels(wc.hIcon, GetSystemMetrics(SM_CXICON));
    const auto small = IconPixels(wc.hIconSm, GetSystemMetrics(SM_CXSMICON));
    EXPECT_GT(Opaque(small), 0) << "the small icon is not empty";
    ExpectSamePicture(small, large);
    // Windows keeps one shared image per resource, of whichever size was loaded first; Wine
    // keeps one per size, so only the handle tells that the icons are the program's own.
    for (auto [icon, metric] : {std::pair{wc.hIcon, SM_CXICON}, {wc.hIconSm, SM_CXSMICON}}) {
        const int size = GetSystemMetrics(metric);
        EXPECT_NE(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_VARNOCK), IMAGE_ICON, size, size,
                             LR_SHARED),
                  icon)
            << "a shared image, size " << size;
    }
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

// The user's own rights without file virtualization, and system DPI aware; common controls 6
// would change the look.
TEST(ProgramFile, ManifestDeclaresAsInvokerAndSystemDpiAwareness) {
    HMODULE program = LoadLibraryExA(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(program, nullptr);
    std::vector<ULONG_PTR> ids;
    EnumResourceNamesA(program, RT_MANIFEST, CollectName, reinterpret_cast<LONG_PTR>(&ids));
    ASSERT_EQ(ids, std::vector<ULONG_PTR>{1}) << "one manifest, the one a process is started with";
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), RT_MANIFEST);
    const std::string xml(static_cast<const char *>(LockResource(LoadResource(program, found))),
                          SizeofResource(program, found));
    FreeLibrary(program);
    EXPECT_EQ(ElementNames(xml), (std::vector<std::string>{"assembly", "trustInfo", "security",
                                                           "requestedPrivileges", "requestedExecutionLevel",
                                                           "application", "windowsSettings", "dpiAware"}));
    EXPECT_NE(xml.find("<requestedExecutionLevel level=\"asInvoker\" uiAccess=\"false\"/>"),
              std::string::npos);
    EXPECT_NE(
        xml.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
        std::string::npos);
}

} // namespace
