#include "PlayListText.h"

#include "AsciiCase.h"
#include "ByteCursor.h"

#include <algorithm>
#include <numeric>
#include <optional>

namespace {

constexpr char Blanks[] = " \t\r\v\f";

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

} // namespace

struct Line {
    std::size_t start, contentEnd, end; // in characters of PlayListLines::chars
};

// The file as the profile functions see it: a UTF-16 file (one that starts with its byte-order
// mark) a character a code unit, any other a character a byte. A UTF-8 byte-order mark is no
// part of the first line. Characters beyond Latin-1 stand as '?', which nothing here looks for;
// the bytes themselves are never rewritten from this view.
struct PlayListLines {
    PlayListLines() = default;
    PlayListLines(const PlayListLines &) = delete;
    PlayListLines &operator=(const PlayListLines &) = delete;

    std::size_t bom = 0;   // bytes before the first character
    std::size_t width = 1; // bytes a character
    std::string wide;      // the characters of a UTF-16 file
    std::string_view chars;
    std::size_t bodyEnd = 0; // where a trailing run of Ctrl-Z or NUL padding begins
    std::vector<Line> lines;
    std::string lineEnd = "\r\n"; // the file's own, for the lines a save adds
    std::size_t lastFeed = std::string::npos;

    // The line end for lines added at `at`. After the file's last line feed the lines end at
    // carriage returns; a line feed added there would join those that come before it.
    std::string LineEndAt(std::size_t at) const {
        const std::size_t from = lastFeed == std::string::npos ? 0 : lastFeed + 1;
        return at > from && chars.substr(from, at - from).find('\r') != std::string_view::npos ? "\r"
                                                                                               : lineEnd;
    }

    std::size_t ByteAt(std::size_t character) const { return bom + character * width; }
    std::string_view Content(std::size_t line) const {
        return chars.substr(lines[line].start, lines[line].contentEnd - lines[line].start);
    }
    std::string_view Ending(std::size_t line) const {
        return chars.substr(lines[line].contentEnd, lines[line].end - lines[line].contentEnd);
    }
    std::string Encoded(const std::string &text) const {
        if (width == 1)
            return text;
        std::string bytes;
        for (const char c : text) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    }
};

namespace {

using Text = PlayListLines;

void SplitLines(Text &text) {
    const std::string_view body = text.chars.substr(0, text.bodyEnd);
    // A line ends at a line feed; where none follows any more, at a carriage return, as Wine's
    // reader splits them.
    const std::size_t lastFeed = text.lastFeed = body.rfind('\n');
    // Configuration lines run to some 40 characters.
    text.lines.reserve(body.size() / 32 + 16);
    std::size_t start = 0;
    while (start < body.size()) {
        Line line{start, body.size(), body.size()};
        if (lastFeed != std::string_view::npos && start <= lastFeed) {
            const std::size_t feed = body.find('\n', start);
            line.end = feed + 1;
            line.contentEnd = feed > start && body[feed - 1] == '\r' ? feed - 1 : feed;
        } else if (const std::size_t cr = body.find('\r', start); cr != std::string_view::npos) {
            line.contentEnd = cr;
            line.end = cr + 1;
        }
        text.lines.push_back(line);
        start = line.end;
    }
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string_view ending = text.Ending(i);
        if (!ending.empty()) {
            text.lineEnd = std::string(ending);
            break;
        }
    }
}

void Decode(std::string_view bytes, Text &text) {
    ByteCursor cursor(bytes);
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        text.bom = 2;
        text.width = 2;
        cursor.Skip(2);
        while (const auto unit = cursor.U16())
            text.wide += *unit < 0x100 ? static_cast<char>(*unit) : '?';
        text.chars = text.wide;
    } else {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            text.bom = 3;
            cursor.Skip(3);
        }
        text.chars = *cursor.Take(cursor.Remaining());
    }
    const std::size_t lastText = text.chars.find_last_not_of(std::string_view("\x1A\0", 2));
    text.bodyEnd = lastText == std::string_view::npos ? 0 : lastText + 1;
    SplitLines(text);
}

std::optional<std::string_view> HeaderName(std::string_view content) {
    const std::string_view line = Trimmed(content);
    const auto close = line.find(']');
    if (line.empty() || line.front() != '[' || close == std::string_view::npos)
        return std::nullopt;
    return Trimmed(line.substr(1, close - 1));
}

struct Section {
    std::size_t header; // the header's line
    std::size_t end;    // the line after its last
};

// The first section of the name, as the game and the profile functions take it.
std::optional<Section> FindSection(const Text &text, const std::string &name) {
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const auto header = HeaderName(text.Content(i));
        if (!header || !SameNameIgnoringCase(*header, name))
            continue;
        std::size_t end = i + 1;
        while (end < text.lines.size() && !HeaderName(text.Content(end)))
            ++end;
        return Section{i, end};
    }
    return std::nullopt;
}

