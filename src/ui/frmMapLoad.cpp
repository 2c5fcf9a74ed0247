#include "frmMap.h"

#include "AppTitle.h"
#include "AsciiCase.h"
#include "ConfigFiles.h"
#include "FileSearch.h"
#include "Layout.h"
#include "ListBoxUtil.h"
#include "LongPaths.h"
#include "MapFileName.h"
#include "OutOfReachMaps.h"
#include "PlayListHistory.h"
#include "PlayListShown.h"
#include "PlayListTexts.h"
#include "ShownText.h"
#include "mdlTesk.h"

namespace frmMap {

namespace {

void CheckMapType(int16_t Index) {
    for (int i = 0; i < static_cast<int>(MapTypeTable.size()); ++i)
        Button_SetCheck(optMapType(i), i == Index ? BST_CHECKED : BST_UNCHECKED);
}

} // namespace

std::string UnreadableByGameText(Unreadable unreadable) {
    const std::string advice =
        "Save it as ANSI or UTF-8 in a text editor; this editor will not write into it.";
    if (unreadable == Unreadable::Utf16BigEndian)
        return "The file is stored as UTF-16 with its bytes in big-endian order, which the game cannot read: "
               "it quits on such a file. " +
               advice;
    return "The file is stored as UTF-16 without a byte-order mark, which the game reads as empty: its next "
           "save would shrink the file to a few bytes. " +
           advice;
}

void optMapType_Click(int16_t Index) {
    // The click has checked the new button already; staying puts the check and the focus back.
    if (!UnsavedChangesSettled()) {
        const bool focused = GetFocus() == optMapType(Index);
        CheckMapType(CurrentMapType);
        if (focused)
            SetFocus(optMapType(CurrentMapType));
        return;
    }
    HWND installed = lstMaps(0);
    HWND playList = lstMaps(1);
    {
        // Emptying a list that redraws updates its scroll bar and repaint region, so redraw
        // stops before the lists are emptied, not only while they fill.
        const RedrawPause pauseInstalled(installed), pausePlayList(playList);
        EntryMessage(installed, LB_RESETCONTENT);
        CurrentMapType = Index;
        PlayListHistory::Use(static_cast<std::size_t>(Index));
        const MapType &row = MapTypeTable[static_cast<std::size_t>(Index)];

        const std::string file = ConfigFilePath();
        // A file held by another program would read as empty, which Save would then store.
        StoredPlayList stored;
        std::string bytes;
        // A path too long to open names a file all the same, whatever error the system gives.
        PlayListUnread = PathTooLong(file) || !ReadPlayList(row, file, stored, bytes);
        LoadedPlayList = ShownEntries(stored);
        LoadedList = std::move(stored);
        PlayListHistory::Loaded(LoadedPlayList);
        PlayListCapacityLoaded = LoadedList.capacity;
        PlayListShown::Fill(playList, LoadedPlayList);
        // Both lists are drawn whole once redraw comes back, marks and all.
        PlayListShown::TakeMarkChanges();
        std::vector<std::string> names;
        ShortNamedMaps.clear();
        OutOfReachMaps::Clear();
        ForEachNormalFile(GameFolder + row.searchPattern, [&](const std::string &name, FoundName kind) {
            if (!IsMapFileName(name, row.searchPattern))
                return;
            names.push_back(name);
            if (kind == FoundName::Short)
                ShortNamedMaps.insert(AsciiLowerCase(name));
            else if (kind == FoundName::OutOfReach)
                OutOfReachMaps::Add(name);
        });
        InstalledMapsLoaded(std::move(names));
    }
    FitInstalledExtent();
    FitHorizontalExtent(playList, LoadedPlayList);
    // The count's refresh shows the title's mark and the guidance, once for the whole load.
    ForgetSavedStatus();
    RefreshPlayListCount();
    if (PlayListUnread) {
        const std::string file = ConfigFilePath();
        const std::string message =
            "Unable to read " + file +
            (PathTooLong(file) ? ".\n\n" + PathTooLongText(file) : ", which another program may be using.") +
            "\n\nThe play list is shown empty, and Save will not write it until it has been read. "
            "Choose the map type again to read it.";
        MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
    } else if (LoadedList.unreadable != Unreadable::No) {
        const std::string message = "Unable to read the play list from " + ConfigFilePath() + ".\n\n" +
                                    UnreadableByGameText(LoadedList.unreadable);
        MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
    }
}

void RefreshPlayListCount() {
    PlayListShown::Follow(lstMaps(1));
    RefreshMarks();
    ShowCount(1, std::to_string(ListBoxCount(lstMaps(1))));
    lblMapCount_Change(1);
}

// The count, its colour and the guidance follow the limit at once.
void lblMapCount_Change(int16_t Index) {
    if (Index != 1)
        return;
    const bool overLimit = ListBoxCount(lstMaps(1)) > PlayListCapacityLoaded;
    // Its colour tells the limit.
    if (overLimit != TooManyMaps)
        InvalidateRect(lblMapCount(1), nullptr, TRUE);
    TooManyMaps = overLimit;
    ShowUnsavedMark();
    ShowGuidance();
}

} // namespace frmMap
