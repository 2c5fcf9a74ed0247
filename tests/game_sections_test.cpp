#include "MainWindowTest.h"
#include "MessageBoxWatcher.h"

#include <algorithm>
#include <clocale>

namespace {

using namespace frmMap;
using Names = std::vector<std::string>;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Sections the editor must never touch, spelled and laid out as the game's own files are.
// The Assault class's own list, which the game plays where the file gives none.
const std::vector<std::string> AssaultBuiltIn{"AS-Hispeed.unr", "AS-Frigate.unr",    "AS-Rook.unr",
                                              "AS-Mazon.unr",   "AS-OceanFloor.unr", "AS-Overlord.unr",
                                              "AS-Guardia.unr"};

const char Surroundings[] = "[URL]\r\nProtocol=unreal\r\nMap=Index.unr\r\n\r\n"
                            "[Engine.GameEngine]\r\nServerActors=IpDrv.UdpBeacon\r\n"
                            "ServerActors=IpServer.UdpServerQuery\r\n#Comment=kept as a key\r\n\r\n";

// Far more header text than the first buffer for the section names holds.
std::string ManySections() {
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "[Pad.Section" + std::to_string(i) + "]\r\nKey=Value\r\n";
    return text;
}

// The saved section holds the new list under its 32 keys, and every other key it had.
void ExpectSavedSection(const IniSections &saved, const IniSections &before, const std::string &section,
                        const Names &list) {
    ASSERT_EQ(saved.count(section), 1u) << section;
    const Pairs &keys = saved.at(section);
    for (const auto &pair : PlayListKeys(list))
        EXPECT_EQ(std::count(keys.begin(), keys.end(), pair), 1) << section << " " << pair.first;
    if (before.count(section) == 0)
        return;
    for (const auto &pair : before.at(section)) {
        if (pair.first.rfind("Maps[", 0) != 0) {
            EXPECT_NE(std::find(keys.begin(), keys.end(), pair), keys.end()) << pair.first;
        }
    }
}

// Every section but the saved one keeps its keys and values.
void ExpectOthersUntouched(IniSections saved, IniSections before, const std::string &section) {
    saved.erase(section);
    before.erase(section);
    EXPECT_EQ(saved, before);
}

// The thread's and the C library's locale Turkish while it lives: its rules take "I" and "i" for
// two letters, so a comparison that follows the locale would not find "maplist" in "MAPLIST".
class TurkishRules {
  public:
    TurkishRules() {
        SetThreadLocale(MAKELCID(MAKELANGID(LANG_TURKISH, SUBLANG_TURKISH_TURKEY), SORT_DEFAULT));
        setlocale(LC_ALL, "Turkish_Turkey.1254");
    }
    ~TurkishRules() {
        SetThreadLocale(before_);
        setlocale(LC_ALL, "C");
    }
    TurkishRules(const TurkishRules &) = delete;
    TurkishRules &operator=(const TurkishRules &) = delete;

