#include "PlayListText.h"

#include "AsciiCase.h"
#include "ByteCursor.h"

#include <algorithm>
#include <array>
#include <unordered_map>

struct Line {
    std::size_t start, contentEnd, end; // in characters of PlayListLines::chars
};

// The file as lines of characters: a UTF-16 file a character a code unit, any other a character
// a byte. Only ASCII matters to the lines, keys and quotes, so a UTF-16 unit beyond it stands as
// one byte above 127; texts are always taken from the bytes themselves.
struct PlayListLines {
    PlayListLines() = default;
    PlayListLines(const PlayListLines &) = delete;
    PlayListLines &operator=(const PlayListLines &) = delete;

    std::string_view bytes;
    TextEncoding encoding = TextEncoding::CodePage;
    std::size_t bom = 0;   // bytes before the first character
    std::size_t width = 1; // bytes a character
    std::string narrow;    // the characters of a UTF-16 file
    std::string_view chars;
    std::size_t bodyEnd = 0; // the first NUL, where the game stops reading
    std::vector<Line> lines;
    std::string lineEnd = "\r\n"; // the file's own, for the lines a save adds
    Unreadable unreadable = Unreadable::No;

    std::size_t ByteAt(std::size_t character) const { return bom + character * width; }
    std::string_view Content(std::size_t line) const {
        return chars.substr(lines[line].start, lines[line].contentEnd - lines[line].start);
    }
    std::string_view Ending(std::size_t line) const {
        return chars.substr(lines[line].contentEnd, lines[line].end - lines[line].contentEnd);
    }
    std::string_view BytesOf(std::size_t from, std::size_t to) const {
        return bytes.substr(ByteAt(from), (to - from) * width);
    }
    std::string_view ContentBytes(std::size_t line) const {
        return BytesOf(lines[line].start, lines[line].contentEnd);
    }
};

namespace {

using Text = PlayListLines;

void AppendUtf8(std::string &text, std::uint32_t code) {
    if (code < 0x80) {
        text += static_cast<char>(code);
    } else if (code < 0x800) {
        text += static_cast<char>(0xC0 | (code >> 6));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        text += static_cast<char>(0xE0 | (code >> 12));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code >> 18));
        text += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUtf16(std::string &bytes, std::uint32_t unit) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
}

// A lone surrogate has no UTF-8 form: it stands as U+FFFD.
std::string Utf8OfUtf16(std::string_view bytes) {
    ByteCursor cursor(bytes);
    std::string text;
    while (const auto unit = cursor.U16()) {
        std::uint32_t code = *unit;
        if (code >= 0xD800 && code < 0xDC00) {
            ByteCursor ahead = cursor;
            const auto low = ahead.U16();
            if (low && *low >= 0xDC00 && *low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (*low - 0xDC00);
                cursor = ahead;
            } else {
                code = 0xFFFD;
            }
        } else if (code >= 0xDC00 && code < 0xE000) {
            code = 0xFFFD;
        }
        AppendUtf8(text, code);
    }
    return text;
}

int FollowingBytes(std::uint8_t lead) {
    if (lead < 0x80)
        return 0;
    if (lead >= 0xC2 && lead < 0xE0)
        return 1;
    if (lead >= 0xE0 && lead < 0xF0)
        return 2;
    if (lead >= 0xF0 && lead < 0xF5)
        return 3;
    return -1;
}

