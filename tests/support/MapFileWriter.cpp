#include "MapFileWriter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t HasStack = 0x02000000;
constexpr std::uint32_t ObjectFlags = 0x00070004; // loaded for client, server and editor; public

class Writer {
  public:
    std::string bytes;

    void U8(unsigned value) { bytes += static_cast<char>(value & 0xFF); }
    void U16(unsigned value) {
        U8(value);
        U8(value >> 8);
    }
    void U32(std::uint32_t value) {
        U16(value & 0xFFFF);
        U16(value >> 16);
    }
    void Compact(std::int32_t value) {
        std::uint32_t magnitude = value < 0 ? static_cast<std::uint32_t>(-static_cast<std::int64_t>(value))
                                            : static_cast<std::uint32_t>(value);
        unsigned first = (value < 0 ? 0x80 : 0) | (magnitude & 0x3F);
        magnitude >>= 6;
        U8(first | (magnitude ? 0x40 : 0));
        for (int i = 0; magnitude && i < 4; ++i) {
            const unsigned part = i == 3 ? magnitude & 0xFF : magnitude & 0x7F;
            magnitude >>= i == 3 ? 8 : 7;
            U8(part | (magnitude && i < 3 ? 0x80 : 0));
        }
    }
    void Text(const std::string &text) { bytes += text; }
};

struct Import {
    int classPackage, className;
    std::int32_t outer;
    int name;
};
struct Export {
    std::int32_t classRef;
    std::int32_t outer;
    int name;
    std::uint32_t flags;
    std::string data;
};

class Package {
  public:
    explicit Package(const MapRecipe &recipe) : spec_(recipe) {}

    int Name(const std::string &name) {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name)
                return static_cast<int>(i);
        names_.push_back(name);
        return static_cast<int>(names_.size() - 1);
    }
    std::int32_t AddImport(const std::string &classPackage, const std::string &className, std::int32_t outer,
                           const std::string &name) {
        imports_.push_back({Name(classPackage), Name(className), outer, Name(name)});
        return -static_cast<std::int32_t>(imports_.size());
    }
    std::int32_t AddExport(std::int32_t classRef, std::int32_t outer, const std::string &name,
                           std::uint32_t flags) {
        exports_.push_back({classRef, outer, Name(name), flags, {}});
        return static_cast<std::int32_t>(exports_.size());
    }
    std::string &Data(std::int32_t reference) {
        return exports_[static_cast<std::size_t>(reference - 1)].data;
    }
    int Version() const { return spec_.version; }

    // The offset in the file at which an object's data will start, for the mips' end offsets.
    std::size_t DataStart(std::int32_t reference) const {
        std::size_t offset = HeaderSize();
        for (std::int32_t i = 1; i < reference; ++i)
            offset += exports_[static_cast<std::size_t>(i - 1)].data.size();
        return offset;
    }

    std::string Bytes() {
        Writer data;
        std::vector<std::size_t> offsets;
        for (const Export &object : exports_) {
            offsets.push_back(HeaderSize() + data.bytes.size());
            data.Text(object.data);
        }
        const std::size_t namesAt = HeaderSize() + data.bytes.size();
        for (const std::string &name : names_) {
            if (spec_.version >= 64) {
                data.Compact(static_cast<std::int32_t>(name.size() + 1));
                data.Text(name);
                data.U8(0);
            } else {
                data.Text(name);
                data.U8(0);
            }
            data.U32(0x00070010);
        }
        const std::size_t importsAt = HeaderSize() + data.bytes.size();
        for (const Import &entry : imports_) {
            data.Compact(entry.classPackage);
            data.Compact(entry.className);
            data.U32(static_cast<std::uint32_t>(entry.outer));
            data.Compact(entry.name);
        }
        const std::size_t exportsAt = HeaderSize() + data.bytes.size();
        for (std::size_t i = 0; i < exports_.size(); ++i) {
            const Export &entry = exports_[i];
            data.Compact(entry.classRef);
            data.Compact(0);
            data.U32(static_cast<std::uint32_t>(entry.outer));
            data.Compact(entry.name);
            data.U32(entry.flags);
            data.Compact(static_cast<std::int32_t>(entry.data.size()));
            if (!entry.data.empty())
                data.Compact(static_cast<std::int32_t>(offsets[i]));
        }

        Writer header;
        header.U32(0x9E2A83C1);
        header.U16(static_cast<unsigned>(spec_.version));
        header.U16(0);
        header.U32(0x00000001);
        for (const auto &[count, offset] :
             {std::pair{names_.size(), namesAt}, std::pair{exports_.size(), exportsAt},
              std::pair{imports_.size(), importsAt}}) {
            header.U32(static_cast<std::uint32_t>(count));
            header.U32(static_cast<std::uint32_t>(offset));
        }
        if (spec_.version < 68) {
            header.U32(0);
            header.U32(0);
        } else {
            header.Text(std::string(16, '\x5A'));
            header.U32(1);
            header.U32(static_cast<std::uint32_t>(exports_.size()));
            header.U32(static_cast<std::uint32_t>(names_.size()));
        }
        return header.bytes + data.bytes;
    }

  private:
    std::size_t HeaderSize() const { return spec_.version < 68 ? 44 : 64; }

    const MapRecipe &spec_;
    std::vector<std::string> names_{spec_.firstName};
    std::vector<Import> imports_;
    std::vector<Export> exports_;
};

