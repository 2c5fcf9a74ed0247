#include "ByteCursor.h"
#include "MapFileWriter.h"
#include "MapInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

TEST(ByteCursorTest, CompactNumbersInEveryLength) {
    struct Case {
        std::string bytes;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"\x05", 5},
        {"\x85", -5},
        {"\x7F\x01", 0x7F},                                     // 63 + 1 << 6
        {"\x40\x80\x01", 1 << 13},                              // three bytes
        {std::string("\x40\x80\x80\x01", 4), 1 << 20},          // four bytes
        {std::string("\x7F\xFF\xFF\xFF\x0F", 5), 0x7FFFFFFF},   // the fifth byte takes eight bits
        {std::string("\xC0\x80\x80\x80\x10", 5), INT32_MIN},    // the most negative number
        {std::string("\x40\x80\x80\x80\x20", 5), std::nullopt}, // 2^32: beyond 32 bits
        {"\x40", std::nullopt},                                 // the next byte is missing
        {"", std::nullopt},
    };
    for (const Case &c : cases) {
        ByteCursor cursor(c.bytes);
        EXPECT_EQ(cursor.Compact(), c.value) << testing::PrintToString(c.bytes);
    }
}

TEST(ByteCursorTest, ReadsNeverPassTheEnd) {
    const std::string bytes = "abcdef";
    const ByteCursor cursor(bytes);
    EXPECT_FALSE(cursor.At(4, 3));
    EXPECT_FALSE(cursor.At(7));
    EXPECT_FALSE(cursor.From(7));
    // An offset and a size that add up past 2^64 must not wrap around to a small number.
    EXPECT_FALSE(cursor.At(2, UINT64_MAX));
    ASSERT_TRUE(cursor.At(4, 2));
    EXPECT_EQ(cursor.At(4, 2)->Take(2), "ef");

    ByteCursor reader(bytes);
    EXPECT_FALSE(reader.U32().has_value() && reader.U32().has_value());
    EXPECT_EQ(reader.Remaining(), 2u) << "a failed read takes nothing";
    EXPECT_FALSE(reader.TakeZeroEnded());
}

MapPicture ExpectedPicture(const MapRecipe &recipe) {
    MapPicture picture;
    picture.width = recipe.width;
    picture.height = recipe.height;
    for (int i = 0; i < 256; ++i)
        picture.palette[static_cast<std::size_t>(i)] = PictureColour(recipe, i);
    for (int y = 0; y < recipe.height; ++y)
        for (int x = 0; x < recipe.width; ++x)
            picture.pixels.push_back(static_cast<std::uint8_t>(PicturePixel(recipe, x, y)));
    return picture;
}

// The layouts of versions 68 and 69 are those measured on real maps (booleans with their size
// byte, structs, arrays, names other than "None" first). The fixtures of versions 61 and 64 rest
// on public descriptions of the format only: no real map of those versions was at hand.
TEST(MapInfoTest, EveryKindOfMapGivesWhatItStates) {
    for (const NamedMapFile &fixture : MapFileFixtures()) {
        SCOPED_TRACE(fixture.name);
        const MapRecipe &recipe = fixture.recipe;
        const auto info = ReadMapInfo(MapFileBytes(recipe));
        ASSERT_TRUE(info);
        // A map without a title has none, though its summary says "Untitled".
        EXPECT_EQ(info->title, recipe.title);
        EXPECT_EQ(info->author, recipe.author);
        EXPECT_EQ(info->idealPlayerCount, recipe.idealPlayerCount);
        const bool inFile =
            recipe.screenshot != ScreenshotKind::None && recipe.screenshot != ScreenshotKind::Imported;
        ASSERT_EQ(info->screenshot.has_value(), inFile);
        if (inFile) {
            const MapPicture expected = ExpectedPicture(recipe);
            EXPECT_EQ(info->screenshot->width, expected.width);
            EXPECT_EQ(info->screenshot->height, expected.height);
            EXPECT_EQ(info->screenshot->pixels, expected.pixels);
            EXPECT_EQ(info->screenshot->palette, expected.palette);
        }
    }
}

// Where a stray zero read as a name index would land: "None" in about half of real maps,
// another name in the rest, here also names of the LevelInfo's own properties.
constexpr const char *FirstNames[] = {"None", "MyLevel", "bHighDetailMode", "Song", "Screenshot", "Title"};

void ExpectWhatItStates(const MapRecipe &recipe, const std::optional<MapInfo> &info) {
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, recipe.title);
    EXPECT_EQ(info->author, recipe.author);
    EXPECT_EQ(info->idealPlayerCount, recipe.idealPlayerCount);
    ASSERT_TRUE(info->screenshot);
    EXPECT_EQ(info->screenshot->pixels, ExpectedPicture(recipe).pixels);
    EXPECT_EQ(info->screenshot->palette, ExpectedPicture(recipe).palette);
}

