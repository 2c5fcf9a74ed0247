#include "PlayListTexts.h"

#include "CodePageText.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

std::vector<std::string> ShownEntries(const StoredPlayList &list) {
    std::vector<std::string> shown(list.entries.size());
    std::transform(list.entries.begin(), list.entries.end(), shown.begin(),
                   [&](const PlayListEntry &entry) { return ShownText(entry.text, list.encoding); });
    return shown;
}

bool EntriesAreTexts(const StoredPlayList &loaded, const std::vector<std::string> &loadedShown,
                     TextEncoding to) {
    const auto shownAsLoaded = [](const PlayListEntry &entry, const std::string &name) {
        return entry.text == name;
    };
    return to == TextEncoding::CodePage && loaded.encoding == TextEncoding::CodePage &&
           std::equal(loaded.entries.begin(), loaded.entries.end(), loadedShown.begin(), loadedShown.end(),
                      shownAsLoaded);
}

bool FileTexts(const std::vector<std::string> &shown, const StoredPlayList &loaded,
               const std::vector<std::string> &loadedShown, TextEncoding to, std::vector<std::string> &texts,
               std::string &lacking) {
    // Two names the code page shows alike keep their texts in their order: each name's texts are
    // stacked from the list's end, so the first is on top. A list of thousands is converted at
    // every save: one allocation a name at most, none for its key.
    std::unordered_map<std::string_view, std::vector<const std::string *>> given;
    given.reserve(loadedShown.size());
    for (std::size_t i = std::min(loadedShown.size(), loaded.entries.size()); i-- > 0;)
        given[loadedShown[i]].push_back(&loaded.entries[i].text);
    texts.clear();
    texts.reserve(shown.size());
    for (const std::string &entry : shown) {
        std::string text;
        bool held = true;
        const auto found = given.find(entry);
        if (found != given.end() && !found->second.empty()) {
            held = ConvertedText(*found->second.back(), loaded.encoding, to, text);
            found->second.pop_back();
        } else {
            held = ConvertedText(entry, TextEncoding::CodePage, to, text);
        }
        if (!held) {
            lacking = entry;
            return false;
        }
        texts.push_back(std::move(text));
    }
    return true;
}