// A byte that starts no well-formed sequence stands as U+FFFD.
std::string Utf16OfUtf8(std::string_view text) {
    constexpr std::uint32_t Least[] = {0, 0x80, 0x800, 0x10000};
    constexpr std::uint8_t LeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
    ByteCursor cursor(text);
    std::string bytes;
    while (const auto lead = cursor.U8()) {
        const int more = FollowingBytes(*lead);
        bool formed = more >= 0;
        std::uint32_t code = formed ? (*lead & LeadBits[more]) : 0;
        ByteCursor ahead = cursor;
        for (int i = 0; formed && i < more; ++i) {
            const auto next = ahead.U8();
            formed = next && (*next & 0xC0) == 0x80;
            if (formed)
                code = (code << 6) | (*next & 0x3Fu);
        }
        if (!formed || code < Least[more] || code >= 0x110000 || (code >= 0xD800 && code < 0xE000)) {
            AppendUtf16(bytes, 0xFFFD);
            continue;
        }
        cursor = ahead;
        if (code >= 0x10000) {
            AppendUtf16(bytes, 0xD800 + ((code - 0x10000) >> 10));
            AppendUtf16(bytes, 0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            AppendUtf16(bytes, code);
        }
    }
    return bytes;
}

// The lines up to the first NUL, where the game stops reading, in one look at each character:
// searches for the next line end and the NUL each call the C library, under Wine a loop of its
// own, once a line, which costs more than a list's short lines.
void SplitLines(Text &text) {
    const std::string_view chars = text.chars;
    // Room for as many lines as there are empty slot lines of some 12 characters in the file, made
    // once: a list's file holds thousands of them, and each growth copies every line found. Up to
    // a million lines, far more than any real file holds: a file of hundreds of megabytes in long
    // lines must not take as much again before a line is found.
    text.lines.reserve(std::min<std::size_t>(chars.size() / 12, 1 << 20) + 16);
    std::size_t start = 0, at = 0;
    for (; at < chars.size(); ++at) {
        const char c = chars[at];
        // NUL, LF and CR are the lowest of all: one comparison passes over any other character.
        if (static_cast<unsigned char>(c) > '\r')
            continue;
        if (c == '\0')
            break;
        if (c != '\n' && c != '\r')
            continue;
        std::size_t end = at + 1;
        if (c == '\r' && end < chars.size() && chars[end] == '\n')
            ++end;
        text.lines.push_back({start, at, end});
        start = end;
        at = end - 1;
    }
    text.bodyEnd = at;
    if (start < at)
        text.lines.push_back({start, at, at});
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string_view ending = text.Ending(i);
        if (!ending.empty()) {
            text.lineEnd = std::string(ending);
            break;
        }
    }
}

// Four characters of text in UTF-16 of either order: every other byte a NUL, the others not.
bool LooksLikeUtf16(std::string_view bytes) {
    constexpr std::size_t Bytes = 8;
    if (bytes.size() < Bytes)
        return false;
    for (const std::size_t nulAt : {0u, 1u}) {
        bool alike = true;
        for (std::size_t i = 0; i < Bytes; ++i)
            alike = alike && (bytes[i] == '\0') == (i % 2 == nulAt);
        if (alike)
            return true;
    }
    return false;
}

void Decode(std::string_view bytes, Text &text) {
    text.bytes = bytes;
    ByteCursor cursor(bytes);
    if (bytes.substr(0, 2) == "\xFF\xFE") {
        text.encoding = TextEncoding::Utf16;
        text.bom = 2;
        text.width = 2;
        cursor.Skip(2);
        text.narrow.reserve(cursor.Remaining() / 2);
        while (const auto unit = cursor.U16())
            text.narrow += *unit < 0x80 ? static_cast<char>(*unit) : '\x80';
        text.chars = text.narrow;
    } else {
        if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
            text.encoding = TextEncoding::Utf8;
            text.bom = 3;
            cursor.Skip(3);
        }
        text.chars = *cursor.Take(cursor.Remaining());
    }
    if (bytes.substr(0, 2) == "\xFE\xFF")
        text.unreadable = Unreadable::Utf16BigEndian;
    else if (text.bom == 0 && LooksLikeUtf16(bytes))
        text.unreadable = Unreadable::Utf16WithoutMark;
    SplitLines(text);
}

