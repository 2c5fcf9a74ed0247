#include "frmMap.h"

#include "AppTitle.h"
#include "AsciiCase.h"
#include "ConfigAccess.h"
#include "ConfigFiles.h"
#include "ListBoxUtil.h"
#include "LongPaths.h"
#include "PlayListShown.h"
#include "PlayListTexts.h"
#include "RunningGame.h"
#include "SafeSave.h"
#include "Win32Handles.h"
#include "mdlTesk.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace frmMap {

namespace {

const MapType &CurrentRow() {
    return MapTypeTable[static_cast<std::size_t>(CurrentMapType)];
}

void ShowError(const std::string &message) {
    MessageBoxA(hWnd(), message.c_str(), AppTitle, MB_OK | MB_ICONERROR);
}

// False when the user would rather not save while a game program runs.
bool SaveDespiteRunningGame() {
    const RunningProgram running = RunningGameProgram(GameFolder);
    if (running.name.empty())
        return true;
    const std::string warning =
        running.folderChecked
            ? running.name +
                  " is running. When it exits, it will overwrite the play list with the one it loaded."
                  "\n\nSave anyway?"
            : running.name + " is running, and this editor could not check from which folder. If it is this "
                             "game's, it will overwrite the play list with the one it loaded when it exits."
                             "\n\nSave anyway?";
    return MessageBoxA(hWnd(), warning.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool IsFile(const std::string &path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The path with each folder and the file named as the disk spells them, where they exist:
// the registry's folder and this editor's own "system" may differ in case from the disk.
std::string AsOnDisk(const std::string &path) {
    std::size_t done = path.rfind("\\\\", 0) == 0 ? path.find('\\', path.find('\\', 2) + 1) : path.find('\\');
    if (done == std::string::npos)
        return path;
    std::string spelled = path.substr(0, done);
    while (done < path.size()) {
        std::size_t next = path.find('\\', done + 1);
        if (next == std::string::npos)
            next = path.size();
        std::string name = path.substr(done + 1, next - done - 1);
        WIN32_FIND_DATAA found;
        if (!name.empty() && name.find_first_of("*?") == std::string::npos) {
            const FindHandle search(FindFirstFileA((spelled + "\\" + name).c_str(), &found));
            if (search && SameNameIgnoringCase(found.cFileName, name))
                name = found.cFileName;
        }
        spelled += "\\" + name;
        done = next;
    }
    return spelled;
}

struct SaveTarget {
    std::string file;
    StoredPlayList stored;              // as the file holds it now
    std::unique_ptr<FileAsRead> asRead; // the file's bytes, which the list was read from
};

// The 32-bit game's file always. The 64-bit build's own copy only where the game has one, and
// where it holds a list the user never saw, only when the user says so. Empty: save nothing.
std::vector<SaveTarget> SaveTargets(SaveTarget first, bool &unread) {
    std::vector<SaveTarget> targets;
    targets.push_back(std::move(first));
    const std::string file64 = ConfigFilePath64();
    if (!IsFile(file64))
        return targets;
    SaveTarget target64{file64, {}, {}};
    if (!ReadPlayList(CurrentRow(), file64, target64.stored, target64.asRead)) {
        unread = true;
        targets.front() = std::move(target64);
        return targets;
    }
    if (ShownEntries(target64.stored) != LoadedPlayList) {
        const std::string file = AsOnDisk(targets[0].file);
        const std::string question =
            AsOnDisk(file64) + " holds another " + CurrentRow().caption + " play list than " + file +
            ", which is the one shown." +
            "\n\nSave this play list into both files?\n\nYes saves into both, No saves only into " + file +
            ", Cancel saves nothing.";
        switch (MessageBoxA(hWnd(), question.c_str(), AppTitle,
                            MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON3)) {
        case IDYES:
            break;
        case IDNO:
            return targets;
        default:
            return {};
        }
    }
    targets.push_back(std::move(target64));
    return targets;
}

void RefuseTooManyMaps(int capacity, const std::string &limitingFile) {
    std::string message = "Too many maps in list, MAX is " + std::to_string(capacity) + "!";
    if (!limitingFile.empty())
        message += "\n\nThe limit is that of " + AsOnDisk(limitingFile) +
                   ", which the game's 64-bit build reads: its list has no slot beyond Maps[" +
                   std::to_string(capacity - 1) + "].";
    message += "\n\n" + TooManyMapsAdvice(static_cast<std::size_t>(ListBoxCount(lstMaps(1))), capacity);
    MessageBoxA(hWnd(), message.c_str(), "Too Many Maps!", MB_OK | MB_ICONERROR);
}

// False when the user keeps the maps that stand after the first empty slot, which the list
// shown does not hold and a save removes.
bool RemoveMapsAfterTheGap(const SaveTarget &target) {
    if (target.stored.afterGap == 0)
        return true;
    const int n = target.stored.afterGap;
    const std::string question =
        AsOnDisk(target.file) + " holds " + std::to_string(n) + (n == 1 ? " map" : " maps") + " of the " +
        CurrentRow().caption + " play list after its first empty slot. The game's rotation stops at the " +
        "first empty slot, so it never plays " + (n == 1 ? "it" : "them") + ", and " +
        (n == 1 ? "it is" : "they are") + " not shown here.\n\nYes removes " + (n == 1 ? "it" : "them") +
        " and saves the play list, No saves nothing.";
    return MessageBoxA(hWnd(), question.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) ==
           IDYES;
}

std::string SystemText(DWORD error) {
    char *text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char *>(&text), 0, nullptr);
    std::string message = n ? std::string(text, n) : "Error " + std::to_string(error) + ".";
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return "Windows reports: " + message;
}

std::string Reason(const SaveOutcome &outcome) {
    switch (outcome.failure) {
    case SaveFailure::ReadOnly:
        return "The file is read-only.";
    case SaveFailure::Held:
        return "Another program holds the file and did not let it go. Try again in a moment.";
    case SaveFailure::NoRoom:
        return "The disk is full or read-only.";
    case SaveFailure::KeptChanging:
        return "Another program changed the file during the save, again and again; its changes are kept. "
               "Close the program that keeps writing it and save again.";
    case SaveFailure::FailedCheck:
        return "The new version of the file failed its check: it would have changed more than the play list.";
    case SaveFailure::HardLinks:
        return "The file has " + std::to_string(outcome.links) +
               " names (hard links). A saved file would take the place of this name only and leave the "
               "others on the old list.";
    case SaveFailure::Removed:
        return "Another program removed the file during the save, so nothing was written: a file made here "
               "would hold only the play list.";
    default:
        return SystemText(outcome.error);
    }
}

// What became of each file, once one could not be saved: those before it were, it and those
// after it were left as they were.
std::string FailedSaveMessage(const std::vector<SaveTarget> &targets, std::size_t failed,
                              const SaveOutcome &outcome) {
    std::string message = "Unable to save the play list to " + AsOnDisk(targets[failed].file) + ".\n\n" +
                          Reason(outcome) + "\n";
    for (std::size_t i = 0; i < targets.size(); ++i)
        message += "\n" + AsOnDisk(targets[i].file) +
                   (i < failed ? " was saved." : " was not saved; this editor left it as it was.");
    return message;
}

// Where the 64-bit build's file cannot be written but the other can, the user may save into the
// other alone; false when the user would rather save nothing.
bool SaveWithoutUnwritable64(std::vector<SaveTarget> &targets) {
    if (targets.size() < 2)
        return true;
    const std::string refusal = WriteRefusal(targets[1].file);
    if (refusal.empty())
        return true;
    const std::string file = AsOnDisk(targets[0].file), file64 = AsOnDisk(targets[1].file);
    const std::string question = "This editor cannot change " + file64 +
                                 ", which the game's 64-bit build reads, " +
                                 "or make files beside it: " + refusal + "\n\nSave the play list into " +
                                 file + " alone?\n\nYes saves into " + file + " only, No saves nothing.";
    if (MessageBoxA(hWnd(), question.c_str(), AppTitle, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return false;
    targets.resize(1);
    return true;
}

// The longest names a save makes beside each file: the pending files of its copy and of its new
// version. Checked before anything is made, so that a save either can make them all or says so.
// The disk's spelling differs from the path in case alone, never in length, and looking it up
// costs a search a folder: it is looked up for the message only.
bool LongestPathTooLong(const std::vector<SaveTarget> &targets) {
    const auto tooLong = std::find_if(targets.begin(), targets.end(), [](const SaveTarget &target) {
        return PathTooLong(NextPendingPath(BackupPath(target.file)));
    });
    if (tooLong == targets.end())
        return false;
    const std::string pending = NextPendingPath(BackupPath(AsOnDisk(tooLong->file)));
    ShowError("Unable to save the play list to " + AsOnDisk(tooLong->file) +
              ": this editor must make files beside it, such as " + pending + ".\n\n" +
              PathTooLongText(pending));
    return true;
}

// The file's texts of the entries, where the file can hold them all: the entries themselves, or
// `converted`. None where the file cannot.
const std::vector<std::string> *TextsFor(const SaveTarget &target, const std::vector<std::string> &entries,
                                         std::vector<std::string> &converted) {
    if (EntriesAreTexts(LoadedList, LoadedPlayList, target.stored.encoding))
        return &entries;
    std::string lacking;
    if (FileTexts(entries, LoadedList, LoadedPlayList, target.stored.encoding, converted, lacking))
        return &converted;
    ShowError("Unable to save the play list to " + AsOnDisk(target.file) +
              ".\n\nThe file has no byte-order " +
              "mark, so the game reads it in the system's code page, which cannot hold every character of " +
              "the entry \"" + lacking + "\". Remove that entry, then save again.");
    return nullptr;
}

// False, with a message, where the game cannot read the file: a save would damage it.
bool ReadableByGame(const SaveTarget &target) {
    if (target.stored.unreadable == Unreadable::No)
        return true;
    ShowError("Unable to save the play list to " + AsOnDisk(target.file) + ".\n\n" +
              UnreadableByGameText(target.stored.unreadable));
    return false;
}

void ShowUnreadable(const std::string &file) {
    ShowError("Unable to read " + AsOnDisk(file) +
              ", which another program is using, so the play list was not saved.\n\nTry again in a moment.");
}

} // namespace

void cmdSave_Click() {
    if (PathTooLong(ConfigFilePath())) {
        ShowError("Unable to save the play list to " + ConfigFilePath() + ".\n\n" +
                  PathTooLongText(ConfigFilePath()));
        return;
    }
    if (PlayListUnread) {
        ShowError("The " + std::string(CurrentRow().caption) + " play list could not be read from " +
                  AsOnDisk(ConfigFilePath()) +
                  ", so it was not saved.\n\nChoose the map type again to read it.");
        return;
    }
    // The game makes its configuration from Default.ini when it finds none; a file made here
    // would hold only the play list, and the game would start without the rest of its settings.
    if (!IsFile(ConfigFilePath())) {
        ShowError("Unable to save the play list to " + ConfigFilePath() +
                  ".\n\nThe file does not exist yet: the game makes it from Default.ini the first time it "
                  "starts, and a file made here would hold only the play list.\n\nStart the game once, then "
                  "save again.");
        return;
    }
    if (SaveRefusedByAccess())
        return;
    // Decided again from the file, which the game may have written since the list was loaded.
    // Its entries' texts are those loaded.
    SaveTarget first{ConfigFilePath(), {}, {}};
    if (!ReadPlayList(CurrentRow(), first.file, first.stored, first.asRead, false)) {
        ShowUnreadable(first.file);
        return;
    }
    if (!ReadableByGame(first))
        return;
    PlayListCapacityLoaded = first.stored.capacity;
    lblMapCount_Change(1);
    if (TooManyMaps) {
        RefuseTooManyMaps(PlayListCapacityLoaded, {});
        return;
    }
    if (!SaveDespiteRunningGame())
        return;
    // What the list box shows is what is saved: its entries as kept beside it, which follow
    // every change made to it (PlayListShown).
    PlayListShown::Follow(lstMaps(1));
    std::vector<std::string> entries = PlayListShown::All();
    bool unread = false;
    std::vector<SaveTarget> targets = SaveTargets(std::move(first), unread);
    if (unread) {
        ShowUnreadable(targets[0].file);
        return;
    }
    if (targets.empty())
        return;
    if (!std::all_of(targets.begin(), targets.end(), ReadableByGame))
        return;
    // The 64-bit file may hold shorter lists than the other.
    if (targets.size() > 1 && entries.size() > static_cast<std::size_t>(targets[1].stored.capacity)) {
        RefuseTooManyMaps(targets[1].stored.capacity, targets[1].file);
        return;
    }
    std::vector<std::vector<std::string>> converted(targets.size());
    std::vector<const std::vector<std::string> *> texts(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        texts[i] = TextsFor(targets[i], entries, converted[i]);
        if (!texts[i])
            return;
    }
    if (!std::all_of(targets.begin(), targets.end(), RemoveMapsAfterTheGap))
        return;
    if (!SaveWithoutUnwritable64(targets) || LongestPathTooLong(targets))
        return;
    // Every copy is made before the first write, so a save that cannot keep one writes nothing.
    DWORD copyError = 0;
    const auto uncopied = std::find_if(targets.begin(), targets.end(), [&](const SaveTarget &target) {
        const bool failed = MakeBackup(target.file) == Backup::Failed;
        copyError = GetLastError();
        return failed;
    });
    if (uncopied != targets.end()) {
        ShowError("Unable to copy " + AsOnDisk(uncopied->file) + " to " +
                  BackupPath(AsOnDisk(uncopied->file)) +
                  " before saving, so the play list was not saved.\n\n" + SystemText(copyError));
        return;
    }
    // What the 32-bit file holds, once saved, is the list the user has seen there. Kept once
    // every file that can be is saved: the other file's texts may be the entries themselves.
    const auto keepFirstSaved = [&] {
        LoadedList.encoding = targets[0].stored.encoding;
        // Each text copied into the one kept before it, whose room it mostly fits: a list of
        // thousands of long names is not let go and made anew, name by name.
        const std::vector<std::string> &saved = *texts[0];
        LoadedList.entries.resize(saved.size());
        for (std::size_t i = 0; i < saved.size(); ++i) {
            LoadedList.entries[i].text = saved[i];
            LoadedList.entries[i].builtIn = false;
        }
        LoadedPlayList = std::move(entries);
    };
    // The paths as the disk spells them, where the save found the files under the same ones.
    std::vector<std::string> spelled(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const PlayListSave save{SectionsOf(CurrentRow()), CurrentRow().gameSectionWritten, *texts[i],
                                targets[i].stored.encoding};
        const SaveOutcome outcome = SavePlayList(targets[i].file, save, *targets[i].asRead);
        if (outcome.failure != SaveFailure::None) {
            if (i > 0)
                keepFirstSaved();
            ShowError(FailedSaveMessage(targets, i, outcome));
            return;
        }
        if (outcome.savedTo.size() == targets[i].file.size() &&
            SameNameIgnoringCase(outcome.savedTo, targets[i].file))
            spelled[i] = outcome.savedTo;
    }
    keepFirstSaved();
    std::vector<std::string> files(targets.size());
    std::transform(targets.begin(), targets.end(), files.begin(),
                   [](const SaveTarget &target) { return target.file; });
    PlayListSaved(files, spelled);
}

} // namespace frmMap
