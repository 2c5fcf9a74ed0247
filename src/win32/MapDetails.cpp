#include "MapDetails.h"

#include "AsciiCase.h"
#include "MapFileWindows.h"
#include "MapInfo.h"
#include "PictureShrink.h"
#include "Twips.h"
#include "Win32Handles.h"
#include "mdlTesk.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace {

// 128 pixels at 96 dpi.
constexpr int ThumbnailTwips = 1920;

struct FileStamp {
    ULONGLONG size = 0;
    FILETIME written{};
    bool operator==(const FileStamp &other) const {
        return size == other.size && CompareFileTime(&written, &other.written) == 0;
    }
};

struct Kept {
    FileStamp stamp;
    MapDetails details;
    unsigned long long lastShown = 0;
};

// The details of the maps shown last, thumbnails and all; the filter keeps every map's texts
// apart from these.
constexpr std::size_t KeptMaps = 64;
std::map<std::string, Kept> KeptDetails;

std::wstring Widened(const std::string &text, UINT codePage) {
    const int length =
        MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::wstring FromLatin1(const std::string &text) {
    std::wstring wide;
    for (const char c : text)
        wide += static_cast<wchar_t>(static_cast<unsigned char>(c));
    return wide;
}

// Only a plain name in the maps folder: a list entry comes from the configuration, and the tip
// reads no file elsewhere for it.
bool IsPlainName(const std::string &entry) {
    return !entry.empty() && entry.find_first_of("\\/:") == std::string::npos && entry != "." &&
           entry != "..";
}

std::optional<FileStamp> StampOf(const std::string &path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return FileStamp{static_cast<ULONGLONG>(data.nFileSizeHigh) << 32 | data.nFileSizeLow,
                     data.ftLastWriteTime};
}

// Scaled to fit the thumbnail's square, keeping its shape, by averaging: many screenshots are
// dithered, and a sample of their dots is noise. Never enlarged here, since drawing it stretches
// it smoothly.
std::shared_ptr<const MapThumbnail> ThumbnailOf(const MapPicture &picture) {
    const int side = ThumbnailSide();
    auto thumbnail = std::make_shared<MapThumbnail>();
    const int longer = std::max(picture.width, picture.height);
    thumbnail->width = longer > side ? std::max(1, MulDiv(picture.width, side, longer)) : picture.width;
    thumbnail->height = longer > side ? std::max(1, MulDiv(picture.height, side, longer)) : picture.height;
    thumbnail->pixels = ShrinkByAreaAverage(picture, thumbnail->width, thumbnail->height);
    if (thumbnail->pixels.empty())
        return nullptr;
    BITMAPINFOHEADER &header = thumbnail->info.bmiHeader;
    header.biSize = sizeof header;
    header.biWidth = thumbnail->width;
    header.biHeight = -thumbnail->height; // rows from the top
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    return thumbnail;
}

MapDetails DetailsFromInfo(const std::string &entry, const std::optional<MapInfo> &info) {
    MapDetails details;
    const std::wstring name = Widened(entry, CP_ACP);
    if (!info) {
        details.lines = {name, L"This file gives no map information."};
        return details;
    }
    details.lines.push_back(info->title ? FromLatin1(*info->title) : L"No title: " + name);
    details.lines.push_back(info->author.empty() ? L"No author given" : L"by " + FromLatin1(info->author));
    details.lines.push_back(info->idealPlayerCount.empty()
                                ? L"No ideal player count given"
                                : L"Ideal player count: " + FromLatin1(info->idealPlayerCount));
    if (info->screenshot)
        details.thumbnail = ThumbnailOf(*info->screenshot);
    return details;
}

} // namespace

bool MapFileExists(const std::string &mapsFolder, const std::string &entry) {
    if (!IsPlainName(entry))
        return false;
    const DWORD attributes = GetFileAttributesA((mapsFolder + "\\" + entry).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<MapInfo> ReadMapFile(const std::string &path, MapParts parts) {
    // Sharing everything: reading a map must never stop the game or anything else opening it.
    const FileHandle file(CreateFileA(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart <= 0)
        return std::nullopt;
    // Moving the file pointer and reading, rather than a read at an offset: under Wine that costs
    // a round trip to its server, about 0.1 ms, where this costs a few microseconds.
    MapFileWindows bytes(static_cast<std::uint64_t>(size.QuadPart), [&file](std::uint64_t offset, char *into,
                                                                            std::size_t length) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD got = 0;
        return SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
               ReadFile(file.get(), into, static_cast<DWORD>(length), &got, nullptr) && got == length;
    });
    // Memory can run out on any file, and a map that cannot be read is one that gives nothing.
    try {
        return ReadMapInfo(bytes, parts);
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

int ThumbnailSide() {
    // The system DPI stays what it was at the start for as long as the program runs, and asking
    // for it takes the screen's device context each time.
    static const int side = TwipsToPixelsX(ThumbnailTwips);
    return side;
}

MapDetails DetailsOfMap(const std::string &entry) {
    static unsigned long long shown = 0;
    const std::string path = GameFolder + "\\maps\\" + entry;
    const auto stamp = IsPlainName(entry) ? StampOf(path) : std::nullopt;
    if (!stamp)
        return {{Widened(entry, CP_ACP), L"Not installed"}, nullptr};
    Kept &entryKept = KeptDetails[AsciiLowerCase(path)];
    if (!(entryKept.stamp == *stamp) || entryKept.details.lines.empty())
        entryKept = {*stamp, DetailsFromInfo(entry, ReadMapFile(path, MapParts::TextsAndScreenshot))};
    entryKept.lastShown = ++shown;
    const MapDetails details = entryKept.details;
    if (KeptDetails.size() > KeptMaps)
        KeptDetails.erase(
            std::min_element(KeptDetails.begin(), KeptDetails.end(), [](const auto &a, const auto &b) {
                return a.second.lastShown < b.second.lastShown;
            }));
    return details;
}

std::size_t MapDetailsKept() {
    return KeptDetails.size();
}

std::string TipText(const MapDetails &details) {
    std::wstring text;
    for (const std::wstring &line : details.lines)
        text += (text.empty() ? L"" : L"\r\n") + line;
    const int length = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), ansi.data(), length, nullptr,
                        nullptr);
    return ansi;
}

std::wstring AccessibleDescription(const MapDetails &details) {
    if (details.lines.size() == 3)
        return details.lines[0] + L" " + details.lines[1] + L", " + details.lines[2];
    std::wstring text;
    for (const std::wstring &line : details.lines)
        text += (text.empty() ? L"" : L", ") + line;
    return text;
}

void DrawThumbnail(HDC dc, int x, int y, const MapThumbnail &thumbnail) {
    const int side = ThumbnailSide();
    const int longer = std::max(thumbnail.width, thumbnail.height);
    const int width = MulDiv(thumbnail.width, side, longer), height = MulDiv(thumbnail.height, side, longer);
    // Halftone averages the pixels a stretch joins or repeats; it needs the brush origin set after it.
    const int oldMode = SetStretchBltMode(dc, HALFTONE);
    POINT oldOrigin;
    SetBrushOrgEx(dc, 0, 0, &oldOrigin);
    StretchDIBits(dc, x + (side - width) / 2, y + (side - height) / 2, width, height, 0, 0, thumbnail.width,
                  thumbnail.height, thumbnail.pixels.data(), &thumbnail.info, DIB_RGB_COLORS, SRCCOPY);
    SetBrushOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
    SetStretchBltMode(dc, oldMode);
}