// The text of characters [from, to) in the file's form of text.
std::string TextAt(const Text &text, std::size_t from, std::size_t to) {
    if (text.encoding == TextEncoding::Utf16)
        return Utf8OfUtf16(text.BytesOf(from, to));
    return std::string(text.chars.substr(from, to - from));
}

// A text in the file's form as the file's bytes.
std::string Encoded(const Text &text, std::string_view value) {
    return text.encoding == TextEncoding::Utf16 ? Utf16OfUtf8(value) : std::string(value);
}

bool IsHeader(std::string_view content) {
    return content.size() >= 2 && content.front() == '[' && content.back() == ']';
}

// n of a key Maps[n], exactly as the game builds it: no spaces, no leading zeros, below the
// longest list.
int SlotOfKey(std::string_view key) {
    constexpr std::string_view Prefix = "maps[";
    if (key.size() < Prefix.size() + 2 || key.back() != ']' ||
        !SameNameIgnoringCase(key.substr(0, Prefix.size()), Prefix))
        return -1;
    const std::string_view digits = key.substr(Prefix.size(), key.size() - Prefix.size() - 1);
    if (digits.size() > 4 || (digits.size() > 1 && digits[0] == '0'))
        return -1;
    int n = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9')
            return -1;
        n = n * 10 + (digit - '0');
    }
    return n < LongCapacity ? n : -1;
}

// Where a line's value lies, as the game takes it: after the first '=', trailing spaces
// dropped, then one enclosing pair of quotes. In characters.
struct ValueSpan {
    std::size_t from, to; // the value the game reads
    std::size_t rawFrom;  // just after the '='
};

ValueSpan ValueOf(const Text &text, std::size_t line, std::size_t equals) {
    const Line &l = text.lines[line];
    std::size_t from = l.start + equals + 1, to = l.contentEnd;
    const std::size_t rawFrom = from;
    while (to > from && text.chars[to - 1] == ' ')
        --to;
    if (to > from && text.chars[from] == '"' && text.chars[to - 1] == '"') {
        ++from;
        to = std::max(from, to - 1);
    }
    return {from, to, rawFrom};
}

constexpr std::size_t NoLine = static_cast<std::size_t>(-1);

struct SlotLine {
    int slot;
    std::size_t line;
    ValueSpan value;
};

// The slot lines of every block of a section, in the file's order; `exists` where it has a header.
struct SectionSlots {
    bool exists = false;
    std::size_t firstHeader = 0;
    std::size_t firstBlockEnd = 0; // the line after the first block's last
    std::vector<SlotLine> lines;
    std::vector<int> last; // by slot: the index in `lines` of the line that counts, or -1

    int Used() const { return static_cast<int>(last.size()); }
    const SlotLine *Counting(int n) const {
        const auto index = static_cast<std::size_t>(n);
        return index < last.size() && last[index] >= 0 ? &lines[static_cast<std::size_t>(last[index])]
                                                       : nullptr;
    }
};

// The slot lines of the sections `names`, in one pass over the lines.
template <std::size_t N>
std::array<SectionSlots, N> SlotsOf(const Text &text, const std::array<std::string_view, N> &names) {
    std::array<SectionSlots, N> all;
    std::array<bool, N> inside{}, firstBlockOpen{};
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        const std::string_view content = text.Content(i);
        if (IsHeader(content)) {
            const std::string_view name = content.substr(1, content.size() - 2);
            for (std::size_t s = 0; s < N; ++s) {
                SectionSlots &slots = all[s];
                if (inside[s] && firstBlockOpen[s]) {
                    slots.firstBlockEnd = i;
                    firstBlockOpen[s] = false;
                }
                inside[s] = !names[s].empty() && SameNameIgnoringCase(name, names[s]);
                if (inside[s] && !slots.exists) {
                    slots.exists = firstBlockOpen[s] = true;
                    slots.firstHeader = i;
                    slots.firstBlockEnd = text.lines.size();
                }
            }
            continue;
        }
        if (std::find(inside.begin(), inside.end(), true) == inside.end())
            continue;
        const auto equals = content.find('=');
        if (equals == std::string_view::npos)
            continue;
        const int n = SlotOfKey(content.substr(0, equals));
        if (n < 0)
            continue;
        const auto index = static_cast<std::size_t>(n);
        const ValueSpan value = ValueOf(text, i, equals);
        for (std::size_t s = 0; s < N; ++s) {
            if (!inside[s])
                continue;
            SectionSlots &slots = all[s];
            if (index >= slots.last.size())
                slots.last.resize(index + 1, -1);
            slots.last[index] = static_cast<int>(slots.lines.size());
            slots.lines.push_back({n, i, value});
        }
    }
    return all;
}