  private:
    const LCID before_ = GetThreadLocale();
};

// "I" in lower case by the thread's locale's own rules: "ı" under Turkish ones. (Wine 8's
// CompareString still takes "I" and "i" for one letter under Turkish rules; its case mapping
// follows them.)
wchar_t LocaleLowerCaseI() {
    wchar_t lower = 0;
    LCMapStringW(GetThreadLocale(), LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING, L"I", 1, &lower, 1);
    return lower;
}

class GameSectionsTest : public MainWindowTest {};

TEST_F(GameSectionsTest, LoadAndSaveUseTheSectionTheGameReads) {
    const struct {
        const char *name;
        int16_t mapType;
        std::string ini;
        Names loaded;
        // Added to the file between loading and Save, as the game may write meanwhile.
        std::string addedBeforeSave;
        std::string savedSection;
        Names headersAfter; // none: not checked
    } cases[] = {
        {"the game's section, spelled as the game writes it",
         1,
         std::string(Surroundings) +
             "[Botpack.TDMmaplist]\r\nMaps[0]=DM-Deck16][.unr\r\nMaps[1]=DM-turbine.unr\r\nMaps[2]=\r\n"
             "Maps[2]=\r\nMapNum=1\r\n",
         {"DM-Deck16][.unr", "DM-turbine.unr"},
         "",
         "botpack.tdmmaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.TDMmaplist]"}},
        {"only this editor's section, from an earlier build: the list reaches the game's",
         2,
         std::string(Surroundings) + "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Cinder.unr\r\nMaps[1]=\r\n",
         {"DOM-Cinder.unr"},
         "",
         "botpack.dommaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.DOMVarnock]", "[BotPack.DOMMapList]"}},
        {"both: the game's wins and the other keeps its keys",
         2,
         std::string(Surroundings) +
             "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Old.unr\r\nMaps[1]=\r\n\r\n"
             "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Olden.unr\r\nMaps[1]=\r\nMapNum=0\r\n",
         {"DOM-Olden.unr"},
         "",
         "botpack.dommaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.DOMVarnock]", "[Botpack.DOMMapList]"}},
        {"neither: the game plays its built-in list, and the first save creates the game's section",
         3,
         Surroundings,
         AssaultBuiltIn,
         "",
         "botpack.asmaplist",
         {"[URL]", "[Engine.GameEngine]", "[BotPack.ASMapList]"}},
        {"the game's section with no keys yet",
         3,
         std::string(Surroundings) +
             "[Botpack.ASVarnock]\r\nMaps[0]=AS-Rook.unr\r\nMaps[1]=\r\n\r\n[botpack.asmaplist]\r\n",
         AssaultBuiltIn,
         "",
         "botpack.asmaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.ASVarnock]", "[botpack.asmaplist]"}},
        {"the game's section after more section names than a first read takes",
         2,
         std::string(Surroundings) + "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Old.unr\r\nMaps[1]=\r\n" +
             ManySections() + "[Botpack.DOMMapList]\r\nMaps[0]=DOM-Gearbolt.unr\r\nMaps[1]=\r\n",
         {"DOM-Gearbolt.unr"},
         "",
         "botpack.dommaplist",
         {}},
        {"the game's section written between loading and Save",
         1,
         std::string(Surroundings) + "[Botpack.TDMVarnock]\r\nMaps[0]=DM-Old.unr\r\nMaps[1]=\r\n",
         {"DM-Old.unr"},
         "\r\n[Botpack.TDMmaplist]\r\nMaps[0]=DM-Codex.unr\r\nMaps[1]=\r\nMapNum=4\r\n",
         "botpack.tdmmaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.TDMVarnock]", "[Botpack.TDMmaplist]"}},
        // Matched letter for letter, as the game matches it; every case runs under Turkish
        // rules, where the locale's case mapping takes "I" for another letter than "i".
        {"an upper-case header",
         2,
         std::string(Surroundings) + "[Botpack.DOMVarnock]\r\nMaps[0]=DOM-Old.unr\r\nMaps[1]=\r\n\r\n"
                                     "[BOTPACK.DOMMAPLIST]\r\nMaps[0]=DOM-Sesmar.unr\r\nMaps[1]=\r\n",
         {"DOM-Sesmar.unr"},
         "",
         "botpack.dommaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.DOMVarnock]", "[BOTPACK.DOMMAPLIST]"}},
        {"Capture The Flag as before",
         0,
         std::string(Surroundings) +
             "[Botpack.CTFMapList]\r\nMaps[0]=CTF-Face.unr\r\nMaps[1]=\r\nMapNum=2\r\n",
         {"CTF-Face.unr"},
         "",
         "botpack.ctfmaplist",
         {"[URL]", "[Engine.GameEngine]", "[Botpack.CTFMapList]"}},
    };
    ASSERT_EQ(LocaleLowerCaseI(), L'i');
    const TurkishRules turkish;
    ASSERT_EQ(LocaleLowerCaseI(), L'\x131') << "Turkish rules are in effect";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(c.ini);
        Open();
        if (c.mapType != 0)
            Click(optMapType(c.mapType));
        EXPECT_EQ(ListItems(playList()), c.loaded);
        if (!c.addedBeforeSave.empty())
            game.WriteIni(c.ini + c.addedBeforeSave);
        const IniSections before = ParseIni(game.ReadIni());
        SetPlayList({"New-1.unr", "New-2.unr"});
        {
            MessageBoxWatcher watcher;
            ClickControl(cmdSave);
            EXPECT_TRUE(watcher.Seen().empty());
        }
        const IniSections saved = ParseIni(game.ReadIni());
        ExpectSavedSection(saved, before, c.savedSection, {"New-1.unr", "New-2.unr"});
        ExpectOthersUntouched(saved, before, c.savedSection);
        if (!c.headersAfter.empty()) {
            EXPECT_EQ(IniHeaders(game.ReadIni()), c.headersAfter);
        }
        EXPECT_EQ(GetFileAttributesA(game.ini64Path().c_str()), INVALID_FILE_ATTRIBUTES)
            << "the 64-bit configuration is never created";
        DestroyWindow(main());
        PumpMessages();
    }
}