// Tagged properties, ended by "None".
class Properties {
  public:
    explicit Properties(Package &package) : package_(package) {}

    void Text(const std::string &name, const std::string &text) {
        Writer value;
        // Dynamic strings came with the version the game shipped with; before it, fixed ones.
        if (package_.Version() >= 68) {
            value.Compact(static_cast<std::int32_t>(text.size() + 1));
            value.Text(text);
            value.U8(0);
            Add(name, 13, value.bytes);
        } else {
            value.Text(text);
            value.U8(0);
            Add(name, 7, value.bytes);
        }
    }
    void Int(const std::string &name, std::int32_t number, unsigned arrayIndex = 0) {
        Add(name, 2, Int32(number), arrayIndex);
    }
    void Float(const std::string &name, float number) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        Add(name, 4, Int32(static_cast<std::int32_t>(bits)));
    }
    void Byte(const std::string &name, unsigned number) {
        Add(name, 1, std::string(1, static_cast<char>(number)));
    }
    void Object(const std::string &name, std::int32_t reference) {
        Writer value;
        value.Compact(reference);
        Add(name, 5, value.bytes);
    }
    void Name(const std::string &name, const std::string &value) {
        Writer index;
        index.Compact(package_.Name(value));
        Add(name, 6, index.bytes);
    }
    // As the game writes it: the value in the tag's top bit, and the size, none, in a byte of its
    // own as for any tag of size code 5. Without it, the tag is as no real map has it.
    void Bool(const std::string &name, bool on, bool sizeByte = true) {
        out_.Compact(package_.Name(name));
        out_.U8(3 | 5 << 4 | (on ? 0x80 : 0));
        if (sizeByte)
            out_.U8(0);
    }
    // Binary, as the game saves a struct within a tag.
    void Struct(const std::string &name, const std::string &structName, const std::string &value) {
        Add(name, 10, value, 0, structName);
    }
    // A tag of the given name and info byte followed by `rest` as it is: a damaged one.
    void Raw(std::int32_t nameIndex, unsigned info, const std::string &rest) {
        out_.Compact(nameIndex);
        out_.U8(info);
        out_.Text(rest);
    }
    std::string End() {
        out_.Compact(package_.Name("None"));
        return out_.bytes;
    }

    static std::string Int32(std::int32_t number) {
        Writer value;
        value.U32(static_cast<std::uint32_t>(number));
        return value.bytes;
    }

  private:
    void Add(const std::string &name, unsigned type, const std::string &value, unsigned arrayIndex = 0,
             const std::string &structName = "") {
        out_.Compact(package_.Name(name));
        const std::size_t size = value.size();
        const unsigned code = size == 1    ? 0
                              : size == 2  ? 1
                              : size == 4  ? 2
                              : size == 12 ? 3
                              : size == 16 ? 4
                              : size < 256 ? 5
                                           : 6;
        out_.U8(type | code << 4 | (arrayIndex ? 0x80 : 0));
        if (!structName.empty())
            out_.Compact(package_.Name(structName));
        if (code == 5)
            out_.U8(static_cast<unsigned>(size));
        else if (code == 6)
            out_.U16(static_cast<unsigned>(size));
        if (arrayIndex >= 128) {
            out_.U8(0x80 | arrayIndex >> 8);
            out_.U8(arrayIndex);
        } else if (arrayIndex) {
            out_.U8(arrayIndex);
        }
        out_.Text(value);
    }

    Package &package_;
    Writer out_;
};