std::string ValueText(const Text &text, const SlotLine &line) {
    return TextAt(text, line.value.from, line.value.to);
}

// Whether the line's value reads as `value`; a list of thousands is compared at every save, so
// a file other than UTF-16, whose characters are its text, is compared in place.
bool ValueIs(const Text &text, const SlotLine &line, std::string_view value) {
    if (text.encoding == TextEncoding::Utf16)
        return ValueText(text, line) == value;
    return text.chars.substr(line.value.from, line.value.to - line.value.from) == value;
}

std::string_view ValueAt(const std::vector<std::string> &values, int n) {
    const auto index = static_cast<std::size_t>(n);
    return index < values.size() ? std::string_view(values[index]) : std::string_view();
}

// The value as the line's bytes after its '=', quoted where the game's reading would otherwise
// drop or take away what it begins or ends with.
bool NeedsQuotes(std::string_view value) {
    return !value.empty() &&
           (value.front() == ' ' || value.front() == '"' || value.back() == ' ' || value.back() == '"');
}

// The bytes the edits insert, one after another in one string: a save replaces thousands of lines.
struct Edit {
    std::size_t at, removed; // in characters
    std::size_t from, to;    // the inserted bytes, in Edits::inserted
};

struct Edits {
    std::vector<Edit> all;
    std::string inserted;

    void Remove(std::size_t at, std::size_t removed) { all.push_back({at, removed, 0, 0}); }
    // An edit whose bytes `append` adds to `inserted`.
    template <typename Append> void Replace(std::size_t at, std::size_t removed, Append &&append) {
        const std::size_t from = inserted.size();
        append(inserted);
        all.push_back({at, removed, from, inserted.size()});
    }
};

std::string Applied(const Text &text, Edits edits) {
    // An addition before a replaced line that starts where it is added.
    std::sort(edits.all.begin(), edits.all.end(), [](const Edit &a, const Edit &b) {
        return a.at != b.at ? a.at < b.at : a.removed < b.removed;
    });
    const std::string_view bytes = text.bytes;
    const std::string_view inserted = edits.inserted;
    std::string result;
    result.reserve(bytes.size() + inserted.size() + 64);
    std::size_t copied = 0;
    for (const Edit &edit : edits.all) {
        const std::size_t from = text.ByteAt(edit.at);
        result.append(bytes.substr(copied, from - copied));
        result.append(inserted.substr(edit.from, edit.to - edit.from));
        copied = text.ByteAt(edit.at + edit.removed);
    }
    result.append(bytes.substr(copied));
    return result;
}

