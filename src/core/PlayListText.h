#pragma once
// A configuration file's play list, read from the file's bytes by the game's own rules and
// written back into them with every other byte as it was. The one place that decides what a
// file's list is, so that loading, saving and the check after a save never disagree. Needs no
// Windows: it takes and gives text in the file's own form (below) and leaves the code page to
// the caller.
//
// The game's rules (measured on its 469c and 469d programs):
// - lines end at CRLF, LF or a lone CR; a NUL ends the reading of the rest of the file;
// - a header is a line that begins with '[' and ends with ']', nothing around them; names
//   compare without regard to case; a section's repeated blocks are one section;
// - a key is everything before the first '=', untrimmed (" Maps[0]", "Maps[00]" are no slot);
//   the last line of a key counts;
// - a value is everything after the first '=', trailing spaces dropped (leading spaces and
//   trailing tabs kept), then one enclosing pair of '"' removed;
// - a UTF-16LE byte-order mark: UTF-16; a UTF-8 one: UTF-8; none: the ANSI code page (a
//   UTF-16BE mark, or UTF-16 without a mark, the game cannot read: see Unreadable);
// - a slot without key plays what the base section gives it, else the class's built-in entry.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The game reads at most the keys Maps[0] to Maps[31]; its current patches (469c on) read up
// to Maps[4095], and write every one of those slots.
inline constexpr int ClassicCapacity = 32;
inline constexpr int LongCapacity = 4096;

// How the file's characters are stored, told by its byte-order mark. Texts here are in the
// file's own form of text: the code page's bytes for a file without a mark, UTF-8 for a file
// with either mark (UTF-16 taken to UTF-8 and back here).
enum class TextEncoding { CodePage, Utf8, Utf16 };

// A file the game cannot read as text: a UTF-16BE mark makes the game quit; UTF-16 without a
// mark reads as nothing (a NUL ends the reading at once), and the game's next save shrinks the
// file to a few bytes. Such a file has no list, and a save into it never passes its check.
enum class Unreadable { No, Utf16BigEndian, Utf16WithoutMark };

// Where a map type's list may live and what the game plays where the file is silent.
struct PlayListSections {
    std::string game;  // the section the game loads the list from
    std::string older; // an older one of this editor, read only where the file lacks the game's
    // The list class's parent, whose keys fill slots the game's section leaves unset; empty for none.
    std::string base;
    // The class's own entries, slot by slot, for slots no key gives (ASCII names).
    std::vector<std::string> builtIn;
};

struct PlayListEntry {
    std::string text;     // the value the game reads, in the file's form of text
    bool builtIn = false; // no key gives this slot: the class's built-in entry stands there
};

struct StoredPlayList {
    // The slots the game plays, Maps[0] on, up to the first empty one and at most the capacity.
    std::vector<PlayListEntry> entries;
    TextEncoding encoding = TextEncoding::CodePage;
    // The longer lists where the section has a key Maps[n] with n of 32 or more, as only a game
    // that plays them writes; else 32.
    int capacity = ClassicCapacity;
    // One more than the highest n of a key Maps[n] in the game's own section; 0 where the file
    // has none of them, or not that section.
    int gameSlots = 0;
    // The same for the base section, at most the capacity: slots it fills unless written.
    int baseSlots = 0;
    // Keys of the game's own section that give a map after its first empty slot: never played.
    int afterGap = 0;
    // Not No where the game cannot read the file; the list is then empty.
    Unreadable unreadable = Unreadable::No;
};

// The texts of `entries`, in order.
std::vector<std::string> TextsOf(const std::vector<PlayListEntry> &entries);

// The list the game plays from `bytes`; from the older section only where the file has no
// section of the game's, and then without built-in entries, which the game never reads there.
StoredPlayList ReadPlayListText(std::string_view bytes, const PlayListSections &sections);

// The slots a save writes: the entries, then empty values up to the highest slot the game's
// section already has, and 32 at least, as the game writes a list; below the capacity, one
// empty slot after the entries at least and every slot the base section fills, so that no slot
// the game plays is filled from elsewhere.
int SlotsToWrite(const StoredPlayList &stored, std::size_t entries);

// `bytes` with the game's section holding `values` (in the file's form of text) and then empty
// values up to `slots`, each slot explicit. In every block of the section, the line of a slot
// that counts is replaced where it reads otherwise and its earlier lines are removed; a missing
// slot's line is added after the section's last slot line; the section, headed `header`, is
// added before the end of what the game reads where the file has none. A value is quoted where
// the game's reading would otherwise change it (a leading or trailing space or quote), and one
// that a line of the list already gives keeps that line's bytes (the shortest, where lines give it
// alike; an empty value is written as nothing). Every other byte stays.
std::string WithPlayList(std::string_view bytes, const PlayListSections &sections, const std::string &header,
                         const std::vector<std::string> &values, int slots);

// Whether `after` is `before` with nothing changed but the game section's slot lines (and the
// section itself where `before` had none, added after the rest), and the game reading from it,
// slot by slot below `slots`, exactly `values` and then empty ones, with no slot beyond, and
// playing exactly `values` (no slot filled from the base section or the built-in list).
bool OnlyPlayListChanged(std::string_view before, std::string_view after, const PlayListSections &sections,
                         const std::vector<std::string> &values, int slots);

struct PlayListLines;
class PlayListSlots;
// A file's bytes taken apart once, for its list, a new version and that version's check: its
// lines, and the slot lines of the last sections asked for. The bytes must outlive it.
class PlayListFile {
  public:
    explicit PlayListFile(std::string_view bytes);
    ~PlayListFile();
    PlayListFile(const PlayListFile &) = delete;
    PlayListFile &operator=(const PlayListFile &) = delete;

    TextEncoding Encoding() const;
    StoredPlayList List(const PlayListSections &sections) const;
    // The list as List gives it, but its entries without their texts: what a save's slots need.
    StoredPlayList Slots(const PlayListSections &sections) const;
    std::string With(const PlayListSections &sections, const std::string &header,
                     const std::vector<std::string> &values, int slots) const;
    bool OnlyListChangedIn(std::string_view after, const PlayListSections &sections,
                           const std::vector<std::string> &values, int slots) const;

  private:
    std::string_view bytes_;
    std::unique_ptr<PlayListLines> text_;
    mutable std::unique_ptr<PlayListSlots> slots_;
};
