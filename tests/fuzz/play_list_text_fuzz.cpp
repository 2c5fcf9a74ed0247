// libFuzzer's entry: any bytes at all as a configuration file, the first byte choosing an edit of
// the list the game plays from it. Saving the edited list changes only the list's lines, and
// the game reads back exactly the list saved.
#include "MapTypeTable.h"
#include "PlayListText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    static const PlayListSections sections = SectionsOf(MapTypeTable[0]);
    const StoredPlayList stored = ReadPlayListText(bytes, sections);
    std::vector<std::string> list = TextsOf(stored.entries);
    // A file the game cannot read has no list, and no save into it passes the check.
    if (stored.unreadable != Unreadable::No) {
        if (!stored.entries.empty() || OnlyPlayListChanged(bytes, bytes, sections, {}, 0))
            std::abort();
        return 0;
    }
    const int choice = size == 0 ? 0 : data[0] % 5;
    if (choice == 1 && !list.empty())
        list.erase(list.begin());
    else if (choice == 2 && list.size() < static_cast<std::size_t>(stored.capacity))
        list.push_back("CTF-Added.unr");
    else if (choice == 3)
        list.assign(static_cast<std::size_t>(stored.capacity), "CTF-Full.unr");
    else if (choice == 4 && list.size() > 1)
        std::swap(list.front(), list.back());
    const int slots = SlotsToWrite(stored, list.size());
    const std::string after = WithPlayList(bytes, sections, "BotPack.CTFMapList", list, slots);
    const StoredPlayList again = ReadPlayListText(after, sections);
    if (!OnlyPlayListChanged(bytes, after, sections, list, slots) || TextsOf(again.entries) != list ||
        again.encoding != stored.encoding ||
        WithPlayList(after, sections, "BotPack.CTFMapList", list, slots) != after)
        std::abort();
    return 0;
}