// The bytes after '=' that a line of the list already holds for each text it reads as, so that
// an entry merely moved keeps them. An empty slot is written as nothing, as the game writes it.
// Of lines that read alike, the shortest bytes (then the first in byte order) are kept, whatever
// the lines' order: a second save of the same list then keeps the same and changes nothing.
class KeptValues {
  public:
    KeptValues(const Text &text, const SectionSlots &slots) : text_(text), slots_(slots) {}
    // The bytes of slot n's line holding `value`, added to `out`: a save writes thousands.
    void AddLine(std::string &out, int n, std::string_view value) {
        if (!made_) {
            made_ = true;
            // Only lines whose bytes a value written anew would not repeat.
            for (const SlotLine &line : slots_.lines) {
                const std::size_t contentEnd = text_.lines[line.line].contentEnd;
                const bool plain =
                    text_.encoding != TextEncoding::Utf16 && line.value.rawFrom == line.value.from &&
                    line.value.to == contentEnd &&
                    !NeedsQuotes(text_.chars.substr(line.value.from, line.value.to - line.value.from));
                std::string text = plain ? std::string() : ValueText(text_, line);
                if (text.empty())
                    continue;
                const std::string_view bytes = text_.BytesOf(line.value.rawFrom, contentEnd);
                const auto [kept, isNew] = kept_.emplace(std::move(text), bytes);
                if (!isNew &&
                    std::make_pair(bytes.size(), bytes) < std::make_pair(kept->second.size(), kept->second))
                    kept->second = bytes;
            }
        }
        if (text_.encoding == TextEncoding::Utf16) {
            out += Encoded(text_, "Maps[" + std::to_string(n) + "]=");
        } else {
            out += "Maps[";
            out += std::to_string(n);
            out += "]=";
        }
        const auto found = kept_.empty() ? kept_.end() : kept_.find(std::string(value));
        if (found != kept_.end()) {
            out += found->second;
        } else if (text_.encoding == TextEncoding::Utf16) {
            out += Encoded(text_, NeedsQuotes(value) ? "\"" + std::string(value) + "\"" : std::string(value));
        } else {
            const bool quoted = NeedsQuotes(value);
            if (quoted)
                out += '"';
            out += value;
            if (quoted)
                out += '"';
        }
    }

  private:
    const Text &text_;
    const SectionSlots &slots_;
    bool made_ = false;
    std::unordered_map<std::string, std::string_view> kept_;
};

std::vector<bool> ListLines(const Text &text, const SectionSlots &slots) {
    std::vector<bool> list(text.lines.size(), false);
    for (const SlotLine &line : slots.lines)
        list[line.line] = true;
    return list;
}

} // namespace

std::vector<std::string> TextsOf(const std::vector<PlayListEntry> &entries) {
    std::vector<std::string> texts(entries.size());
    std::transform(entries.begin(), entries.end(), texts.begin(),
                   [](const PlayListEntry &entry) { return entry.text; });
    return texts;
}

PlayListFile::PlayListFile(std::string_view bytes) : bytes_(bytes), text_(std::make_unique<PlayListLines>()) {
    Decode(bytes, *text_);
}

PlayListFile::~PlayListFile() = default;

TextEncoding PlayListFile::Encoding() const {
    return text_->encoding;
}

namespace {

std::array<SectionSlots, 3> ListSlotsOf(const Text &text, const PlayListSections &sections) {
    return SlotsOf<3>(text, {sections.game, sections.older, sections.base});
}

} // namespace

// The slot lines of a map type's three sections, found in one pass and kept with their names.
class PlayListSlots {
  public:
    PlayListSlots(const Text &text, const PlayListSections &sections)
        : names_{sections.game, sections.older, sections.base}, slots_(ListSlotsOf(text, sections)) {}
    bool Of(const PlayListSections &sections) const {
        return names_[0] == sections.game && names_[1] == sections.older && names_[2] == sections.base;
    }
    const std::array<SectionSlots, 3> &Slots() const { return slots_; }

  private:
    std::array<std::string, 3> names_;
    std::array<SectionSlots, 3> slots_;
};

