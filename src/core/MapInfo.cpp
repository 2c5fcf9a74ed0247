#include "MapInfo.h"

#include "AsciiCase.h"
#include "ByteCursor.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint32_t PackageTag = 0x9E2A83C1;
// The package versions of released maps; later ones are another engine's format.
constexpr int OldestVersion = 61;
constexpr int NewestVersion = 69;
// Names became length-prefixed here, and a mip's data got the offset of its end before it.
constexpr int LengthPrefixedNames = 64;
constexpr int MipEndOffsets = 63;
// The object was saved with its script state, which comes before its properties.
constexpr std::uint32_t HasStack = 0x02000000;
constexpr std::int32_t LargestSide = 2048;

// The smallest entry each table can hold, to refuse a count that cannot fit before allocating.
constexpr std::uint64_t SmallestName = 5;
constexpr std::uint64_t SmallestImport = 7;
constexpr std::uint64_t SmallestExport = 12;

enum PropertyType : std::uint8_t {
    ByteProperty = 1,
    BoolProperty = 3,
    ObjectProperty = 5,
    FixedStringProperty = 7,
    StructProperty = 10,
    StrProperty = 13,
};
// Types 1 to 13 are the ones a tag names; 0, 14 and 15 are none the game writes, so a tag of
// one of them is bytes read out of step.
constexpr std::uint8_t LastPropertyType = StrProperty;

struct Export {
    std::int32_t classRef = 0;
    std::int32_t name = 0;
    std::uint32_t flags = 0;
    std::int32_t size = 0;
    std::int32_t offset = 0;
};

struct Package {
    MapBytes *file = nullptr;
    int version = 0;
    std::vector<std::string_view> names;
    std::vector<std::int32_t> importNames;
    std::vector<Export> exports;

    std::optional<std::string_view> Name(std::int64_t index) const {
        if (index < 0 || static_cast<std::uint64_t>(index) >= names.size())
            return std::nullopt;
        return names[static_cast<std::size_t>(index)];
    }
    // 0 is no object, -1 the first import, 1 the first export.
    const Export *ExportOf(std::int64_t ref) const {
        if (ref <= 0 || static_cast<std::uint64_t>(ref) > exports.size())
            return nullptr;
        return &exports[static_cast<std::size_t>(ref - 1)];
    }
    std::string_view ObjectName(std::int64_t ref) const {
        if (const Export *object = ExportOf(ref))
            return Name(object->name).value_or("");
        if (ref < 0 && static_cast<std::uint64_t>(-ref) <= importNames.size())
            return Name(importNames[static_cast<std::size_t>(-ref - 1)]).value_or("");
        return "";
    }
    bool IsA(const Export &object, std::string_view className) const {
        return SameNameIgnoringCase(ObjectName(object.classRef), className);
    }
};

// The first look at a table; one that needs more is read again in a larger window. Tables sit
// among the objects' data, so reading from a table's offset to the end could be the whole file.
constexpr std::uint64_t TableWindow = 16 * 1024;
// No table is read in a larger window than this: the name, import and export tables of real maps
// (whole files of 9 KB to 3.9 MB) take a few hundred KB at most. A table that needs more is no
// map's, and no entry count beyond what fits here is ever allocated for.
constexpr std::uint64_t LargestTableWindow = 1024 * 1024;

// Reads `count` entries from `offset` into `entries`; false where they are damaged or beyond
// the file. A count that cannot fit in the rest of the file, or in the largest window, is refused
// before anything is read.
template <typename Entry, typename ReadEntry>
bool ReadTable(MapBytes &file, std::optional<std::int32_t> offset, std::optional<std::int32_t> count,
               std::uint64_t smallest, std::vector<Entry> &entries, ReadEntry readEntry) {
    if (!offset || !count || *offset < 0 || *count < 0 || static_cast<std::uint64_t>(*offset) > file.Size())
        return false;
    const std::uint64_t reach =
        std::min(file.Size() - static_cast<std::uint64_t>(*offset), LargestTableWindow);
    const auto wanted = static_cast<std::uint64_t>(*count);
    if (wanted > reach / smallest)
        return false;
    for (std::uint64_t window = std::min(reach, std::max(TableWindow, wanted * smallest));;
         window = std::min(reach, window * 4)) {
        const auto bytes = file.Read(static_cast<std::uint64_t>(*offset), window);
        if (!bytes)
            return false;
        ByteCursor table(*bytes);
        entries.clear();
        for (std::optional<Entry> entry; entries.size() < wanted && (entry = readEntry(table));)
            entries.push_back(*entry);
        if (entries.size() == wanted)
            return true;
        if (window == reach)
            return false;
    }
}

