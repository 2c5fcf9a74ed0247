#include "MapFilter.h"

#include <algorithm>

namespace {

char Folded(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<char>(byte + 0x20);
    return c;
}

// Line ends too: pasted text may hold them.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string FoldedForSearch(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), Folded);
    return folded;
}

MapFilter::MapFilter(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (end > at)
            words_.push_back(FoldedForSearch(text.substr(at, end - at)));
        at = end;
    }
}

std::string SearchKey(const MapSearchTexts &map) {
    return FoldedForSearch(map.fileName + '\n' + map.title + '\n' + map.author + '\n' + map.idealPlayerCount);
}

bool MapFilter::Matches(const MapSearchTexts &map) const {
    return Empty() || Matches(SearchKey(map));
}

bool MapFilter::Matches(std::string_view searchKey) const {
    return std::all_of(words_.begin(), words_.end(), [&](const std::string &word) {
        return searchKey.find(word) != std::string_view::npos;
    });
}