namespace {

// A list, its new version and that version's check each need the file's slot lines: a list of
// 4,096 slots in a file of 16,000 lines is found once.
const std::array<SectionSlots, 3> &KeptSlotsOf(const Text &text, std::unique_ptr<PlayListSlots> &kept,
                                               const PlayListSections &sections) {
    if (!kept || !kept->Of(sections))
        kept = std::make_unique<PlayListSlots>(text, sections);
    return kept->Slots();
}

// The list the game plays, from the slot lines of its three sections (ListSlotsOf).
// Without `texts`, the entries are counted, never copied: a save's slots need only how many.
StoredPlayList ListOf(const Text &text, const std::array<SectionSlots, 3> &all,
                      const PlayListSections &sections, bool texts = true) {
    StoredPlayList list;
    list.encoding = text.encoding;
    list.unreadable = text.unreadable;
    if (list.unreadable != Unreadable::No)
        return list;
    const auto &[game, olderSlots, baseSlots] = all;
    // The older section is this editor's, which the game never reads: no built-in entries there.
    const bool older = !game.exists && olderSlots.exists;
    const SectionSlots &slots = older ? olderSlots : game;
    const SectionSlots noSlots;
    const SectionSlots &base = older ? noSlots : baseSlots;
    const std::vector<std::string> noBuiltIn;
    const std::vector<std::string> &builtIn = older ? noBuiltIn : sections.builtIn;
    const int used = slots.Used();
    list.capacity = used > ClassicCapacity ? LongCapacity : ClassicCapacity;
    list.gameSlots = game.Used();
    list.baseSlots = std::min(baseSlots.Used(), list.capacity);
    int n = 0;
    for (; n < list.capacity; ++n) {
        const SlotLine *line = slots.Counting(n);
        if (!line)
            line = base.Counting(n);
        const bool builtInEntry = !line && static_cast<std::size_t>(n) < builtIn.size();
        // A value of no characters is no text in any encoding.
        if (line ? line->value.to == line->value.from
                 : !builtInEntry || builtIn[static_cast<std::size_t>(n)].empty())
            break;
        if (!texts)
            list.entries.emplace_back();
        else if (line)
            list.entries.push_back({ValueText(text, *line), false});
        else
            list.entries.push_back({builtIn[static_cast<std::size_t>(n)], true});
    }
    if (!older)
        for (int after = n + 1; after < used; ++after)
            if (const SlotLine *line = game.Counting(after); line && line->value.to > line->value.from)
                ++list.afterGap;
    return list;
}

} // namespace

StoredPlayList PlayListFile::List(const PlayListSections &sections) const {
    return ListOf(*text_, KeptSlotsOf(*text_, slots_, sections), sections);
}

StoredPlayList PlayListFile::Slots(const PlayListSections &sections) const {
    return ListOf(*text_, KeptSlotsOf(*text_, slots_, sections), sections, false);
}

int SlotsToWrite(const StoredPlayList &stored, std::size_t entries) {
    std::size_t slots = std::max(
        {entries, static_cast<std::size_t>(ClassicCapacity), static_cast<std::size_t>(stored.gameSlots)});
    // A slot left without a key would be filled from the base section (or the built-in list, no
    // longer than 32): an empty one after the entries ends the list, and every slot the base
    // section fills is written too.
    if (entries < static_cast<std::size_t>(stored.capacity))
        slots = std::max({slots, entries + 1, static_cast<std::size_t>(stored.baseSlots)});
    return static_cast<int>(slots);
}

