#pragma once
// The main window: the installed maps beside the play list of the chosen map type.
#include "PlayListText.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace frmMap {

enum ControlId : int {
    optMapType0 = 1000, // + Index, 0 to 3
    lstMaps0 = 1010,    // + Index: 0 installed list, 1 play list
    lblMapCount0 = 1020,
    Label1 = 1030,
    Label2,
    Label3,
    Label4,
    lblInfo,
    cmdSave = 1040,
    cmdAddOne,
    cmdRemoveOne,
    cmdClear,
    cmdUp,
    cmdDown,
    cmdAbout,
    txtFilter = 1050,
    // The dialog keyboard interface turns Escape into this command.
    cmdExit = IDCANCEL,
};

inline constexpr char Caption[] = "Varnock Editor For Unreal Tournament";
// "Game folder..." on the window's system menu: below the system's own commands, low four bits clear.
inline constexpr UINT mnuGameFolder = 0x0100;
inline constexpr char mnuGameFolderText[] = "&Game folder...\tCtrl+O";

// Index of the shown map type: the row of MapTypeTable and the selected radio button.
extern int16_t CurrentMapType;
// The play list as the configuration holds it, from the last load or save, to tell whether
// another file holds a different one.
extern std::vector<std::string> LoadedPlayList;
// The same list as the file holds it: its texts, which may hold more than the window shows, and
// which of its entries are the class's built-in ones, standing in slots without a key.
extern StoredPlayList LoadedList;
// How many entries the play list may hold in the file it was loaded from.
extern int PlayListCapacityLoaded;
// The configuration held by another program when the map type was chosen: the play list shown
// is not the stored one, so Save must not write it.
extern bool PlayListUnread;
// Why the game cannot read a file stored so, for the messages of loading and Save.
std::string UnreadableByGameText(Unreadable unreadable);

// Creates the window hidden and runs Form_Load. False when the window could not be made or
// start-up found no game install; the window is gone then.
bool Create();
// Shows the window and gives the first radio button the focus.
void Show();
HWND hWnd();

HWND lstMaps(int Index);
HWND lblMapCount(int Index);
HWND optMapType(int Index);

// The map type shown at start-up: 0, or the one the command line asks for.
extern int16_t StartMapType;

bool Form_Load();
// At start-up: which configuration to edit where Windows keeps a copy of it, and whether it can
// be written; false when the program has started again with administrator rights and this one
// is to end.
bool CheckConfigAccess(int16_t mapType);
// The guidance label's text while the configuration cannot be written; empty otherwise.
std::string AccessGuidance();
// At Save: true when the configuration cannot be written, after telling the user why and
// offering to start again with administrator rights.
bool SaveRefusedByAccess();
void Form_Unload(int16_t &Cancel);
void cmdExit_Click();
void cmdAbout_Click();

void optMapType_Click(int16_t Index);
void RefreshPlayListCount();
void lblMapCount_Change(int16_t Index);

// The selected installed maps, in list order, inserted into the play list before entry `at`
// (at its end for -1), as one step for undo.
void InsertSelectedInstalledMaps(int at);
// Installed maps dragged onto the play list land where its insert mark shows.
void DragAcross_Attach();

void cmdAddOne_Click();
void cmdRemoveOne_Click();
void cmdClear_Click();
void lstMaps_DblClick(int16_t Index);
void lstMaps_GotFocus(int16_t Index);

void cmdSave_Click();