std::optional<std::string_view> ReadName(ByteCursor &table, int version) {
    std::optional<std::string_view> text;
    if (version >= LengthPrefixedNames) {
        const auto length = table.Compact();
        if (!length || *length < 0 || !(text = table.Take(static_cast<std::uint64_t>(*length))))
            return std::nullopt;
        text = text->substr(0, text->find('\0'));
    } else {
        text = table.TakeZeroEnded();
    }
    if (!text || !table.U32())
        return std::nullopt;
    return text;
}

std::optional<Package> ReadTables(MapBytes &file) {
    Package package;
    package.file = &file;
    // The tag, the version and the six table fields.
    constexpr std::uint64_t HeaderSize = 36;
    ByteCursor header(file.Read(0, std::min(file.Size(), HeaderSize)).value_or(""));
    const auto tag = header.U32();
    const auto version = header.U16();
    if (!tag || *tag != PackageTag || !version || *version < OldestVersion || *version > NewestVersion)
        return std::nullopt;
    package.version = *version;
    header.Skip(2 + 4); // licensee, package flags
    const auto nameCount = header.I32(), nameOffset = header.I32();
    const auto exportCount = header.I32(), exportOffset = header.I32();
    const auto importCount = header.I32(), importOffset = header.I32();

    const bool namesRead = ReadTable(file, nameOffset, nameCount, SmallestName, package.names,
                                     [&](ByteCursor &table) { return ReadName(table, package.version); });
    const bool importsRead = ReadTable(file, importOffset, importCount, SmallestImport, package.importNames,
                                       [](ByteCursor &table) -> std::optional<std::int32_t> {
                                           const auto classPackage = table.Compact(),
                                                      className = table.Compact();
                                           const auto outer = table.I32();
                                           const auto name = table.Compact();
                                           return classPackage && className && outer ? name : std::nullopt;
                                       });
    const bool exportsRead =
        ReadTable(file, exportOffset, exportCount, SmallestExport, package.exports,
                  [](ByteCursor &table) -> std::optional<Export> {
                      const auto classRef = table.Compact(), super = table.Compact();
                      const auto outer = table.I32();
                      const auto name = table.Compact();
                      const auto flags = table.U32();
                      const auto size = table.Compact();
                      if (!classRef || !super || !outer || !name || !flags || !size || *size < 0)
                          return std::nullopt;
                      std::optional<std::int32_t> offset = 0;
                      if (*size != 0 && (!(offset = table.Compact()) || *offset < 0))
                          return std::nullopt;
                      return Export{*classRef, *name, *flags, *size, *offset};
                  });
    if (!namesRead || !importsRead || !exportsRead)
        return std::nullopt;
    return package;
}

// The object's own bytes past its script state, where its properties start.
std::optional<ByteCursor> ObjectBytes(const Package &package, const Export &object) {
    const auto read = package.file->Read(static_cast<std::uint64_t>(object.offset),
                                         static_cast<std::uint64_t>(object.size));
    if (!read)
        return std::nullopt;
    ByteCursor bytes(*read);
    if (!(object.flags & HasStack))
        return bytes;
    const auto node = bytes.Compact();
    const bool stateRead = node && bytes.Compact() && bytes.Skip(8 + 4) && (*node == 0 || bytes.Compact());
    return stateRead ? std::optional(bytes) : std::nullopt;
}

struct Property {
    std::string_view name;
    std::uint8_t type = 0;
    std::uint32_t arrayIndex = 0;
    ByteCursor value;
};

std::optional<std::uint32_t> ArrayIndex(ByteCursor &bytes) {
    const auto first = bytes.U8();
    if (!first)
        return std::nullopt;
    if ((*first & 0xC0) == 0xC0) {
        const auto rest = bytes.Take(3);
        if (!rest)
            return std::nullopt;
        const auto byte = [&](std::size_t at) {
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>((*rest)[at]));
        };
        return (*first & 0x3Fu) << 24 | byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    if (*first & 0x80) {
        const auto second = bytes.U8();
        if (!second)
            return std::nullopt;
        return ((*first & 0x7Fu) << 8) | *second;
    }
    return *first;
}

std::optional<std::uint64_t> ValueSize(ByteCursor &bytes, int sizeCode) {
    constexpr std::uint8_t FixedSizes[] = {1, 2, 4, 12, 16};
    if (sizeCode < 5)
        return FixedSizes[sizeCode];
    if (sizeCode == 5)
        return bytes.U8();
    if (sizeCode == 6)
        return bytes.U16();
    return bytes.U32();
}

