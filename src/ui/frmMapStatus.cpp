// What the window tells of its play list: the mark of unsaved changes in the title, the
// question before they would be dropped, the guidance label and the count over its limit.
#include "frmMap.h"

#include "AppTitle.h"
#include "ListBoxUtil.h"
#include "MapTypeTable.h"
#include "PlayListHistory.h"
#include "PlayListShown.h"
#include "ShownText.h"
#include "frmMapLayout.h"
#include "mdlTesk.h"

namespace frmMap {

namespace {

// The text of the list that last had the focus, and what the last save did until the next edit.
std::string FocusGuidance;
std::string SavedStatus;

std::string Plural(std::size_t count, const char *one) {
    return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

// A path as the user knows it from the game's folder, without the folder itself.
std::string ShortPath(const std::string &file) {
    const std::size_t name = file.rfind('\\');
    const std::size_t folder =
        name == std::string::npos || name == 0 ? std::string::npos : file.rfind('\\', name - 1);
    return folder == std::string::npos ? file : "..." + file.substr(folder);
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
    const std::string text = TooManyMaps            ? OverLimitGuidance()
                             : !refusal.empty()     ? refusal
                             : !SavedStatus.empty() ? SavedStatus
                             : !progress.empty()    ? progress
                                                    : FocusGuidance;
    ShowText(GetDlgItem(hWnd(), lblInfo), text);
}

void GuideFor(const char *text) {
    FocusGuidance = text;
    ShowGuidance();
}

void PlayListEdited() {
    SavedStatus.clear();
    ShowUnsavedMark();
    ShowGuidance();
}

void PlayListSaved(const std::vector<std::string> &files) {
    const Entries &entries = PlayListShown::All();
    PlayListHistory::Saved(entries);
    SavedStatus = "Saved " + Plural(entries.size(), "map") + " to ";
    for (std::size_t i = 0; i < files.size(); ++i)
        SavedStatus += (i ? " and " : "") + ShortPath(files[i]);
    SavedStatus += " at " + TimeNow();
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

std::string CountOverLimitText(HWND count) {
    if (GetDlgCtrlID(count) != lblMapCount0 + 1 || !TooManyMaps)
        return {};
    return ", " + std::to_string(PlayListCount() - static_cast<std::size_t>(PlayListCapacityLoaded)) +
           " too many: this list keeps " + std::to_string(PlayListCapacityLoaded);
}

} // namespace frmMap