// An actor saved with its script state: no state node, so no code offset.
std::string StateFrame() {
    Writer frame;
    frame.Compact(0);
    frame.Compact(0);
    frame.Text(std::string(8, '\0'));
    frame.U32(0);
    return frame.bytes;
}

std::string Mip(std::size_t start, int width, int height, const std::string &pixels, int version) {
    Writer mip;
    Writer size;
    size.Compact(static_cast<std::int32_t>(pixels.size()));
    // Where the data ends, which lets the game skip it without reading it.
    if (version >= 63)
        mip.U32(static_cast<std::uint32_t>(start + 4 + size.bytes.size() + pixels.size()));
    mip.Text(size.bytes);
    mip.Text(pixels);
    mip.U32(static_cast<std::uint32_t>(width));
    mip.U32(static_cast<std::uint32_t>(height));
    int bits = 0;
    while ((1 << bits) < width)
        ++bits;
    mip.U8(static_cast<unsigned>(bits));
    bits = 0;
    while ((1 << bits) < height)
        ++bits;
    mip.U8(static_cast<unsigned>(bits));
    return mip.bytes;
}

void AddScreenshot(Package &package, const MapRecipe &recipe, std::int32_t textureRef,
                   std::int32_t paletteClass) {
    const std::int32_t palette =
        package.AddExport(paletteClass, 0, "Palette" + std::to_string(recipe.tint), ObjectFlags);
    Writer colours;
    colours.Text(Properties(package).End());
    colours.Compact(256);
    for (int i = 0; i < 256; ++i) {
        const unsigned colour = PictureColour(recipe, i);
        colours.U8(colour >> 16);
        colours.U8(colour >> 8);
        colours.U8(colour);
        colours.U8(0xFF);
    }
    package.Data(palette) = colours.bytes;

    Properties properties(package);
    properties.Int("USize", recipe.width);
    properties.Int("VSize", recipe.height);
    properties.Object("Palette", palette);
    properties.Byte("Format", 0);
    std::string texture = properties.End();
    std::string full, half;
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x)
            full += static_cast<char>(PicturePixel(recipe, x, y));
    for (int y = 0; y < recipe.height / 2; ++y)
        for (int x = 0; x < recipe.width / 2; ++x)
            half += static_cast<char>(PicturePixel(recipe, x * 2, y * 2));
    Writer mips;
    mips.Compact(half.empty() ? 1 : 2);
    texture += mips.bytes;
    // The data's place in the file is known only once the objects before it are written.
    const std::size_t start = package.DataStart(textureRef) + texture.size();
    texture += Mip(start, recipe.width, recipe.height, full, recipe.version);
    if (!half.empty())
        texture += Mip(start + texture.size(), recipe.width / 2, recipe.height / 2, half, recipe.version);
    package.Data(textureRef) = texture;
}

} // namespace

int PicturePixel(const MapRecipe &recipe, int x, int y) {
    // A sky over a chequered floor, with the horizon at two thirds of the height.
    const int horizon = recipe.height * 2 / 3;
    if (y < horizon)
        return y * 127 / (horizon > 1 ? horizon - 1 : 1);
    const int square = recipe.width / 8 > 0 ? recipe.width / 8 : 1;
    return 128 + ((x / square + y / square) % 2) * 64 + (y - horizon) * 63 / (recipe.height - horizon);
}

unsigned PictureColour(const MapRecipe &recipe, int index) {
    const unsigned tint = static_cast<unsigned>(recipe.tint * 53 % 256);
    if (index < 128)
        return static_cast<unsigned>(index) << 16 | static_cast<unsigned>(64 + index) << 8 | 255u;
    const unsigned shade = static_cast<unsigned>(index - 128) * 2;
    return (shade ^ tint) << 16 | (shade / 2) << 8 | (255 - shade) / 3;
}

std::string HostileHeaderBytes() {
    constexpr std::uint32_t HeaderSize = 36;
    Writer header;
    header.U32(0x9E2A83C1);
    header.U16(69);
    header.U16(0);
    header.U32(0x00000001);
    for (const std::uint32_t count : {1u, 0u, 0u}) { // names, exports, imports
        header.U32(count);
        header.U32(HeaderSize);
    }
    return header.bytes + std::string("\x7F\xFF\xFF\xFF\x07", 5);
}