// Hands each tagged property to `use` up to the "None" that ends them; false where the block is
// damaged or `use` refuses a property. Bytes read out of step rarely stay plausible for long,
// so anything a tag cannot be ends the read as a failure, never as the end of the list. Every
// property takes at least two bytes, so the loop ends with the object's bytes.
template <typename Use> bool ForEachProperty(const Package &package, ByteCursor &bytes, Use use) {
    for (;;) {
        const auto nameIndex = bytes.Compact();
        const auto name = nameIndex ? package.Name(*nameIndex) : std::nullopt;
        if (!name)
            return false;
        if (SameNameIgnoringCase(*name, "None"))
            return true;
        const auto info = bytes.U8();
        if (!info)
            return false;
        Property property;
        property.name = *name;
        property.type = static_cast<std::uint8_t>(*info & 0x0F);
        if (property.type == 0 || property.type > LastPropertyType)
            return false;
        if (property.type == StructProperty) {
            const auto structName = bytes.Compact();
            if (!structName || !package.Name(*structName))
                return false;
        }
        // A boolean's tag has a size like any other, always none: its value is the tag's top bit,
        // the flag that otherwise marks an array element.
        const auto size = ValueSize(bytes, (*info >> 4) & 0x07);
        if (!size || (property.type == BoolProperty && *size != 0))
            return false;
        if ((*info & 0x80) && property.type != BoolProperty) {
            const auto index = ArrayIndex(bytes);
            if (!index)
                return false;
            property.arrayIndex = *index;
        }
        const auto value = bytes.Split(*size);
        if (!value)
            return false;
        property.value = *value;
        if (!use(property))
            return false;
    }
}

std::string UpToZero(std::string_view text) {
    return std::string(text.substr(0, text.find('\0')));
}