// In every real map a boolean, with its size byte, stands between the texts and the screenshot.
// A reader that takes that byte for the next name index ends the list at a "None" first in the
// table (no picture), rejects the LevelInfo further on (no picture), or, with "Title" first,
// reads on out of step to a success without the map's title.
TEST(MapInfoTest, ABooleanBeforeTheScreenshotGivesTheScreenshot) {
    for (const int version : {68, 69}) {
        for (const LevelLayout layout : {LevelLayout::Common, LevelLayout::Fuller}) {
            for (const char *firstName : FirstNames) {
                SCOPED_TRACE(testing::Message() << "version " << version << ", layout "
                                                << static_cast<int>(layout) << ", first name " << firstName);
                MapRecipe recipe;
                recipe.version = version;
                recipe.layout = layout;
                recipe.firstName = firstName;
                ExpectWhatItStates(recipe, ReadMapInfo(MapFileBytes(recipe)));
            }
        }
    }
}

// A LevelInfo whose properties turn into what no tag can be, or into a field of the wrong kind,
// gives none of them: the texts come from the summary, and there is no picture.
TEST(MapInfoTest, AnObjectReadOutOfStepGivesNothingOfItsOwn) {
    for (const LevelFault fault :
         {LevelFault::NameOutsideTable, LevelFault::SizePastObject, LevelFault::StructNotNamed,
          LevelFault::UnknownType, LevelFault::BooleanWithSize, LevelFault::TitleOfWrongKind,
          LevelFault::ScreenshotOfWrongKind}) {
        for (const char *firstName : {"None", "MyLevel"}) {
            SCOPED_TRACE(testing::Message()
                         << "fault " << static_cast<int>(fault) << ", first name " << firstName);
            MapRecipe recipe;
            recipe.firstName = firstName;
            recipe.fault = fault;
            const auto info = ReadMapInfo(MapFileBytes(recipe));
            ASSERT_TRUE(info);
            EXPECT_EQ(info->title, recipe.title);
            EXPECT_EQ(info->author, recipe.author);
            EXPECT_FALSE(info->screenshot);
            recipe.summary = false;
            EXPECT_FALSE(ReadMapInfo(MapFileBytes(recipe)));
            // The same map without the fault, as a control.
            recipe.fault = LevelFault::None;
            ExpectWhatItStates(recipe, ReadMapInfo(MapFileBytes(recipe)));
        }
    }
}

// A boolean tag laid out as no real map has it, without its size byte, puts every byte after it
// out of step: whatever name comes first, each field is then either right or not given.
TEST(MapInfoTest, BytesOutOfStepGiveTheRightAnswerOrNone) {
    for (const bool summary : {true, false}) {
        for (const LevelLayout layout : {LevelLayout::Common, LevelLayout::Fuller}) {
            for (const char *firstName : FirstNames) {
                SCOPED_TRACE(testing::Message() << "summary " << summary << ", layout "
                                                << static_cast<int>(layout) << ", first name " << firstName);
                MapRecipe recipe;
                recipe.summary = summary;
                recipe.layout = layout;
                recipe.firstName = firstName;
                recipe.fault = LevelFault::NoBooleanSize;
                const auto info = ReadMapInfo(MapFileBytes(recipe));
                if (!info)
                    continue;
                if (info->title)
                    EXPECT_EQ(info->title, recipe.title);
                if (!info->author.empty())
                    EXPECT_EQ(info->author, recipe.author);
                if (!info->idealPlayerCount.empty())
                    EXPECT_EQ(info->idealPlayerCount, recipe.idealPlayerCount);
                if (info->screenshot)
                    EXPECT_EQ(info->screenshot->pixels, ExpectedPicture(recipe).pixels);
            }
        }
    }
}

// Counts what the reader asks for.
class CountedBytes final : public MapBytes {
  public:
    explicit CountedBytes(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.Size(); }
    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t size) override {
        read += size;
        return bytes_.Read(offset, size);
    }
    std::uint64_t read = 0;

  private:
    MapBytesInMemory bytes_;
};

TEST(MapInfoTest, OnlyThePartsItNeedsAreRead) {
    MapRecipe big;
    big.width = big.height = 256;
    big.geometryBytes = 3 * 1024 * 1024;
    const std::string bytes = MapFileBytes(big);
    CountedBytes file(bytes);
    const auto info = ReadMapInfo(file);
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->screenshot);
    EXPECT_LT(file.read, bytes.size() / 10);
}