// The filter over the installed list and the background reading of the maps' details.
// The message the reading posts to the window, with its generation as wParam and, in the last one
// of a reading that ran to its end, 1 as lParam.
inline constexpr UINT WM_MAPDETAILS = WM_APP + 1;
// The timer whose message hands the window the map details found meanwhile.
inline constexpr UINT_PTR DetailsTimer = 1;
// The timer whose message starts the reading of the maps just loaded.
inline constexpr UINT_PTR ReadingTimer = 2;
inline constexpr char FilterCueBanner[] = "Filter: name, title, author, players";
void txtFilter_Create();
void txtFilter_Change();
// Shows the installed maps of a map type just loaded, through the filter; their details are
// read from StartReadingMapDetails on, once the window has answered its input. The load shows
// the guidance afterwards.
void InstalledMapsLoaded(std::vector<std::string> names);
void StartReadingMapDetails();
// The installed list scrolls sideways as far as the widest map it shows.
void FitInstalledExtent();
void MapDetails_Arrived(WPARAM generation, bool readingEnded);
void MapDetails_Timer();
void StopReadingMapDetails();
// "Reading map details: 412 of 871" while the background reading lasts; empty after it.
std::string DetailsProgress();
// Whether a map of that name (any case) is in the installed list, shown or not.
bool IsInstalledMap(const std::string &name);
// The list's context menu, at a point on the screen, or (-1, -1) from the keyboard.
void lstMaps_ContextMenu(int16_t Index, int x, int y);
// The marks an entry of list `Index` shows after its name; empty for none.
std::string EntryMarks(int16_t Index, const std::string &name);
// What the play list's entry at `item` shows for its slot: built in, never played; `spoken` for a
// screen reader. Empty for none.
std::string SlotMarks(int item, const std::string &name, bool spoken);
// The installed maps listed by their short names (in lower case), whose long names the ANSI code
// page cannot hold.
extern std::unordered_set<std::string> ShortNamedMaps;
// After the play list changed: the marks of both lists follow it, where they changed.
void RefreshMarks();
// Sets the lists up to draw their entries, and to redraw them whole where that is needed.
void ListMarks_Attach();
void lstMaps_DrawItem(const DRAWITEMSTRUCT &item);
// What an entry shows of its map after the name: "Facing Worlds \xB7 4-10"; empty while unknown.
std::string EntryDetails(const std::string &name);
// What the empty installed list says while the filter lets no map through; empty otherwise.
std::string EmptyFilterText();
// Grey text on the lists' background, readable (4.5 to 1 at least), or the system's colour
// under high contrast.
COLORREF GreyTextColor();
// What a screen reader says of an entry: its marks, then what its tip shows.
std::wstring MarkedEntryDescription(HWND list, int item);
// Ctrl+A in the installed list: every map it shows.
void SelectAllShownMaps();
// Escape clears the filter, Down moves into the list; true when the key was one of them.
bool txtFilter_KeyDown(const MSG &message);
// Finds the install to edit, asking with the folder picker where none is found, shows it in the
// title and offers "Game folder..." on the system menu; false when the user cancelled.
bool GameFolder_Load();
// Which source of the install was passed over at the start, and why; empty when none was.
extern std::string GameFolderNote;
// "Game folder..." and Ctrl+O: the picker, then the chosen install loaded.
void mnuGameFolder_Click();
// Edits `folder` from now on, and from the next start too.
void LoadGameFolder(const std::string &folder);

void cmdUp_Click();
void cmdDown_Click();

// The play list differs from the one the file held at the last load or save.
bool PlayListChanged();
// Before the shown list would be dropped: where it has changes, asks whether to save them.
// True when the caller may go on (saved, or the user drops them); false to stay.
bool UnsavedChangesSettled();
// Another instance was started with administrator rights: this window closes without asking,
// once the handler that started it has returned.
void CloseForRestart();
// After every change of the play list's entries: the title's mark, the guidance label.
void PlayListEdited();
// The last save's status no longer holds: the guidance shown next leaves it out.
void ForgetSavedStatus();
// After a save that wrote the list into `files`: says so in the guidance label. `spelled`, where
// it gives a path, is that file's as the disk spells it, which is then not looked up.
void PlayListSaved(const std::vector<std::string> &files, const std::vector<std::string> &spelled = {});
// The title with its mark of unsaved changes, and the guidance label, as things stand.
void ShowUnsavedMark();
void ShowGuidance();
// The guidance of the list that took the focus, shown when nothing more pressing is.
void GuideFor(const char *text);
void StartStatus();
// For a refusal at Save: how many maps to remove, and where longer lists can be had.
std::string TooManyMapsAdvice(std::size_t count, int capacity);
// The counts take the width their texts need, after the window's size changed.
void FitCountLabels();
// A count's new text, and the width it needs where it changed.
void ShowCount(int16_t Index, const std::string &text);
// What a screen reader adds to the play list's count while it is over the limit.
std::string CountOverLimitText(HWND count);

// Ctrl+Z and Ctrl+Y (or Ctrl+Shift+Z): play-list edits back to the list as last loaded.
void PlayListUndo();
void PlayListRedo();

// The window's keyboard shortcuts; true when the key was one of them and has been acted on, or
// must wait because a drag is in progress.
bool Form_KeyDown(const MSG &message);

} // namespace frmMap