std::string MapFileBytes(const MapRecipe &recipe) {
    Package package(recipe);
    for (std::size_t i = 0; i < recipe.otherNames; ++i)
        package.Name("SomeActorOrTextureOfTheLevelNumber" + std::to_string(i));
    const std::int32_t core = package.AddImport("Core", "Package", 0, "Core");
    const std::int32_t engine = package.AddImport("Core", "Package", 0, "Engine");
    const std::int32_t levelInfoClass = package.AddImport("Core", "Class", engine, "LevelInfo");
    const std::int32_t summaryClass = package.AddImport("Core", "Class", engine, "LevelSummary");
    const std::int32_t textureClass = package.AddImport("Core", "Class", engine, "Texture");
    const std::int32_t paletteClass = package.AddImport("Core", "Class", engine, "Palette");
    const std::int32_t packageClass = package.AddImport("Core", "Class", core, "Package");
    const std::int32_t modelClass = package.AddImport("Core", "Class", engine, "Model");
    const std::int32_t pathNodeClass = package.AddImport("Core", "Class", engine, "PathNode");
    const std::int32_t music = package.AddImport("Core", "Package", 0, "Lament");
    const std::int32_t song = package.AddImport("Engine", "Music", music, "Lament");
    const std::int32_t botpack = package.AddImport("Core", "Package", 0, "Botpack");
    const std::int32_t gameType = package.AddImport("Core", "Class", botpack, "CTFGame");

    if (recipe.geometryBytes) {
        const std::int32_t model = package.AddExport(modelClass, 0, "Model0", ObjectFlags);
        package.Data(model) = Properties(package).End() + std::string(recipe.geometryBytes, '\x3C');
    }
    std::int32_t screenshot = 0;
    switch (recipe.screenshot) {
    case ScreenshotKind::None:
        break;
    case ScreenshotKind::Named:
        screenshot = package.AddExport(textureClass, 0, "Screenshot", ObjectFlags);
        break;
    case ScreenshotKind::Renamed:
        screenshot = package.AddExport(textureClass, 0, "SHOT15", ObjectFlags);
        break;
    case ScreenshotKind::InGroup: {
        const std::int32_t group = package.AddExport(packageClass, 0, recipe.screenshotGroup, ObjectFlags);
        package.Data(group) = Properties(package).End();
        screenshot = package.AddExport(textureClass, group, "Screenshot", ObjectFlags);
        break;
    }
    case ScreenshotKind::Imported: {
        const std::int32_t other = package.AddImport("Core", "Package", 0, "SharedShots");
        screenshot = package.AddImport("Engine", "Texture", other, "Screenshot");
        break;
    }
    }
    if (screenshot > 0)
        AddScreenshot(package, recipe, screenshot, paletteClass);

    std::int32_t summary = 0;
    if (recipe.summary) {
        summary = package.AddExport(summaryClass, 0, "LevelSummary", ObjectFlags);
        Properties properties(package);
        properties.Text("Title", recipe.title.value_or("Untitled"));
        properties.Text("Author", recipe.author);
        properties.Text("IdealPlayerCount", recipe.idealPlayerCount);
        package.Data(summary) = properties.End();
    }

    const std::int32_t pathNode = package.AddExport(pathNodeClass, 0, "PathNode0", ObjectFlags | HasStack);
    const std::int32_t level = package.AddExport(levelInfoClass, 0, "LevelInfo0", ObjectFlags | HasStack);
    {
        Properties properties(package);
        properties.Struct("Location", "Vector", std::string(12, '\0'));
        package.Data(pathNode) = StateFrame() + properties.End();
    }
    const bool fuller = recipe.layout == LevelLayout::Fuller;
    Properties properties(package);
    properties.Float("TimeSeconds", 1234.5f);
    if (recipe.title) {
        properties.Text("Title", *recipe.title);
        properties.Text("Author", recipe.author);
        properties.Text("IdealPlayerCount", recipe.idealPlayerCount);
        if (fuller) {
            properties.Int("RecommendedEnemies", 3);
            properties.Int("RecommendedTeammates", 2);
            properties.Text("LevelEnterText", "Entering the level");
        }
    }
    if (summary)
        properties.Object("Summary", summary);
    if (recipe.title) {
        properties.Bool("bHighDetailMode", false, recipe.fault != LevelFault::NoBooleanSize);
        properties.Object("Song", song);
        if (fuller)
            properties.Object("DefaultGameType", gameType);
    }
    if (recipe.fault == LevelFault::ScreenshotOfWrongKind)
        properties.Int("Screenshot", 1);
    if (screenshot)
        properties.Object("Screenshot", screenshot);
    if (fuller)
        properties.Float("Brightness", 1.5f);
    properties.Object("NavigationPointList", pathNode);

    constexpr std::int32_t NoName = 1 << 24;
    switch (recipe.fault) {
    case LevelFault::None:
    case LevelFault::ScreenshotOfWrongKind:
    case LevelFault::NoBooleanSize:
        break;
    case LevelFault::NameOutsideTable:
        properties.Raw(NoName, 2 | 2 << 4, Properties::Int32(1));
        break;
    case LevelFault::SizePastObject:
        properties.Raw(package.Name("LevelEnterText"), 13 | 6 << 4, "\xFF\xFF\x05Hello");
        break;
    case LevelFault::StructNotNamed: {
        Writer rest;
        rest.Compact(NoName);
        rest.U8(12);
        rest.Text(std::string(12, '\0'));
        properties.Raw(package.Name("Rotation"), 10 | 5 << 4, rest.bytes);
        break;
    }
    case LevelFault::UnknownType:
        properties.Raw(package.Name("Brightness"), 14 | 2 << 4, Properties::Int32(1));
        break;
    case LevelFault::BooleanWithSize:
        properties.Raw(package.Name("bLonePlayer"), 0x80 | 3 | 5 << 4, "\x04" + Properties::Int32(1));
        break;
    case LevelFault::TitleOfWrongKind:
        properties.Int("Title", 1);
        break;
    }

    // Bots' skills: an array whose elements after the first carry their index.
    for (unsigned i = 0; i < 3; ++i)
        properties.Int("AIProfile", static_cast<std::int32_t>(10 + i), i);
    // The zone the level sits in, itself: its reference, leaf and zone number.
    Writer region;
    region.Compact(level);
    region.U32(0xFFFFFFFF);
    region.U8(0);
    properties.Struct("Region", "PointRegion", region.bytes);
    if (fuller) {
        properties.Struct("Location", "Vector", std::string(12, '\0'));
        Writer rotation;
        for (const std::uint32_t angle : {0u, 16384u, 0u})
            rotation.U32(angle);
        properties.Struct("Rotation", "Rotator", rotation.bytes);
    }
    properties.Name("Tag", "LevelInfo");
    package.Data(level) = StateFrame() + properties.End();
    return package.Bytes();
}

