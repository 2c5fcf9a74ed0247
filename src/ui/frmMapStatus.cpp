// What the window tells of its play list: the mark of unsaved changes in the title, the
// question before they would be dropped, the guidance label and the count over its limit.
#include "frmMap.h"

#include "AppTitle.h"
#include "AsciiCase.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "PlayListHistory.h"
#include "PlayListShown.h"
#include "ShownText.h"
#include "Twips.h"
#include "Win32Handles.h"
#include "frmMapLayout.h"
#include "mdlTesk.h"

#include <algorithm>

namespace frmMap {

namespace {

// The text of the list that last had the focus, and what the last save did until the next edit.
std::string FocusGuidance;
std::string SavedStatus;

std::string Plural(std::size_t count, const char *one) {
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// A name as the disk spells it, which may differ in case from the path the file was reached by.
// A search for the exact name may answer with the name as asked (Wine does); one with a wildcard
// lists the folder's own entries.
std::string DiskSpelling(const std::string &path) {
    const std::string name = path.substr(path.rfind('\\') + 1);
    if (name.empty())
        return name;
    WIN32_FIND_DATAA found{};
    const FindHandle search(FindFirstFileA((path.substr(0, path.size() - 1) + "?").c_str(), &found));
    for (bool more = static_cast<bool>(search); more; more = FindNextFileA(search.get(), &found))
        if (SameNameIgnoringCase(found.cFileName, name))
            return found.cFileName;
    return name;
}

// The file and the folder it stands in, as the user knows them in the game's folder and as the
// disk spells them: "System\UnrealTournament.ini". `spelled`, where not empty, is the path so.
std::string ShortPath(const std::string &file, const std::string &spelled) {
    const std::size_t name = file.rfind('\\');
    if (name == std::string::npos || name == 0)
        return file;
    const std::size_t spelledName = spelled.rfind('\\');
    if (spelledName != std::string::npos && spelledName > 0) {
        const std::size_t folder = spelled.rfind('\\', spelledName - 1);
        return folder == std::string::npos ? spelled : spelled.substr(folder + 1);
    }
    return DiskSpelling(file.substr(0, name)) + "\\" + DiskSpelling(file);
}

// Whether `text` wrapped at word boundaries fits the control in the control's font.
bool FitsIn(HWND control, const std::string &text) {
    RECT box;
    GetClientRect(control, &box);
    RECT needed{0, 0, box.right, 0};
    HDC dc = GetDC(control);
    const HGDIOBJ old = SelectObject(dc, GetWindowFont(control));
    DrawTextA(dc, text.c_str(), -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return needed.right <= box.right && needed.bottom <= box.bottom;
}

std::string TimeNow() {
    char text[64] = {};
    if (!GetTimeFormatA(LOCALE_USER_DEFAULT, TIME_NOSECONDS, nullptr, nullptr, text, sizeof text))
        return {};
    return text;
}

std::size_t PlayListCount() {
    return static_cast<std::size_t>(ListBoxCount(lstMaps(1)));
}

std::string OverLimitGuidance() {
    const std::size_t count = PlayListCount(), capacity = static_cast<std::size_t>(PlayListCapacityLoaded);
    return "Too many maps: " + std::to_string(count) + " in a list that keeps " + std::to_string(capacity) +
           ". Remove " + std::to_string(count - capacity) + " to save it.";
}

// Where the file leaves slots without a key, the game plays the class's own entries there.
std::string BuiltInGuidance() {
    HWND playList = lstMaps(1);
    const int count = ListBoxCount(playList);
    std::size_t builtIn = 0;
    for (std::size_t i = 0; i < LoadedList.entries.size() && static_cast<int>(i) < count; ++i)
        if (LoadedList.entries[i].builtIn && ListBoxText(playList, static_cast<int>(i)) == LoadedPlayList[i])
            ++builtIn;
    if (builtIn == 0)
        return {};
    if (builtIn == LoadedList.entries.size())
        return "The file holds no list: the game plays its built-in one, in grey. Save writes it.";
    return "In grey: built-in maps the game plays where the file has no slot. Save writes them.";
}

} // namespace

void StartStatus() {
    FocusGuidance = lblInfoStartText;
    SavedStatus.clear();
}

bool PlayListChanged() {
    PlayListShown::Follow(lstMaps(1));
    return PlayListShown::All() != LoadedPlayList;
}

// The mark of unsaved changes, and which install is edited, for a user with more than one.
void ShowUnsavedMark() {
    ShowText(hWnd(), (PlayListChanged() ? "*" : "") + std::string(Caption) +
                         (GameFolder.empty() ? "" : " - " + GameFolder));
}

void ShowGuidance() {
    // Where Save cannot work, the label keeps saying so.
    const std::string refusal = AccessGuidance();
    const std::string progress = DetailsProgress();
    const std::string builtIn = BuiltInGuidance();
    const std::string text = TooManyMaps            ? OverLimitGuidance()
                             : !refusal.empty()     ? refusal
                             : !SavedStatus.empty() ? SavedStatus
                             // Until another install is chosen: the user may want one.
                             : !GameFolderNote.empty() ? GameFolderNote
                             : !builtIn.empty()        ? builtIn
                             : !progress.empty()       ? progress
                                                       : FocusGuidance;
    ShowText(GetDlgItem(hWnd(), lblInfo), text);
}

void GuideFor(const char *text) {
    FocusGuidance = text;
    ShowGuidance();
}

void ForgetSavedStatus() {
    SavedStatus.clear();
}

void PlayListEdited() {
    ForgetSavedStatus();
    ShowUnsavedMark();
    ShowGuidance();
}

void PlayListSaved(const std::vector<std::string> &files, const std::vector<std::string> &spelled) {
    const Entries &entries = PlayListShown::All();
    PlayListHistory::Saved(entries);
    const std::string saved = "Saved " + Plural(entries.size(), "map"), at = " at " + TimeNow();
    std::string paths, folders, firstName;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = ShortPath(files[i], i < spelled.size() ? spelled[i] : std::string());
        if (i == 0)
            firstName = path.substr(path.rfind('\\') + 1);
        paths += (i ? " and " : "") + path;
        folders += (i ? " and " : "") + path.substr(0, path.rfind('\\'));
    }
    SavedStatus = saved + " to " + paths + at;
    // Two files' paths take more lines than the label has at some sizes of its font.
    if (files.size() > 1 && !FitsIn(GetDlgItem(hWnd(), lblInfo), SavedStatus))
        SavedStatus = saved + at + " to " + firstName + " in " + folders;
    ShowUnsavedMark();
    ShowGuidance();
}

bool UnsavedChangesSettled() {
    if (!PlayListChanged())
        return true;
    const std::string question = std::string("Save the changes to the ") +
                                 MapTypeTable[static_cast<std::size_t>(CurrentMapType)].caption +
                                 " play list?";
    switch (MessageBoxA(hWnd(), question.c_str(), AppTitle, MB_YESNOCANCEL | MB_ICONWARNING)) {
    case IDYES:
        // A save that failed or was refused leaves the changes, and the window stays.
        cmdSave_Click();
        return !PlayListChanged();
    case IDNO:
        PlayListHistory::DropUnsaved();
        return true;
    default:
        return false;
    }
}

std::string TooManyMapsAdvice(std::size_t count, int capacity) {
    std::string advice = "The list holds " + Plural(count, "map") + ": remove " +
                         std::to_string(count - static_cast<std::size_t>(capacity)) + " to save it.";
    if (capacity == ClassicCapacity)
        advice +=
            "\n\nThe game's current patches (469c and later) keep up to 4,096 maps in a list, once "
            "the game itself has written its list into this file; choose the map type again after that.";
    return advice;
}

namespace {

// A count takes the room its text needs, up to the control on its right ("2 of 2189" with a
// filter set is wider than the box laid out for a number), and gives it back when it shrinks.
// Measuring a count takes two device contexts, a round trip to the Wine server each: a count
// whose text stays is not measured again.
void FitCountLabel(int16_t Index) {
    const int count = lblMapCount0 + Index, toTheRight = Index == 0 ? lstMaps0 + 1 : cmdUp;
    HWND label = GetDlgItem(hWnd(), count);
    RECT rect, limit;
    GetWindowRect(label, &rect);
    GetWindowRect(GetDlgItem(hWnd(), toTheRight), &limit);
    const std::string text = WindowTextOf(label);
    SIZE needed{};
    HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, GetWindowFont(label));
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &needed);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    const int laidOut =
        TwipsToPixelsX(std::find_if(Controls.begin(), Controls.end(), [&](const ControlSpec &control) {
                           return control.id == count;
                       })->width);
    const int width = std::max(laidOut, std::min<int>(needed.cx + 2, limit.left - 2 - rect.left));
    if (width != rect.right - rect.left) {
        SetWindowPos(label, nullptr, 0, 0, width, rect.bottom - rect.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(label, nullptr, TRUE);
    }
}

} // namespace

void FitCountLabels() {
    FitCountLabel(0);
    FitCountLabel(1);
}

void ShowCount(int16_t Index, const std::string &text) {
    if (ShowText(lblMapCount(Index), text))
        FitCountLabel(Index);
}

std::string CountOverLimitText(HWND count) {
    if (GetDlgCtrlID(count) != lblMapCount0 + 1 || !TooManyMaps)
        return {};
    return ", " + std::to_string(PlayListCount() - static_cast<std::size_t>(PlayListCapacityLoaded)) +
           " too many: this list keeps " + std::to_string(PlayListCapacityLoaded);
}

} // namespace frmMap
