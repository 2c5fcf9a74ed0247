#include "Lists.h"

#include "AsciiCase.h"
#include "Files.h"
#include "MapTypeTable.h"
#include "PlayListCatalog.h"

#include <algorithm>

namespace {

bool EndsWith(const std::string &name, const std::string &end) {
    return name.size() > end.size() && SameNameIgnoringCase(name.substr(name.size() - end.size()), end);
}

ListPlace *Named(std::vector<ListPlace> &lists, const std::string &section) {
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const ListPlace &list) {
        return SameNameIgnoringCase(list.section, section);
    });
    return found == lists.end() ? nullptr : &*found;
}

ListPlace PlaceOf(const std::string &section, const std::string &file) {
    ListPlace place{"", section, file, "", -1};
    if (const KnownList *known = KnownListNamed(section)) {
        place.shortName = known->shortName;
        place.section = known->section;
        place.mapPrefix = known->mapPrefix;
        place.mapType = known->mapType;
    }
    return place;
}

// The file a list class's config(Name) names, empty where the class's name tells none.
std::string FileOfKnownClass(const Install &install, const std::string &listClass) {
    const KnownList *known = KnownListNamed(listClass);
    if (!known)
        return {};
    return *known->configName
               ? JoinPath(install.systemFolder,
                          NameInFolder(install.systemFolder, known->configName + std::string(".ini")))
               : install.mainFile;
}

// The file of a list class as its name suggests: its package's own .ini where the install has
// one, else the main file.
std::string FileOfClass(const Install &install, const std::string &listClass) {
    if (std::string known = FileOfKnownClass(install, listClass); !known.empty())
        return known;
    const std::string package = listClass.substr(0, listClass.find('.'));
    const std::string own = NameInFolder(install.systemFolder, package + ".ini");
    return IsFile(JoinPath(install.systemFolder, own)) ? JoinPath(install.systemFolder, own)
                                                       : install.mainFile;
}

// Paths compared as the files they lead to: --ini's own spelling against the folder's listing.
bool Holds(const std::vector<std::string> &files, const std::string &file) {
    const std::string real = RealPath(file);
    return std::any_of(files.begin(), files.end(),
                       [&](const std::string &held) { return RealPath(held) == real; });
}

std::string Listed(const std::vector<std::string> &files) {
    std::string text;
    for (const std::string &file : files)
        text += (text.empty() ? "" : ", ") + file;
    return text;
}

// The text of a file the lists' search reads; false, with the reason kept, for one too large.
bool ReadForLists(const std::string &file, std::string &text, FoundLists &found) {
    const FileResult read = ReadFileBytes(file, text);
    if (read.status == FileStatus::TooLarge && found.tooLarge.empty())
        found.tooLarge = read.reason;
    return read.status == FileStatus::Ok;
}

} // namespace

FoundLists ListsOf(const Install &install) {
    FoundLists found;
    std::vector<ListPlace> &lists = found.lists;
    for (const KnownList &known : KnownLists)
        if (known.mapType >= 0)
            lists.push_back(PlaceOf(known.section, install.mainFile));
    for (const std::string &folder : install.declaringFolders)
        for (const std::string &name : FilesIn(folder)) {
            std::string text;
            if (!EndsWith(name, ".int") || !ReadForLists(JoinPath(folder, name), text, found))
                continue;
            for (const std::string &listClass : ListClassesOfPresets(text))
                if (!Named(lists, listClass))
                    lists.push_back(PlaceOf(listClass, FileOfClass(install, listClass)));
        }
    // Every file that holds each section with slots, in the order of their names.
    std::vector<std::string> names = FilesIn(install.systemFolder);
    std::sort(names.begin(), names.end());
    std::vector<std::pair<std::string, std::vector<std::string>>> holders;
    for (const std::string &name : names) {
        const std::string file = JoinPath(install.systemFolder, name);
        std::string text;
        if (!EndsWith(name, ".ini") || !ReadForLists(file, text, found))
            continue;
        for (const std::string &section : SectionsWithSlots(text)) {
            const auto held = std::find_if(holders.begin(), holders.end(), [&](const auto &holder) {
                return SameNameIgnoringCase(holder.first, section);
            });
            if (held == holders.end())
                holders.push_back({section, {file}});
            else
                held->second.push_back(file);
        }
    }
    // The file the class's config(Name) names where known; else the file its name suggests
    // where that holds the section; else the one file that does. Several others: the suggested
    // one, told.
    for (const auto &[section, files] : holders) {
        ListPlace *list = Named(lists, section);
        if (!list) {
            lists.push_back(PlaceOf(section, Holds(files, install.mainFile) ? install.mainFile : files[0]));
            list = &lists.back();
        }
        const bool decided = list->mapType >= 0 || !FileOfKnownClass(install, list->section).empty() ||
                             Holds(files, list->file);
        if (!decided && files.size() == 1)
            list->file = files[0];
        if (files.size() > (Holds(files, list->file) ? 1u : 0u))
            found.notes.push_back("[" + list->section + "] is in " + Listed(files) +
                                  "; the list read and written is " + list->file + "'s");
    }
    return found;
}

bool FindList(const std::vector<ListPlace> &lists, const std::string &name, ListPlace &place) {
    const KnownList *known = KnownListNamed(name);
    const std::string section = known ? known->section : name;
    const auto found = std::find_if(lists.begin(), lists.end(), [&](const ListPlace &list) {
        return SameNameIgnoringCase(list.section, section);
    });
    if (found == lists.end())
        return false;
    place = *found;
    return true;
}

PlayListSections SectionsOf(const ListPlace &place) {
    if (place.mapType >= 0)
        return SectionsOf(MapTypeTable[static_cast<std::size_t>(place.mapType)]);
    // A mod's list class extends the engine's as the stock ones do; its built-in entries are
    // its own, which no file tells.
    return {place.section, place.section, MapListBaseSection, {}};
}

ListRead ReadList(const std::string &bytes, const ListPlace &place) {
    const StoredPlayList stored = ReadPlayListText(bytes, SectionsOf(place));
    return {TextsOf(stored.entries), stored.capacity, stored.afterGap};
}

bool WithList(const std::string &current, const ListPlace &place, const std::vector<std::string> &entries,
              std::string &next) {
    const PlayListSections sections = SectionsOf(place);
    const std::string header = place.mapType >= 0
                                   ? MapTypeTable[static_cast<std::size_t>(place.mapType)].gameSectionWritten
                                   : place.section;
    const PlayListFile file(current);
    const int slots = SlotsToWrite(file.List(sections), entries.size());
    next = file.With(sections, header, entries, slots);
    return file.OnlyListChangedIn(next, sections, entries, slots) && ReadList(next, place).entries == entries;
}