std::string PlayListFile::With(const PlayListSections &sections, const std::string &header,
                               const std::vector<std::string> &values, int slots) const {
    const Text &text = *text_;
    const std::array<SectionSlots, 3> &all = KeptSlotsOf(text, slots_, sections);
    const SectionSlots &old = all[0];
    Edits edits;
    if (!old.exists) {
        const bool hasLines = !text.lines.empty();
        const std::string_view lastEnding =
            hasLines ? text.Ending(text.lines.size() - 1) : std::string_view();
        // After a last line ending in a lone CR, a line feed would join it.
        const std::string end = lastEnding.empty() ? text.lineEnd : std::string(lastEnding);
        std::string added;
        if (hasLines) {
            if (lastEnding.empty())
                added += end;
            added += end;
        }
        added += "[" + header + "]";
        const std::string endBytes = Encoded(text, end);
        KeptValues kept(text, all[1]);
        edits.Replace(text.bodyEnd, 0, [&](std::string &bytes) {
            bytes += Encoded(text, added);
            for (int n = 0; n < slots; ++n) {
                bytes += endBytes;
                kept.AddLine(bytes, n, ValueAt(values, n));
            }
            bytes += endBytes;
        });
        return Applied(text, std::move(edits));
    }
    // Slots the section lacks follow its last line that counts, or the first block's last line
    // that is not blank.
    std::size_t anchor = old.firstHeader;
    if (old.lines.empty()) {
        for (std::size_t i = old.firstHeader + 1; i < old.firstBlockEnd; ++i)
            if (!text.Content(i).empty())
                anchor = i;
    }
    for (std::size_t n = 0; n < old.last.size(); ++n)
        if (old.last[n] >= 0)
            anchor = std::max(anchor, old.lines[static_cast<std::size_t>(old.last[n])].line);
    // Added lines end as the line they follow does; after a last line without an end, the
    // new last line has none either.
    const Line &after = text.lines[anchor];
    const bool ended = after.end > after.contentEnd;
    const std::string end = Encoded(text, ended ? std::string(text.Ending(anchor)) : text.lineEnd);
    KeptValues kept(text, old);
    std::string added;
    for (int n = 0; n < slots; ++n) {
        const std::string_view value = ValueAt(values, n);
        const SlotLine *counting = old.Counting(n);
        if (!counting) {
            if (!ended)
                added += end;
            kept.AddLine(added, n, value);
            if (ended)
                added += end;
        } else if (!ValueIs(text, *counting, value)) {
            const Line &line = text.lines[counting->line];
            edits.Replace(line.start, line.contentEnd - line.start,
                          [&](std::string &bytes) { kept.AddLine(bytes, n, value); });
        }
    }
    // Earlier lines of a slot are taken out, so that one line a slot remains. After a line
    // ending in a lone CR, a line that begins with a line feed would join it: such a line stays,
    // reading as the one that counts.
    std::size_t lastRemoved = NoLine;
    bool lastRemovedAfterCr = false;
    for (std::size_t i = 0; i < old.lines.size(); ++i) {
        const SlotLine &line = old.lines[i];
        if (old.last[static_cast<std::size_t>(line.slot)] == static_cast<int>(i))
            continue;
        const Line &l = text.lines[line.line];
        const bool afterCr =
            line.line > 0 &&
            (line.line - 1 == lastRemoved ? lastRemovedAfterCr : text.Ending(line.line - 1) == "\r");
        if (afterCr && l.end < text.bodyEnd && text.chars[l.end] == '\n') {
            edits.Replace(l.start, l.contentEnd - l.start, [&](std::string &bytes) {
                kept.AddLine(bytes, line.slot, ValueAt(values, line.slot));
            });
            continue;
        }
        edits.Remove(l.start, l.end - l.start);
        lastRemoved = line.line;
        lastRemovedAfterCr = afterCr;
    }
    if (!added.empty())
        edits.Replace(ended ? after.end : after.contentEnd, 0, [&](std::string &bytes) { bytes += added; });
    return Applied(text, std::move(edits));
}