// A text property as Latin-1, whichever way it is stored; none for a property of another kind,
// which the game's texts never are.
std::optional<std::string> TextOf(Property property) {
    ByteCursor &value = property.value;
    switch (property.type) {
    case StrProperty: {
        const auto length = value.Compact();
        if (!length)
            return std::nullopt;
        if (*length >= 0) {
            const auto text = value.Take(static_cast<std::uint64_t>(*length));
            return text ? std::optional(UpToZero(*text)) : std::nullopt;
        }
        // A negative length counts UTF-16 units; a letter beyond Latin-1 becomes "?".
        const auto units = value.Take(static_cast<std::uint64_t>(-static_cast<std::int64_t>(*length)) * 2);
        if (!units)
            return std::nullopt;
        std::string text;
        for (std::size_t i = 0; i + 1 < units->size(); i += 2) {
            const unsigned unit =
                static_cast<std::uint8_t>((*units)[i]) | static_cast<std::uint8_t>((*units)[i + 1]) << 8;
            if (unit == 0)
                break;
            text += unit < 0x100 ? static_cast<char>(unit) : '?';
        }
        return text;
    }
    case FixedStringProperty: {
        const auto text = value.Take(value.Remaining());
        return text ? std::optional(UpToZero(*text)) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::int32_t> ObjectOf(Property property) {
    return property.type == ObjectProperty ? property.value.Compact() : std::nullopt;
}

// What a level's LevelInfo or LevelSummary object holds.
struct LevelTexts {
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> idealPlayerCount;
    std::int32_t screenshot = 0;
};

std::optional<LevelTexts> ReadLevelTexts(const Package &package, std::string_view className) {
    for (const Export &object : package.exports) {
        if (!package.IsA(object, className))
            continue;
        auto bytes = ObjectBytes(package, object);
        LevelTexts texts;
        // A field of the wrong kind is bytes read out of step, not a field to leave out.
        const bool read = bytes && ForEachProperty(package, *bytes, [&](const Property &property) {
                              if (property.arrayIndex != 0)
                                  return true;
                              std::optional<std::string> *text =
                                  SameNameIgnoringCase(property.name, "Title")    ? &texts.title
                                  : SameNameIgnoringCase(property.name, "Author") ? &texts.author
                                  : SameNameIgnoringCase(property.name, "IdealPlayerCount")
                                      ? &texts.idealPlayerCount
                                      : nullptr;
                              if (text)
                                  return (*text = TextOf(property)).has_value();
                              if (SameNameIgnoringCase(property.name, "Screenshot")) {
                                  const auto screenshot = ObjectOf(property);
                                  texts.screenshot = screenshot.value_or(0);
                                  return screenshot.has_value();
                              }
                              return true;
                          });
        if (read)
            return texts;
    }
    return std::nullopt;
}

// The bytes after the object's properties, where a class's own data follows them; none when the
// object is of another class or its properties are damaged.
template <typename Use>
std::optional<ByteCursor> PastProperties(const Package &package, std::int64_t reference,
                                         std::string_view className, Use use) {
    const Export *object = package.ExportOf(reference);
    if (!object || !package.IsA(*object, className))
        return std::nullopt;
    auto bytes = ObjectBytes(package, *object);
    return bytes && ForEachProperty(package, *bytes, use) ? bytes : std::nullopt;
}

bool ReadPalette(const Package &package, std::int32_t reference, MapPicture &picture) {
    auto bytes = PastProperties(package, reference, "Palette", [](const Property &) { return true; });
    const auto count = bytes ? bytes->Compact() : std::nullopt;
    if (!count || *count <= 0 || *count > 256)
        return false;
    for (std::int32_t i = 0; i < *count; ++i) {
        const auto colour = bytes->Take(4); // red, green, blue, alpha
        if (!colour)
            return false;
        picture.palette[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(
            static_cast<std::uint8_t>((*colour)[0]) << 16 | static_cast<std::uint8_t>((*colour)[1]) << 8 |
            static_cast<std::uint8_t>((*colour)[2]));
    }
    return true;
}

// The texture's first mip: the picture at full size. A screenshot imported from another
// package has no picture in this file.
std::optional<MapPicture> ReadPicture(const Package &package, std::int32_t reference) {
    std::int32_t palette = 0;
    bool otherFormat = false;
    auto bytes = PastProperties(package, reference, "Texture", [&](const Property &property) {
        if (SameNameIgnoringCase(property.name, "Palette"))
            palette = ObjectOf(property).value_or(0);
        // Only palette indices are a picture this reader draws.
        else if (SameNameIgnoringCase(property.name, "Format"))
            otherFormat = property.type != ByteProperty || ByteCursor(property.value).U8().value_or(1) != 0;
        return true;
    });
    const auto mips = bytes ? bytes->Compact() : std::nullopt;
    if (!mips || *mips <= 0 || otherFormat)
        return std::nullopt;
    if (package.version >= MipEndOffsets && !bytes->Skip(4))
        return std::nullopt;
    const auto size = bytes->Compact();
    if (!size || *size < 0)
        return std::nullopt;
    const auto pixels = bytes->Take(static_cast<std::uint64_t>(*size));
    const auto width = bytes->I32(), height = bytes->I32();
    if (!pixels || !width || !height || *width <= 0 || *height <= 0 || *width > LargestSide ||
        *height > LargestSide || static_cast<std::int64_t>(*width) * *height != *size)
        return std::nullopt;
    MapPicture picture;
    if (!ReadPalette(package, palette, picture))
        return std::nullopt;
    picture.width = *width;
    picture.height = *height;
    // Copied as bytes: copied element by element, from char to std::uint8_t, it cost the 32-bit
    // build about 0.04 ms a screenshot.
    picture.pixels.resize(pixels->size());
    std::memcpy(picture.pixels.data(), pixels->data(), pixels->size());
    return picture;
}

std::optional<std::string> FirstOf(const std::optional<LevelTexts> &level,
                                   std::optional<std::string> LevelTexts::*text) {
    if (!level || !((*level).*text))
        return std::nullopt;
    return (*level).*text;
}

} // namespace

std::optional<MapInfo> ReadMapInfo(std::string_view bytes, MapParts parts) {
    MapBytesInMemory file(bytes);
    return ReadMapInfo(file, parts);
}

std::optional<MapInfo> ReadMapInfo(MapBytes &file, MapParts parts) {
    if (file.Size() > MapInfoLargestFile)
        return std::nullopt;
    const auto package = ReadTables(file);
    if (!package)
        return std::nullopt;
    const auto level = ReadLevelTexts(*package, "LevelInfo");
    const auto summary = ReadLevelTexts(*package, "LevelSummary");
    if (!level && !summary)
        return std::nullopt;
    MapInfo info;
    // The summary names a map without a title of its own "Untitled"; its LevelInfo has none.
    auto title = FirstOf(level, &LevelTexts::title);
    if (!title && !level)
        title = FirstOf(summary, &LevelTexts::title);
    if (title && !title->empty() && !(!level && *title == "Untitled"))
        info.title = title;
    info.author =
        FirstOf(level, &LevelTexts::author).value_or(FirstOf(summary, &LevelTexts::author).value_or(""));
    info.idealPlayerCount = FirstOf(level, &LevelTexts::idealPlayerCount)
                                .value_or(FirstOf(summary, &LevelTexts::idealPlayerCount).value_or(""));
    if (parts == MapParts::TextsAndScreenshot && level && level->screenshot != 0)
        info.screenshot = ReadPicture(*package, level->screenshot);
    return info;
}
