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

// The file of a list class's config(Name): the package's own .ini where the install has one,
// else the main file.
std::string FileOfClass(const Install &install, const std::string &listClass) {
    if (const KnownList *known = KnownListNamed(listClass))
        return *known->configName
                   ? JoinPath(install.systemFolder,
                              NameInFolder(install.systemFolder, known->configName + std::string(".ini")))
                   : install.mainFile;
    const std::string package = listClass.substr(0, listClass.find('.'));
    const std::string own = NameInFolder(install.systemFolder, package + ".ini");
    return IsFile(JoinPath(install.systemFolder, own)) ? JoinPath(install.systemFolder, own)
                                                       : install.mainFile;
}

} // namespace

std::vector<ListPlace> ListsOf(const Install &install) {
    std::vector<ListPlace> lists;
    for (const KnownList &known : KnownLists)
        if (known.mapType >= 0)
            lists.push_back(PlaceOf(known.section, install.mainFile));
    for (const std::string &folder : install.declaringFolders)
        for (const std::string &name : FilesIn(folder)) {
            std::string text;
            if (!EndsWith(name, ".int") ||
                ReadFileBytes(JoinPath(folder, name), text).status != FileStatus::Ok)
                continue;
            for (const std::string &listClass : ListClassesOfPresets(text))
                if (!Named(lists, listClass))
                    lists.push_back(PlaceOf(listClass, FileOfClass(install, listClass)));
        }
    // Where a section with slots is found decides its file, over what its class's name says.
    for (const std::string &name : FilesIn(install.systemFolder)) {
        const std::string file = JoinPath(install.systemFolder, name);
        std::string text;
        if (!EndsWith(name, ".ini") || ReadFileBytes(file, text).status != FileStatus::Ok)
            continue;
        for (const std::string &section : SectionsWithSlots(text)) {
            ListPlace *known = Named(lists, section);
            if (!known)
                lists.push_back(PlaceOf(section, file));
            else if (known->mapType < 0)
                known->file = file;
        }
    }
    return lists;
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
