#include "MapFilter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace {

// What each byte from 0x80 on folds to; null where it stays. Windows-1252 letters among
// 0x80 to 0x9F, where file names may hold them; Latin-1 from 0xC0 on, both cases.
constexpr std::array<const char *, 128> HighFolds = [] {
    std::array<const char *, 128> folds{};
    auto set = [&](unsigned first, unsigned last, const char *to) {
        for (unsigned byte = first; byte <= last; ++byte)
            folds[byte - 0x80] = to;
    };
    set(0x8A, 0x8A, "s"), set(0x8C, 0x8C, "oe"), set(0x8E, 0x8E, "z");
    set(0x9A, 0x9A, "s"), set(0x9C, 0x9C, "oe"), set(0x9E, 0x9E, "z"), set(0x9F, 0x9F, "y");
    for (unsigned small : {0u, 0x20u}) {
        set(0xC0 + small, 0xC5 + small, "a"), set(0xC6 + small, 0xC6 + small, "ae");
        set(0xC7 + small, 0xC7 + small, "c"), set(0xC8 + small, 0xCB + small, "e");
        set(0xCC + small, 0xCF + small, "i"), set(0xD0 + small, 0xD0 + small, "d");
        set(0xD1 + small, 0xD1 + small, "n"), set(0xD2 + small, 0xD6 + small, "o");
        set(0xD8 + small, 0xD8 + small, "o"), set(0xD9 + small, 0xDC + small, "u");
        set(0xDD + small, 0xDD + small, "y"), set(0xDE + small, 0xDE + small, "th");
    }
    set(0xDF, 0xDF, "ss"), set(0xFF, 0xFF, "y");
    return folds;
}();

// Line ends too: pasted text may hold them.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Longer runs of digits are no player count.
constexpr std::size_t MaxDigits = 6;

std::optional<unsigned long> Number(std::string_view digits) {
    if (digits.empty() || digits.size() > MaxDigits || !std::all_of(digits.begin(), digits.end(), IsDigit))
        return std::nullopt;
    return std::stoul(std::string(digits));
}

// "8", "2-4" or "4-2": the numbers it spans.
std::optional<MapFilter::Word> CountWord(const std::string &text) {
    const std::size_t dash = text.find('-');
    const auto low = Number(std::string_view(text).substr(0, dash));
    const auto high = dash == std::string::npos ? low : Number(std::string_view(text).substr(dash + 1));
    if (!low || !high)
        return std::nullopt;
    return MapFilter::Word{text, true, std::min(*low, *high), std::max(*low, *high)};
}

// The first two numbers of a player count text ("4-10", "2 - 4 players", "4 to 6", "8"); none
// where it holds no number.
std::optional<std::pair<unsigned long, unsigned long>> PlayerRange(std::string_view text) {
    std::vector<unsigned long> numbers;
    for (std::size_t at = 0; at < text.size() && numbers.size() < 2;) {
        std::size_t end = at;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        if (end > at) {
            if (const auto number = Number(text.substr(at, end - at)))
                numbers.push_back(*number);
            at = end;
        } else {
            ++at;
        }
    }
    if (numbers.empty())
        return std::nullopt;
    return std::pair{std::min(numbers.front(), numbers.back()), std::max(numbers.front(), numbers.back())};
}

} // namespace

std::string FoldedForSearch(std::string_view text) {
    std::string folded;
    folded.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 'A' && byte <= 'Z')
            folded += static_cast<char>(byte + 0x20);
        else if (byte >= 0x80 && HighFolds[byte - 0x80])
            folded += HighFolds[byte - 0x80];
        else
            folded += c;
    }
    return folded;
}

MapFilter::MapFilter(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end]))
            ++end;
        if (end > at)
            words.push_back(FoldedForSearch(text.substr(at, end - at)));
        at = end;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        // "2 - 4" is the range "2-4", not three words, the dash standing in every map's name.
        if (i + 2 < words.size() && words[i + 1] == "-" && Number(words[i]) && Number(words[i + 2])) {
            words_.push_back(*CountWord(words[i] + "-" + words[i + 2]));
            i += 2;
        } else if (const auto count = CountWord(words[i])) {
            words_.push_back(*count);
        } else {
            words_.push_back({words[i]});
        }
    }
    counts_ = std::any_of(words_.begin(), words_.end(), [](const Word &word) { return word.counts; });
}

std::string SearchKey(const MapSearchTexts &map) {
    return FoldedForSearch(map.fileName + '\n' + map.title + '\n' + map.author + '\n' + map.idealPlayerCount);
}

bool MapFilter::Matches(const MapSearchTexts &map) const {
    return Empty() || Matches(SearchKey(map));
}

bool MapFilter::Matches(std::string_view searchKey) const {
    const std::size_t lastPart = searchKey.rfind('\n');
    const std::string_view texts = searchKey.substr(0, lastPart);
    const auto players = !counts_ || lastPart == std::string_view::npos
                             ? std::nullopt
                             : PlayerRange(searchKey.substr(lastPart + 1));
    return std::all_of(words_.begin(), words_.end(), [&](const Word &word) {
        // A lone dash, parted from any number, would match every name.
        if (word.text == "-")
            return false;
        if (!word.counts)
            return searchKey.find(word.text) != std::string_view::npos;
        return texts.find(word.text) != std::string_view::npos ||
               (players && word.low <= players->second && players->first <= word.high);
    });
}