// A list's reading takes the texts alone; the screenshot's 256 x 256 pixels are left unread.
TEST(MapInfoTest, TheTextsAloneAreReadWithoutTheScreenshot) {
    MapRecipe recipe;
    recipe.width = recipe.height = 256;
    recipe.title = "Fixture Fortress";
    recipe.author = "Somebody";
    recipe.idealPlayerCount = "4-8";
    const std::string bytes = MapFileBytes(recipe);
    CountedBytes whole(bytes), texts(bytes);
    const auto withPicture = ReadMapInfo(whole, MapParts::TextsAndScreenshot);
    const auto textsOnly = ReadMapInfo(texts, MapParts::Texts);
    ASSERT_TRUE(withPicture && textsOnly);
    ASSERT_TRUE(withPicture->screenshot);
    EXPECT_FALSE(textsOnly->screenshot);
    EXPECT_EQ(textsOnly->title, std::optional<std::string>("Fixture Fortress"));
    EXPECT_EQ(textsOnly->author, "Somebody");
    EXPECT_EQ(textsOnly->idealPlayerCount, "4-8");
    EXPECT_GE(whole.read - texts.read, 256u * 256u);
}

// A table larger than the first look at it is read again whole.
TEST(MapInfoTest, ANameTableOfManyLongNamesIsReadWhole) {
    MapRecipe named;
    named.otherNames = 5000;
    const std::string bytes = MapFileBytes(named);
    ASSERT_GT(bytes.size(), 3u * 64 * 1024);
    const auto info = ReadMapInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, named.title);
    EXPECT_TRUE(info->screenshot);
}

TEST(MapInfoTest, TextsStayLatin1Bytes) {
    MapRecipe recipe;
    recipe.author = "J\xFCrgen";
    const auto info = ReadMapInfo(MapFileBytes(recipe));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->author, "J\xFCrgen");
}

TEST(MapInfoTest, NoPackageGivesNoInformation) {
    MapRecipe later;
    later.version = 70;
    MapRecipe earlier;
    earlier.version = 60;
    std::string wrongTag = MapFileBytes(MapRecipe{});
    wrongTag[0] = 'X';
    for (const std::string &bytes : {std::string(), std::string("not a map at all"), MapFileBytes(later),
                                     MapFileBytes(earlier), wrongTag})
        EXPECT_FALSE(ReadMapInfo(bytes)) << bytes.size();
}

// The header's six table fields, from byte 12 on: name, export and import counts and offsets.
void SetHeaderField(std::string &bytes, int field, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(12 + field * 4 + i)] = static_cast<char>(value >> (8 * i));
}

TEST(MapInfoTest, CountsAndOffsetsBeyondTheFileAreRefused) {
    const std::string good = MapFileBytes(MapRecipe{});
    for (int field = 0; field < 6; ++field) {
        for (const std::uint32_t value :
             {0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu, static_cast<std::uint32_t>(good.size())}) {
            std::string bytes = good;
            SetHeaderField(bytes, field, value);
            EXPECT_FALSE(ReadMapInfo(bytes)) << "field " << field << " = " << value;
        }
    }
}

TEST(MapInfoTest, AScreenshotThatIsNoPictureIsLeftOut) {
    MapRecipe big;
    big.width = 4096;
    big.height = 1;
    const auto info = ReadMapInfo(MapFileBytes(big));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->title, big.title);
    EXPECT_FALSE(info->screenshot);
}

// Every way a copy can be cut short or have a byte changed: no crash, no hang, and a cut copy,
// whose tables are at the end, gives nothing. The sanitizers of the native build catch any read
// past the bytes.
TEST(MapInfoTest, DamagedCopiesOfEveryKindAreSafe) {
    for (const NamedMapFile &fixture : MapFileFixtures()) {
        SCOPED_TRACE(fixture.name);
        const std::string good = MapFileBytes(fixture.recipe);
        for (std::size_t length = 0; length < good.size(); length += 1 + length / 64)
            EXPECT_FALSE(ReadMapInfo(std::string_view(good).substr(0, length))) << length;
        for (std::size_t at = 0; at < good.size(); ++at) {
            for (const char value : {'\x00', '\x7F', '\x80', '\xFF'}) {
                std::string bytes = good;
                bytes[at] = value;
                (void)ReadMapInfo(bytes);
            }
        }
    }
}

// Inputs the fuzzer once found trouble in; the folder's README is none of them. While the folder
// holds none, the test says so rather than pass.
TEST(MapInfoTest, FilesFoundByFuzzingAreSafe) {
    int found = 0;
    for (const auto &entry : std::filesystem::directory_iterator(VARNOCK_FUZZ_FINDINGS)) {
        const std::string name = entry.path().filename().string();
        if (name == "README.md")
            continue;
        std::ifstream file(entry.path(), std::ios::binary);
        ASSERT_TRUE(file) << entry.path();
        const std::string bytes{std::istreambuf_iterator<char>(file), {}};
        (void)ReadMapInfo(bytes);
        ++found;
    }
    if (found == 0)
        GTEST_SKIP() << "tests/fuzz/findings holds no input found by fuzzing yet";
}

} // namespace
