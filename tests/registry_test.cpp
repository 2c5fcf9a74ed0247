/*
 * Tests the registry helpers. They check exact-case root names, splitting a path at its first
 * backslash, the message box shown for a malformed path, reading and writing string values in a
 * scratch key under HKEY_CURRENT_USER, converting text to a 32-bit number, and finding the game
 * folder in the 32-bit registry view. RegistryTest deletes the scratch key before and after each
 * test, so every case starts without it. MessageBoxWatcher records the boxes a call shows, so the
 * tests can check their title, text, icon and buttons.
 */
#include "General.h"
#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"
#include "Registry.h"
#include "TestSupport.h"
#include "mdlTesk.h"

#include <gtest/gtest.h>

namespace {

// TestPath names the same key in the full-path form that GetValue, SetValue and CreateKey take.
constexpr char TestKey[] = "Software\\VarnockTest";
const std::string TestPath = std::string("HKEY_CURRENT_USER\\") + TestKey;

class RegistryTest : public ::testing::Test {
  protected:
    // Deleting in SetUp as well clears anything a crashed earlier run left behind.
    void SetUp() override { DeleteRegKey(HKEY_CURRENT_USER, TestKey); }
    void TearDown() override { DeleteRegKey(HKEY_CURRENT_USER, TestKey); }
};

TEST(GetRootKey, KnowsThePredefinedNamesExactly) {
    EXPECT_EQ(GetRootKey("HKEY_CLASSES_ROOT"), HKEY_CLASSES_ROOT);
    EXPECT_EQ(GetRootKey("HKEY_CURRENT_USER"), HKEY_CURRENT_USER);
    EXPECT_EQ(GetRootKey("HKEY_LOCAL_MACHINE"), HKEY_LOCAL_MACHINE);
    EXPECT_EQ(GetRootKey("HKEY_USERS"), HKEY_USERS);
    EXPECT_EQ(GetRootKey("HKEY_PERFORMANCE_DATA"), HKEY_PERFORMANCE_DATA);
    EXPECT_EQ(GetRootKey("HKEY_CURRENT_CONFIG"), HKEY_CURRENT_CONFIG);
    EXPECT_EQ(GetRootKey("HKEY_DYN_DATA"), HKEY_DYN_DATA);
    // Matching is exact: a different case or a short form such as "HKCU" gives no root.
    EXPECT_EQ(GetRootKey("HKEY_Current_User"), nullptr);
    EXPECT_EQ(GetRootKey("HKCU"), nullptr);
}

TEST(ParseKeyPath, SplitsAtTheFirstBackslash) {
    const KeyPath parsed =
        ParseKeyPath("HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament");
    EXPECT_EQ(parsed.root, HKEY_LOCAL_MACHINE);
    EXPECT_EQ(parsed.subkey, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament");
    const KeyPath rootOnly = ParseKeyPath("HKEY_CURRENT_USER");
    EXPECT_EQ(rootOnly.root, HKEY_CURRENT_USER);
    // A bare root gives an empty subkey, which PathWithoutSubkeyReadsUnderTheRootItself relies on
    // to read values at the root.
    EXPECT_EQ(rootOnly.subkey, "");
}

TEST(ParseKeyPath, MalformedPathsShowTheFormatMessageAndGiveNoRoot) {
    // A lowercase root, a trailing backslash, a partial root name and an empty path are each
    // rejected with one box that quotes the path.
    for (const std::string path :
         {"hkey_current_user\\Software", "HKEY_CURRENT_USER\\Software\\", "HKEY", ""}) {
        MessageBoxWatcher watcher;
        EXPECT_EQ(ParseKeyPath(path).root, nullptr) << path;
        const auto boxes = watcher.WaitFor(1);
        ASSERT_EQ(boxes.size(), 1u) << path;
        EXPECT_EQ(boxes[0].title, "VARNOCK");
        EXPECT_EQ(boxes[0].text, "Incorrect Format:\n\n" + path);
        EXPECT_FALSE(boxes[0].hasIcon);
        EXPECT_EQ(boxes[0].buttons, std::vector<std::string>{"OK"});
    }
}

TEST(ParseKeyPath, RootDifferingOnlyInCaseGivesNoRootAndNoMessage) {
    MessageBoxWatcher watcher;
    // Unlike the lowercase root above, this mixed-case root shows no box, and GetValue returns ""
    // instead of "Error". PumpMessages(200) leaves time for a box to appear before the check that
    // none was seen.
    EXPECT_EQ(GetValue("HKEY_Current_User\\Software", "x"), "");
    PumpMessages(200);
    EXPECT_TRUE(watcher.Seen().empty());
}

TEST_F(RegistryTest, GetValueReadsStoredTexts) {
    struct Case {
        const char *name;
        std::string stored;
        std::string expected;
    };
    // Leading spaces are dropped but trailing ones kept. 254 characters is the longest text read
    // back, while 255 gives "Error", the same result as a missing value or key.
    const Case cases[] = {
        {"plain", "C:\\UnrealTournament", "C:\\UnrealTournament"},
        {"spaces", "  lead and trail  ", "lead and trail  "},
        {"empty", "", ""},
        {"longest", std::string(254, 'x'), std::string(254, 'x')},
        {"too long", std::string(255, 'x'), "Error"},
    };
    // Every value is written before any is read.
    for (const auto &c : cases)
        SetRegString(HKEY_CURRENT_USER, TestKey, c.name, c.stored);
    for (const auto &c : cases)
        EXPECT_EQ(GetValue(TestPath, c.name), c.expected) << c.name;
    EXPECT_EQ(GetValue(TestPath, "missing"), "Error");
    EXPECT_EQ(GetValue(TestPath + "\\Missing", "plain"), "Error");
}

TEST_F(RegistryTest, PathWithoutSubkeyReadsUnderTheRootItself) {
    SetRegString(HKEY_CURRENT_USER, "", "VarnockRootValue", "at the root");
    EXPECT_EQ(GetValue("HKEY_CURRENT_USER", "VarnockRootValue"), "at the root");
    // The value sits at the root of HKEY_CURRENT_USER, outside TestKey, so TearDown would not
    // remove it and it is deleted here.
    RegDeleteKeyValueA(HKEY_CURRENT_USER, nullptr, "VarnockRootValue");
}

TEST_F(RegistryTest, SetValueWritesOnlyIntoAnExistingKey) {
    // SetValue creates nothing. This write leaves even the middle key "Deep" absent, while
    // CreateKey builds the whole nested path.
    SetValue(TestPath + "\\Deep\\Er", "Name", "first");
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, std::string(TestKey) + "\\Deep"));
    CreateKey(TestPath + "\\Deep\\Er");
    SetValue(TestPath + "\\Deep\\Er", "Name", "second");
    EXPECT_EQ(GetValue(TestPath + "\\Deep\\Er", "Name"), "second");
    CreateKey(TestPath + "\\Deep\\Er");
    EXPECT_EQ(GetValue(TestPath + "\\Deep\\Er", "Name"), "second") << "an existing key stays as it was";
}