// The 64-bit file's list is one the user never saw, so only a list it already shares with the
// 32-bit file is replaced without a question.
TEST_F(GameSectionsTest, TheSixtyFourBitConfigurationGetsTheListWhereItHeldTheSameOrTheUserSaysSo) {
    const std::string ini =
        std::string(Surroundings) + "[Botpack.TDMVarnock]\r\nMaps[0]=DM-Old.unr\r\nMaps[1]=\r\n";
    const struct {
        const char *name;
        std::string ini64;
        int answer; // 0: no question expected
        bool saved32, saved64;
    } cases[] = {
        {"the same list, in the game's section",
         std::string(Surroundings) + "[Botpack.TDMmaplist]\r\nMaps[0]=DM-Old.unr\r\nMaps[1]=\r\nMapNum=5\r\n",
         0, true, true},
        {"another list: Yes",
         std::string(Surroundings) +
             "[Botpack.TDMmaplist]\r\nMaps[0]=DM-Other.unr\r\nMaps[1]=\r\nMapNum=5\r\n",
         IDYES, true, true},
        {"another list: No",
         std::string(Surroundings) + "[Botpack.TDMmaplist]\r\nMaps[0]=DM-Other.unr\r\nMaps[1]=\r\n", IDNO,
         true, false},
        {"another list: Cancel",
         std::string(Surroundings) + "[Botpack.TDMmaplist]\r\nMaps[0]=DM-Other.unr\r\nMaps[1]=\r\n", IDCANCEL,
         false, false},
        {"no list at all", Surroundings, IDNO, true, false},
    };
    const Names list{"DM-A.unr", "DM-B.unr"};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        game.WriteIni(ini);
        game.WriteIni64(c.ini64);
        Open();
        Click(optMapType(1));
        EXPECT_EQ(ListItems(playList()), Names{"DM-Old.unr"}) << "loading reads the 32-bit file";
        SetPlayList(list);
        {
            MessageBoxWatcher watcher(GetCurrentProcessId(), c.answer ? c.answer : IDCANCEL);
            ClickControl(cmdSave);
            PumpMessages(50);
            const auto boxes = watcher.Seen();
            ASSERT_EQ(boxes.size(), c.answer ? 1u : 0u);
            if (c.answer) {
                EXPECT_EQ(boxes[0].text,
                          game.ini64Path() + " holds another Death Match play list than " + game.iniPath() +
                              ", which is the one shown.\n\nSave this play list into both files?"
                              "\n\nYes saves into both, No saves only into " +
                              game.iniPath() + ", Cancel saves nothing.");
                EXPECT_EQ(boxes[0].buttons, (Names{"&Yes", "&No", "Cancel"}));
            }
        }
        if (c.saved32) {
            ExpectSavedSection(ParseIni(game.ReadIni()), ParseIni(ini), "botpack.tdmmaplist", list);
            ExpectOthersUntouched(ParseIni(game.ReadIni()), ParseIni(ini), "botpack.tdmmaplist");
        } else {
            EXPECT_EQ(game.ReadIni(), ini);
            EXPECT_EQ(WindowText(control(lblInfo)).find("Saved"), std::string::npos) << "nothing was saved";
        }
        if (c.saved64) {
            ExpectSavedSection(ParseIni(game.ReadIni64()), ParseIni(c.ini64), "botpack.tdmmaplist", list);
            ExpectOthersUntouched(ParseIni(game.ReadIni64()), ParseIni(c.ini64), "botpack.tdmmaplist");
        } else {
            EXPECT_EQ(game.ReadIni64(), c.ini64);
        }
        {
            SCOPED_TRACE("saved again after an edit: a question only where the files still differ");
            SetPlayList({"DM-C.unr"});
            MessageBoxWatcher watcher(GetCurrentProcessId(), IDCANCEL);
            ClickControl(cmdSave);
            PumpMessages(50);
            EXPECT_EQ(watcher.Seen().size(), c.saved64 ? 0u : 1u);
        }
        DestroyWindow(main());
        PumpMessages();
    }
}

TEST_F(GameSectionsTest, AFailedWriteToTheSixtyFourBitFileNamesItAndKeepsWhatWasWritten) {
    game.WriteIni("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
    game.WriteIni64("[Botpack.CTFMapList]\r\nMaps[0]=CTF-Old.unr\r\nMaps[1]=\r\n");
    Open();
    SetPlayList({"CTF-New.unr"});
    const std::string before64 = game.ReadIni64();
    {
        // Held open for the whole save by another program that lets others read it, not write.
        HANDLE lock = CreateFileA(game.ini64Path().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(lock, INVALID_HANDLE_VALUE);
        MessageBoxWatcher watcher;
        ClickControl(cmdSave);
        const auto boxes = watcher.WaitFor(1);
        CloseHandle(lock);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text.rfind("Unable to save the play list to " + game.ini64Path() + ".", 0), 0u)
            << boxes[0].text;
    }
    EXPECT_EQ(ParseIni(game.ReadIni())["botpack.ctfmaplist"][0], Pairs::value_type("Maps[0]", "CTF-New.unr"));
    EXPECT_EQ(game.ReadIni64(), before64);
}

} // namespace