std::vector<NamedMapFile> MapFileFixtures() {
    std::vector<NamedMapFile> fixtures;
    for (const int version : {68, 69}) {
        const std::string suffix = "-v" + std::to_string(version);
        MapRecipe recipe;
        recipe.version = version;
        fixtures.push_back({"Common" + suffix, recipe});
        recipe.firstName = "MyLevel";
        fixtures.push_back({"OtherFirstName" + suffix, recipe});
        recipe.firstName = "None";
        recipe.layout = LevelLayout::Fuller;
        fixtures.push_back({"Fuller" + suffix, recipe});
        recipe.layout = LevelLayout::Common;
        recipe.summary = false;
        fixtures.push_back({"NoSummary" + suffix, recipe});
        recipe.summary = true;
        recipe.screenshot = ScreenshotKind::Renamed;
        fixtures.push_back({"Renamed" + suffix, recipe});
        recipe.screenshot = ScreenshotKind::InGroup;
        for (const char *group : {"Screenshot", "NoGroup", "utx"}) {
            recipe.screenshotGroup = group;
            fixtures.push_back({std::string("InGroup") + group + suffix, recipe});
        }
        recipe.screenshot = ScreenshotKind::Imported;
        fixtures.push_back({"Imported" + suffix, recipe});
        recipe.screenshot = ScreenshotKind::None;
        recipe.title.reset();
        fixtures.push_back({"Untitled" + suffix, recipe});
    }
    // No real map of these versions was at hand: these rest on public descriptions only.
    for (const int version : {61, 64}) {
        MapRecipe recipe;
        recipe.version = version;
        fixtures.push_back({"Common-v" + std::to_string(version), recipe});
    }
    MapRecipe latin;
    latin.author = "J\xFCrgen M\xE9nard";
    latin.title = "Caf\xE9 \xC6ther";
    latin.idealPlayerCount = "4 to 6";
    fixtures.push_back({"Latin1", latin});
    MapRecipe odd;
    odd.idealPlayerCount = "2 - 4";
    odd.width = 64;
    odd.height = 48;
    fixtures.push_back({"OddCount", odd});
    odd.idealPlayerCount = "Lots of players";
    odd.screenshot = ScreenshotKind::None;
    fixtures.push_back({"TextCount", odd});
    return fixtures;
}