bool PlayListFile::OnlyListChangedIn(std::string_view after, const PlayListSections &sections,
                                     const std::vector<std::string> &values, int slots) const {
    const std::string_view before = bytes_;
    const Text &old = *text_;
    if (old.unreadable != Unreadable::No)
        return false;
    const PlayListFile afterFile(after);
    const Text &now = *afterFile.text_;
    if (old.encoding != now.encoding || old.bom != now.bom || now.unreadable != Unreadable::No ||
        before.substr(old.ByteAt(old.bodyEnd)) != after.substr(now.ByteAt(now.bodyEnd)))
        return false;
    const std::array<SectionSlots, 3> nowSlots = ListSlotsOf(now, sections);
    const SectionSlots &written = nowSlots[0];
    if (!written.exists || written.Used() != slots)
        return false;
    // What the game reads, slot by slot.
    for (int n = 0; n < slots; ++n) {
        const SlotLine *line = written.Counting(n);
        if (!line || !ValueIs(now, *line, ValueAt(values, n)))
            return false;
    }
    // The whole list the game reads, where the base section or the built-in list fill slots. The
    // slots above read `values`; where they hold them all, the list is `values` exactly when it
    // has as many entries, which are then counted without copying their texts.
    const bool beyondSlots = values.size() > static_cast<std::size_t>(slots);
    const std::vector<PlayListEntry> played = ListOf(now, nowSlots, sections, beyondSlots).entries;
    if (played.size() != values.size() ||
        (beyondSlots && !std::equal(played.begin(), played.end(), values.begin(), values.end(),
                                    [](const PlayListEntry &entry, const std::string &value) {
                                        return entry.text == value;
                                    })))
        return false;
    std::vector<bool> listLine = ListLines(now, written);
    const SectionSlots &section = KeptSlotsOf(old, slots_, sections)[0];
    const std::vector<bool> oldListLine = ListLines(old, section);
    if (!section.exists) {
        // Added after every line the file had: blank lines, the header, then only its slots.
        if (written.firstHeader < old.lines.size() || written.firstBlockEnd != now.lines.size())
            return false;
        for (std::size_t i = old.lines.size(); i <= written.firstHeader; ++i)
            listLine[i] = i == written.firstHeader || now.Content(i).empty();
        if (std::find(listLine.begin() + static_cast<std::ptrdiff_t>(old.lines.size()), listLine.end(),
                      false) != listLine.end())
            return false;
    }
    // Every other line as it was, in its order; the file's last line may have gained its end.
    // Lines that follow one another on both sides are compared as one run of bytes: the same
    // bytes from a line's start to as long a stretch's last line end split into the same lines,
    // as a line end's split looks one character ahead only after a CR, and the last line ends
    // where the stretch does on both sides.
    const std::size_t oldCount = old.lines.size(), nowCount = now.lines.size();
    const bool lastOpen = oldCount > 0 && !oldListLine[oldCount - 1] && old.Ending(oldCount - 1).empty();
    const std::size_t runsEnd = lastOpen ? oldCount - 1 : oldCount;
    std::size_t i = 0, j = 0;
    for (;;) {
        while (i < runsEnd && oldListLine[i])
            ++i;
        while (j < nowCount && listLine[j])
            ++j;
        if (i == runsEnd)
            break;
        std::size_t run = 0;
        while (i + run < runsEnd && !oldListLine[i + run] && j + run < nowCount && !listLine[j + run])
            ++run;
        if (run == 0 || old.BytesOf(old.lines[i].start, old.lines[i + run - 1].end) !=
                            now.BytesOf(now.lines[j].start, now.lines[j + run - 1].end))
            return false;
        i += run;
        j += run;
    }
    if (lastOpen) {
        if (j == nowCount || old.ContentBytes(i) != now.ContentBytes(j) ||
            !(now.Ending(j).empty() || now.Ending(j) == old.lineEnd))
            return false;
        ++j;
    }
    while (j < nowCount && listLine[j])
        ++j;
    return j == nowCount;
}

StoredPlayList ReadPlayListText(std::string_view bytes, const PlayListSections &sections) {
    return PlayListFile(bytes).List(sections);
}

std::string WithPlayList(std::string_view bytes, const PlayListSections &sections, const std::string &header,
                         const std::vector<std::string> &values, int slots) {
    return PlayListFile(bytes).With(sections, header, values, slots);
}

bool OnlyPlayListChanged(std::string_view before, std::string_view after, const PlayListSections &sections,
                         const std::vector<std::string> &values, int slots) {
    return PlayListFile(before).OnlyListChangedIn(after, sections, values, slots);
}
