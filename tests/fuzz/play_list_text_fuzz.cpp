// libFuzzer's entry: any bytes at all as a configuration file, the first byte choosing a list.
// Saving that list into the file changes only the list's lines and reads back as the list.
#include "PlayListText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const PlayListSections sections{"Botpack.CTFMapList", "Botpack.CTFVarnock"};
    const StoredPlayList stored = ReadPlayListText(bytes, sections);
    std::vector<std::string> list = stored.entries;
    const int choice = size == 0 ? 0 : data[0] % 4;
    if (choice == 1 && !list.empty())
        list.erase(list.begin());
    else if (choice == 2 && list.size() < static_cast<std::size_t>(stored.capacity))
        list.push_back("CTF-Added.unr");
    else if (choice == 3)
        list.assign(static_cast<std::size_t>(stored.capacity), "CTF-Full.unr");
    const int slots = SlotsToWrite(stored, list.size());
    const std::string after = WithPlayList(bytes, sections, "BotPack.CTFMapList", list, slots);
    if (!OnlyPlayListChanged(bytes, after, sections, list, slots) ||
        ReadPlayListText(after, sections).entries != list ||
        WithPlayList(after, sections, "BotPack.CTFMapList", list, slots) != after)
        std::abort();
    return 0;
}