// n of a key Maps[n]; "Maps[01]" is no name that the game or a read of Maps[1] would find.
int SlotOfKey(std::string_view key) {
    constexpr std::string_view Prefix = "maps[";
    if (key.size() < Prefix.size() + 2 || key.back() != ']' ||
        !SameNameIgnoringCase(key.substr(0, 5), Prefix))
        return -1;
    const std::string_view digits = key.substr(Prefix.size(), key.size() - Prefix.size() - 1);
    if (digits.size() > 4 || digits.find_first_not_of("0123456789") != std::string_view::npos ||
        (digits.size() > 1 && digits[0] == '0'))
        return -1;
    const int n = std::accumulate(digits.begin(), digits.end(), 0,
                                  [](int value, char digit) { return value * 10 + (digit - '0'); });
    return n < LongCapacity ? n : -1;
}

constexpr std::size_t NoLine = static_cast<std::size_t>(-1);

struct Slot {
    std::size_t line = NoLine;
    std::string_view value;
};

// The slots of a section by their n, up to the highest one it has.
struct Slots {
    std::vector<Slot> byIndex;
    std::size_t count = 0;

    int Used() const { return static_cast<int>(byIndex.size()); }
    const Slot *Find(int n) const {
        const auto index = static_cast<std::size_t>(n);
        return index < byIndex.size() && byIndex[index].line != NoLine ? &byIndex[index] : nullptr;
    }
};

// Each slot by its first line in the section; a key beyond the longest list counts for nothing,
// since the game reads none of them.
Slots SlotsOf(const Text &text, const Section &section) {
    Slots slots;
    for (std::size_t i = section.header + 1; i < section.end; ++i) {
        const std::string_view content = text.Content(i);
        const auto equals = content.find('=');
        if (equals == std::string_view::npos)
            continue;
        const int n = SlotOfKey(Trimmed(content.substr(0, equals)));
        if (n < 0)
            continue;
        const auto index = static_cast<std::size_t>(n);
        if (index >= slots.byIndex.size())
            slots.byIndex.resize(index + 1);
        if (slots.byIndex[index].line != NoLine)
            continue;
        std::string_view value = Trimmed(content.substr(equals + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        slots.byIndex[index] = {i, value};
        ++slots.count;
    }
    return slots;
}

std::string_view Shown(std::string_view value) {
    return value.substr(0, LongestShownValue);
}

std::string_view ValueAt(const std::vector<std::string> &entries, int n) {
    const auto index = static_cast<std::size_t>(n);
    return index < entries.size() ? std::string_view(entries[index]) : std::string_view();
}

void AppendSlotLine(std::string &text, int n, std::string_view value) {
    text += "Maps[";
    text += std::to_string(n);
    text += "]=";
    text += value;
}

struct Edit {
    std::size_t at, removed; // in characters
    std::string inserted;    // characters
};

std::string Applied(std::string_view bytes, const Text &text, std::vector<Edit> edits) {
    // An addition before a replaced line that starts where it is added.
    std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.at != b.at ? a.at < b.at : a.removed < b.removed;
    });
    std::string result;
    result.reserve(bytes.size() + 64);
    std::size_t copied = 0;
    for (const Edit &edit : edits) {
        const std::size_t from = text.ByteAt(edit.at);
        result.append(bytes.substr(copied, from - copied));
        result += text.Encoded(edit.inserted);
        copied = text.ByteAt(edit.at + edit.removed);
    }
    result.append(bytes.substr(copied));
    return result;
}

} // namespace

PlayListFile::PlayListFile(std::string_view bytes) : bytes_(bytes), text_(std::make_unique<PlayListLines>()) {
    Decode(bytes, *text_);
}

PlayListFile::~PlayListFile() = default;

StoredPlayList PlayListFile::List(const PlayListSections &sections) const {
    const Text &text = *text_;
    StoredPlayList list;
    const auto game = FindSection(text, sections.game);
    const auto section = game ? game : FindSection(text, sections.older);
    if (!section)
        return list;
    const Slots slots = SlotsOf(text, *section);
    const int used = slots.Used();
    list.capacity = used > ClassicCapacity ? LongCapacity : ClassicCapacity;
    // The older section is read only where the game's is missing.
    list.gameSlots = game ? used : 0;
    int n = 0;
    for (; n < list.capacity; ++n) {
        const Slot *slot = slots.Find(n);
        if (!slot || slot->value.empty())
            break;
        list.entries.emplace_back(Shown(slot->value));
    }
    if (game)
        for (int after = n + 1; after < used; ++after)
            if (const Slot *slot = slots.Find(after); slot && !slot->value.empty())
                ++list.afterGap;
    return list;
}

int SlotsToWrite(const StoredPlayList &stored, std::size_t entries) {
    return static_cast<int>(std::max(
        {entries, static_cast<std::size_t>(ClassicCapacity), static_cast<std::size_t>(stored.gameSlots)}));
}

