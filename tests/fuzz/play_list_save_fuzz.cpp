// libFuzzer's entry: a configuration file and a list of any values, parted by the first two
// bytes (the file's length). After a save, the game reads from the file exactly the list saved:
// values with spaces, quotes and tabs at either end, and characters beyond ASCII where the
// file's encoding holds them.
#include "MapTypeTable.h"
#include "PlayListText.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

// The values of the list: lines of the rest, none empty, none with a character that ends a
// line or the reading. A UTF-16 file takes its values as UTF-8, so only ASCII is sure to be
// well formed there.
std::vector<std::string> Values(std::string_view rest, TextEncoding encoding, int capacity) {
    std::vector<std::string> values;
    std::string value;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        const char c = i < rest.size() ? rest[i] : '\n';
        if (c == '\n') {
            if (!value.empty() && values.size() < static_cast<std::size_t>(capacity))
                values.push_back(value);
            value.clear();
        } else if (c != '\r' && c != '\0' && !(encoding == TextEncoding::Utf16 && (c & 0x80))) {
            value += c;
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size < 2)
        return 0;
    const std::size_t length = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
    const std::string_view bytes(reinterpret_cast<const char *>(data) + 2, length);
    const std::string_view rest(reinterpret_cast<const char *>(data) + 2 + length, size - 2 - length);
    static const PlayListSections sections = SectionsOf(MapTypeTable[0]);
    const StoredPlayList stored = ReadPlayListText(bytes, sections);
    const std::vector<std::string> list = Values(rest, stored.encoding, stored.capacity);
    // A file the game cannot read has no list, and no save into it passes the check.
    if (stored.unreadable != Unreadable::No) {
        if (!stored.entries.empty() || OnlyPlayListChanged(bytes, bytes, sections, {}, 0))
            std::abort();
        return 0;
    }
    const int slots = SlotsToWrite(stored, list.size());
    const std::string after = WithPlayList(bytes, sections, "BotPack.CTFMapList", list, slots);
    if (TextsOf(ReadPlayListText(after, sections).entries) != list ||
        !OnlyPlayListChanged(bytes, after, sections, list, slots))
        std::abort();
    return 0;
}