TEST_F(RegistryTest, TextsRoundTripUpTo254Characters) {
    CreateKey(TestPath);
    for (const std::string &text :
         {std::string("1200"), std::string("-15"), std::string("trailing  "), std::string(254, 'y')}) {
        SetValue(TestPath, "Value", text);
        EXPECT_EQ(GetValue(TestPath, "Value"), text);
    }
}

TEST_F(RegistryTest, ValuesOfOtherTypesAreReadAsText) {
    const char expandable[] = "%SystemDrive%\\UT";
    // Values of other types come back as their raw bytes. REG_EXPAND_SZ is not expanded. The DWORD
    // 5 is stored as 05 00 00 00 and reads back as the single character 0x05, because the text
    // ends at the first zero byte.
    SetRegValue(HKEY_CURRENT_USER, TestKey, "Expand", REG_EXPAND_SZ, expandable, sizeof expandable);
    EXPECT_EQ(GetValue(TestPath, "Expand"), expandable);
    const DWORD number = 5;
    SetRegValue(HKEY_CURRENT_USER, TestKey, "Number", REG_DWORD, &number, sizeof number);
    EXPECT_EQ(GetValue(TestPath, "Number"), "\x05");
}

TEST(ConvertToLong, TakesDecimalNumbersRoundingHalvesToEven) {
    struct Case {
        const char *text;
        bool ok;
        int32_t value;
    };
    // Halves round to even: 12.5→12, 13.5→14, -0.5→0, -1.5→-2. The full int32 range is taken, but
    // 2147483648 is refused. An exponent and surrounding spaces are accepted, while hex, "inf" and
    // trailing letters are not.
    const Case cases[] = {
        {"1200", true, 1200},
        {"-15", true, -15},
        {"12.5", true, 12},
        {"13.5", true, 14},
        {"-0.5", true, 0},
        {"-1.5", true, -2},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0},
        {"1e3", true, 1000},
        {" 42 ", true, 42},
        {"", false, 0},
        {"Error", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"12abc", false, 0},
    };
    for (const auto &c : cases) {
        // The -777 sentinel shows that a failed conversion leaves result untouched.
        int32_t result = -777;
        EXPECT_EQ(ConvertToLong(c.text, result), c.ok) << c.text;
        EXPECT_EQ(result, c.ok ? c.value : -777) << c.text;
    }
}

// The game's installer is a 32-bit program: on 64-bit Windows its key lands in the registry's
// 32-bit view, which a 64-bit program does not see unless it asks. Another folder stands in
// the 64-bit view, where such a program looks by default. (A 32-bit prefix has one view only;
// there the folder written last is the game's.)
class GameRegistryViewTest : public MainWindowTest {
  protected:
    void TearDown() override {
        MainWindowTest::TearDown();
        // Removes the key this test writes in the 64-bit view, after the base class tears down the
        // window.
        DeleteRegKey(HKEY_LOCAL_MACHINE, GameKey, KEY_WOW64_64KEY);
    }
};

TEST_F(GameRegistryViewTest, TheFolderComesFromTheViewTheGamesInstallerWrites) {
    // A decoy folder goes in the 64-bit view and the real one in the 32-bit view. GameFolder must
    // match the latter, and Count(0) reads "1", matching the single map added there.
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", "C:\\Not the game", KEY_WOW64_64KEY);
    SetRegString(HKEY_LOCAL_MACHINE, GameKey, "Folder", game.folder(), KEY_WOW64_32KEY);
    game.AddMaps({"CTF-Face.unr"});
    Open();
    EXPECT_EQ(GameFolder, game.folder());
    EXPECT_EQ(Count(0), "1");
}

} // namespace