std::string PlayListFile::With(const PlayListSections &sections, const std::string &header,
                               const std::vector<std::string> &entries, int slots) const {
    const Text &text = *text_;
    const std::string_view bytes = bytes_;
    const auto section = FindSection(text, sections.game);
    std::vector<Edit> edits;
    if (!section) {
        const std::string end = text.LineEndAt(text.bodyEnd);
        std::string added;
        if (text.bodyEnd > 0) {
            // The last line gets its line end, and a blank line parts the sections.
            if (text.lines.back().end == text.lines.back().contentEnd)
                added += end;
            added += end;
        }
        added += "[" + header + "]";
        for (int n = 0; n < slots; ++n) {
            added += end;
            AppendSlotLine(added, n, ValueAt(entries, n));
        }
        edits.push_back({text.bodyEnd, 0, added + end});
        return Applied(bytes, text, std::move(edits));
    }
    const Slots old = SlotsOf(text, *section);
    // Slots the section lacks follow its last slot line, or its last line that is not blank.
    std::size_t anchor = section->header;
    for (std::size_t i = section->header + 1; i < section->end; ++i)
        if (old.count == 0 && !Trimmed(text.Content(i)).empty())
            anchor = i;
    for (const Slot &slot : old.byIndex)
        if (slot.line != NoLine)
            anchor = std::max(anchor, slot.line);
    // Added lines end as the line they follow does; after a last line without an end, the
    // new last line has none either.
    const Line &after = text.lines[anchor];
    const bool ended = after.end > after.contentEnd;
    const std::string end = ended ? std::string(text.Ending(anchor)) : text.LineEndAt(after.contentEnd);
    std::string added;
    for (int n = 0; n < slots; ++n) {
        const std::string_view value = ValueAt(entries, n);
        const Slot *slot = old.Find(n);
        if (!slot) {
            if (!ended)
                added += end;
            AppendSlotLine(added, n, value);
            if (ended)
                added += end;
        } else if (Shown(slot->value) != value) {
            std::string line;
            AppendSlotLine(line, n, value);
            edits.push_back({text.lines[slot->line].start,
                             text.lines[slot->line].contentEnd - text.lines[slot->line].start,
                             std::move(line)});
        }
    }
    if (!added.empty())
        edits.push_back({ended ? after.end : after.contentEnd, 0, added});
    return Applied(bytes, text, std::move(edits));
}

bool PlayListFile::OnlyListChangedIn(std::string_view after, const PlayListSections &sections,
                                     const std::vector<std::string> &entries, int slots) const {
    const std::string_view before = bytes_;
    const Text &old = *text_;
    Text now;
    Decode(after, now);
    if (old.bom != now.bom || old.width != now.width ||
        before.substr(0, old.bom) != after.substr(0, now.bom) ||
        before.substr(old.ByteAt(old.bodyEnd)) != after.substr(now.ByteAt(now.bodyEnd)))
        return false;
    const auto written = FindSection(now, sections.game);
    if (!written)
        return false;
    const Slots newSlots = SlotsOf(now, *written);
    if (newSlots.count != static_cast<std::size_t>(slots) || newSlots.Used() != slots)
        return false;
    std::vector<bool> listLine(now.lines.size(), false);
    for (int n = 0; n < slots; ++n) {
        const Slot *slot = newSlots.Find(n);
        if (!slot || Shown(slot->value) != Shown(ValueAt(entries, n)))
            return false;
        listLine[slot->line] = true;
    }
    std::vector<bool> oldListLine(old.lines.size(), false);
    const auto section = FindSection(old, sections.game);
    if (section) {
        for (const Slot &slot : SlotsOf(old, *section).byIndex)
            if (slot.line != NoLine)
                oldListLine[slot.line] = true;
    } else {
        // Added after every line the file had: blank lines, the header, then only its slots.
        if (written->header < old.lines.size() || written->end != now.lines.size())
            return false;
        for (std::size_t i = old.lines.size(); i <= written->header; ++i)
            listLine[i] = i == written->header || Trimmed(now.Content(i)).empty();
        if (std::find(listLine.begin() + static_cast<std::ptrdiff_t>(old.lines.size()), listLine.end(),
                      false) != listLine.end())
            return false;
    }
    // Every other line as it was, in its order; the file's last line may have gained its end.
    std::size_t j = 0;
    for (std::size_t i = 0; i < old.lines.size(); ++i) {
        if (oldListLine[i])
            continue;
        while (j < now.lines.size() && listLine[j])
            ++j;
        if (j == now.lines.size() || old.Content(i) != now.Content(j))
            return false;
        const bool lastWithoutEnd = i + 1 == old.lines.size() && old.Ending(i).empty();
        if (old.Ending(i) != now.Ending(j) &&
            !(lastWithoutEnd && (now.Ending(j) == old.lineEnd || now.Ending(j) == "\r")))
            return false;
        ++j;
    }
    while (j < now.lines.size() && listLine[j])
        ++j;
    return j == now.lines.size();
}

StoredPlayList ReadPlayListText(std::string_view bytes, const PlayListSections &sections) {
    return PlayListFile(bytes).List(sections);
}

std::string WithPlayList(std::string_view bytes, const PlayListSections &sections, const std::string &header,
                         const std::vector<std::string> &entries, int slots) {
    return PlayListFile(bytes).With(sections, header, entries, slots);
}

bool OnlyPlayListChanged(std::string_view before, std::string_view after, const PlayListSections &sections,
                         const std::vector<std::string> &entries, int slots) {
    return PlayListFile(before).OnlyListChangedIn(after, sections, entries, slots);
}
