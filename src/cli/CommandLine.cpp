#include "CommandLine.h"

#include "Arguments.h"
#include "AsciiCase.h"
#include "ExitCodes.h"
#include "Files.h"
#include "Json.h"
#include "Lists.h"
#include "PlayListCatalog.h"
#include "PlayListCheck.h"
#include "UnifiedDiff.h"

#include <algorithm>
#include <exception>
#include <istream>
#include <iterator>
#include <ostream>
#include <set>
#include <sstream>

namespace {

struct Failure {
    int code;
    std::string message;
};

struct Run {
    const Arguments &args;
    const Install &install;
    const std::vector<ListPlace> &lists;
    std::istream &in;
    std::ostream &out;
    std::ostream &err;
};

std::string NameOf(const ListPlace &place) {
    return place.shortName.empty() ? place.section : place.shortName;
}

ListPlace ListNamed(const Run &run, const std::string &name) {
    ListPlace place;
    if (!FindList(run.lists, name, place))
        throw Failure{ExitUsage, "no list " + name + " in this install (varnock-cli lists shows them)"};
    return place;
}

// The list's file; a list whose own file does not exist yet is empty.
std::string BytesOf(const ListPlace &place, bool mustExist) {
    std::string bytes;
    const FileResult read = ReadFileBytes(place.file, bytes);
    if (read.status == FileStatus::NotFound && !mustExist)
        return {};
    if (read.status == FileStatus::NotFound)
        throw Failure{ExitNotFound, "no file " + place.file + " for " + place.section};
    if (read.status == FileStatus::TooLarge)
        throw Failure{ExitUnreadable, read.reason};
    if (read.status != FileStatus::Ok)
        throw Failure{ExitUnreadable, "cannot read " + read.reason};
    // The game quits on UTF-16BE, and reads UTF-16 without a mark as nothing: no list to show,
    // and none to write.
    if (ReadPlayListText(bytes, SectionsOf(place)).unreadable != Unreadable::No)
        throw Failure{ExitUnreadable, place.file + " is stored as UTF-16 in a form the game cannot read " +
                                          "(big-endian, or without a byte-order mark); save it as ANSI " +
                                          "or UTF-8 first"};
    return bytes;
}

std::vector<std::string> InstalledMaps(const Run &run, const ListPlace &place) {
    if (run.install.mapsFolder.empty())
        throw Failure{ExitNotFound, "no Maps folder known: give the game's folder with --game DIR"};
    std::vector<std::string> maps;
    for (const std::string &name : FilesIn(run.install.mapsFolder)) {
        const std::string lower = AsciiLowerCase(name);
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".unr") == 0 &&
            lower.rfind(AsciiLowerCase(place.mapPrefix), 0) == 0)
            maps.push_back(name);
    }
    std::sort(maps.begin(), maps.end(), [](const std::string &a, const std::string &b) {
        return AsciiLowerCase(a) < AsciiLowerCase(b);
    });
    return maps;
}

std::set<std::string> LowerNames(const std::vector<std::string> &names) {
    std::set<std::string> lower;
    for (const std::string &name : names)
        lower.insert(AsciiLowerCase(name));
    return lower;
}

void RequireOperands(const Run &run, std::size_t least, std::size_t most) {
    if (run.args.operands.size() < least || run.args.operands.size() > most)
        throw Failure{ExitUsage, "usage: varnock-cli " + std::string(HelpOf(run.args.command)->usage)};
}

void PrintEntries(const Run &run, const ListPlace &place, const std::string &bytes, bool json) {
    const ListRead stored = ReadList(bytes, place);
    if (json) {
        run.out << "{\"list\": " << JsonString(NameOf(place))
                << ", \"section\": " << JsonString(place.section) << ", \"file\": " << JsonString(place.file)
                << ", \"capacity\": " << stored.capacity
                << ", \"entries\": " << JsonArray(stored.entries, TextFormOf(bytes)) << "}\n";
        return;
    }
    for (const std::string &entry : stored.entries)
        run.out << entry << "\n";
}

int Lists(const Run &run) {
    RequireOperands(run, 0, 0);
    std::string json = "[";
    for (const ListPlace &place : run.lists) {
        const ListRead stored = ReadList(BytesOf(place, false), place);
        if (run.args.json)
            json += std::string(json.size() > 1 ? ",\n " : "") + "{\"name\": " + JsonString(NameOf(place)) +
                    ", \"section\": " + JsonString(place.section) + ", \"file\": " + JsonString(place.file) +
                    ", \"count\": " + std::to_string(stored.entries.size()) +
                    ", \"capacity\": " + std::to_string(stored.capacity) + "}";
        else
            run.out << (place.shortName.empty() ? "-" : place.shortName) << "\t" << place.section << "\t"
                    << place.file << "\t" << stored.entries.size() << "\t" << stored.capacity << "\n";
    }
    if (run.args.json)
        run.out << json << "]\n";
    return ExitDone;
}

int Show(const Run &run) {
    RequireOperands(run, 1, 1);
    const ListPlace place = ListNamed(run, run.args.operands[0]);
    PrintEntries(run, place, BytesOf(place, false), run.args.json);
    return ExitDone;
}

int Export(const Run &run) {
    RequireOperands(run, 1, 1);
    const std::string format = run.args.json ? "json" : run.args.format.empty() ? "plain" : run.args.format;
    if (format != "plain" && format != "json")
        throw Failure{ExitUsage, "--format is plain or json, not " + format};
    const ListPlace place = ListNamed(run, run.args.operands[0]);
    PrintEntries(run, place, BytesOf(place, false), format == "json");
    return ExitDone;
}

int Maps(const Run &run) {
    RequireOperands(run, 1, 1);
    const ListPlace place = ListNamed(run, run.args.operands[0]);
    std::vector<std::string> shown = InstalledMaps(run, place);
    TextForm form = TextForm::Utf8;
    if (run.args.missing) {
        ListPlace any = place;
        any.mapPrefix.clear();
        const std::set<std::string> installed = LowerNames(InstalledMaps(run, any));
        const std::string bytes = BytesOf(place, false);
        const ListRead stored = ReadList(bytes, place);
        form = TextFormOf(bytes);
        shown.clear();
        std::copy_if(stored.entries.begin(), stored.entries.end(), std::back_inserter(shown),
                     [&](const std::string &entry) { return !installed.count(AsciiLowerCase(entry)); });
    }
    if (run.args.json)
        run.out << JsonArray(shown, form) << "\n";
    else
        for (const std::string &map : shown)
            run.out << map << "\n";
    return ExitDone;
}

int Check(const Run &run) {
    std::vector<ListPlace> places;
    std::transform(run.args.operands.begin(), run.args.operands.end(), std::back_inserter(places),
                   [&](const std::string &name) { return ListNamed(run, name); });
    if (places.empty())
        places = run.lists;
    std::set<std::string> installed;
    if (!run.install.mapsFolder.empty()) {
        ListPlace any;
        installed = LowerNames(InstalledMaps(run, any));
    }
    bool found = false;
    std::string json = "[";
    for (const ListPlace &place : places) {
        const std::string bytes = BytesOf(place, false);
        const ListRead stored = ReadList(bytes, place);
        std::vector<std::string> problems =
            EntryProblems(stored.entries, stored.afterGap, [&](const std::string &map) {
                return run.install.mapsFolder.empty() || installed.count(AsciiLowerCase(map)) > 0;
            });
        const std::vector<std::string> shapes = ShapeProblems(bytes, place.section);
        problems.insert(problems.end(), shapes.begin(), shapes.end());
        found = found || !problems.empty();
        if (run.args.json) {
            if (!run.args.operands.empty() || !problems.empty())
                json += std::string(json.size() > 1 ? ",\n " : "") +
                        "{\"list\": " + JsonString(NameOf(place)) + ", \"file\": " + JsonString(place.file) +
                        ", \"problems\": " + JsonArray(problems, TextFormOf(bytes)) + "}";
        } else {
            for (const std::string &problem : problems)
                run.out << NameOf(place) << ": " << problem << "\n";
        }
    }
    if (run.args.json)
        run.out << json << "]\n";
    return found ? ExitProblemsFound : ExitDone;
}

std::string MapNamed(const std::string &name) {
    if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
        throw Failure{ExitUsage, "a map's name is neither empty nor broken across lines"};
    return MapEntryName(name);
}

std::vector<std::string> MapsOf(const std::vector<std::string> &names) {
    std::vector<std::string> maps;
    std::transform(names.begin(), names.end(), std::back_inserter(maps), MapNamed);
    return maps;
}

std::vector<std::string> MapsFromLines(std::istream &in) {
    std::vector<std::string> maps;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] != '#')
            maps.push_back(MapNamed(line.substr(first)));
    }
    return maps;
}

std::vector<std::string> EntriesToSet(const Run &run) {
    const std::vector<std::string> names(run.args.operands.begin() + 1, run.args.operands.end());
    const bool fromStdin = names.size() == 1 && names[0] == "-";
    if ((!run.args.from.empty()) + fromStdin + (!names.empty() && !fromStdin) != 1)
        throw Failure{ExitUsage,
                      "set takes the maps as arguments, or --from FILE, or - for the standard input"};
    if (run.args.from.empty() && !fromStdin)
        return MapsOf(names);
    std::string text;
    if (fromStdin) {
        text.resize(MapListInputLimit + 1);
        run.in.read(&text[0], static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(run.in.gcount()));
        if (text.size() > MapListInputLimit)
            throw Failure{ExitUnreadable, TooLargeReason("the standard input", MapListInputLimit)};
    } else if (const FileResult read = ReadFileBytes(run.args.from, text, MapListInputLimit);
               read.status != FileStatus::Ok) {
        throw Failure{read.status == FileStatus::NotFound ? ExitNotFound : ExitUnreadable,
                      read.status == FileStatus::TooLarge ? read.reason : "cannot read " + read.reason};
    }
    std::istringstream lines(text);
    return MapsFromLines(lines);
}

void CheckPlace(std::size_t place, std::size_t size, const char *what) {
    if (place >= size)
        throw Failure{ExitUsage, std::string(what) + " " + std::to_string(place) + " is past the list's " +
                                     std::to_string(size) + " entries (they count from 0)"};
}

std::vector<std::string> EditedEntries(const Run &run, std::vector<std::string> entries) {
    const std::string &command = run.args.command;
    const auto maps = [&] { return MapsOf({run.args.operands.begin() + 1, run.args.operands.end()}); };
    if (command == "set")
        return EntriesToSet(run);
    if (command == "clear") {
        RequireOperands(run, 1, 1);
        return {};
    }
    if (command == "add") {
        RequireOperands(run, 2, SIZE_MAX);
        const std::size_t at = run.args.at < 0 ? entries.size() : static_cast<std::size_t>(run.args.at);
        if (at > entries.size())
            CheckPlace(at, entries.size() + 1, "--at");
        const std::vector<std::string> added = maps();
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
        return entries;
    }
    if (command == "remove") {
        if ((run.args.index >= 0) == (run.args.operands.size() > 1))
            throw Failure{ExitUsage, "remove takes maps or --index N, one of the two"};
        if (run.args.index >= 0) {
            CheckPlace(static_cast<std::size_t>(run.args.index), entries.size(), "--index");
            entries.erase(entries.begin() + run.args.index);
            return entries;
        }
        const std::set<std::string> gone = LowerNames(maps());
        entries.erase(
            std::remove_if(entries.begin(), entries.end(),
                           [&](const std::string &entry) { return gone.count(AsciiLowerCase(entry)) > 0; }),
            entries.end());
        return entries;
    }
    RequireOperands(run, 2, 2);
    int from = 0;
    if (run.args.to < 0 || run.args.operands[1].empty() ||
        run.args.operands[1].find_first_not_of("0123456789") != std::string::npos ||
        run.args.operands[1].size() > 5)
        throw Failure{ExitUsage, "usage: varnock-cli move LIST N --to M"};
    from = std::stoi(run.args.operands[1]);
    CheckPlace(static_cast<std::size_t>(from), entries.size(), "entry");
    CheckPlace(static_cast<std::size_t>(run.args.to), entries.size(), "--to");
    const std::string moved = entries[static_cast<std::size_t>(from)];
    entries.erase(entries.begin() + from);
    entries.insert(entries.begin() + run.args.to, moved);
    return entries;
}

int Write(const Run &run) {
    if (run.args.operands.empty())
        throw Failure{ExitUsage, "usage: varnock-cli " + std::string(HelpOf(run.args.command)->usage)};
    const ListPlace place = ListNamed(run, run.args.operands[0]);
    const std::string bytes = BytesOf(place, true);
    const ListRead stored = ReadList(bytes, place);
    const std::vector<std::string> entries = EditedEntries(run, stored.entries);
    if (entries.size() > static_cast<std::size_t>(stored.capacity))
        throw Failure{ExitUsage, place.file + " keeps at most " + std::to_string(stored.capacity) +
                                     " maps in " + place.section + "; " + std::to_string(entries.size()) +
                                     " given"};
    std::string next;
    if (!WithList(bytes, place, entries, next))
        throw Failure{ExitCannotWrite,
                      "the new version of " + place.file + " failed its check; nothing was written"};
    if (next == bytes)
        return ExitDone;
    if (run.args.dryRun) {
        run.out << UnifiedDiff(bytes, next, place.file, place.file);
        return ExitChangesPending;
    }
    // The game never plays what stands after the first empty slot, but those maps are the
    // user's: a write that drops them is asked for.
    if (stored.afterGap > 0 && !run.args.force)
        throw Failure{ExitCannotWrite,
                      std::to_string(stored.afterGap) + " map" + (stored.afterGap == 1 ? "" : "s") + " of " +
                          place.section +
                          " stand after its first empty slot, which the game "
                          "never plays; this write would remove them, so nothing was written. --force "
                          "writes all the same."};
    for (const std::string &folder : run.install.runningFolders) {
        const std::string running = ProgramRunningFrom(folder);
        const std::string hint =
            "A running game or server puts its own list back at its next map change and when it "
            "exits; from 469d on, its console command \"ReloadConfig " +
            place.section + "\" makes it read the new list.";
        if (!running.empty() && !run.args.force)
            throw Failure{ExitGameRunning, "a game or server runs from " + folder + " (process " + running +
                                               "); nothing was written. " + hint +
                                               " --force writes all the same."};
        if (!running.empty())
            run.err << "varnock-cli: written while process " << running << " runs. " << hint << "\n";
    }
    if (const FileResult kept = KeepBackup(place.file, bytes); kept.status != FileStatus::Ok)
        throw Failure{ExitCannotWrite,
                      "no copy of the file could be kept, so nothing was written: " + kept.reason};
    const FileResult written =
        ReplaceWithVersion(place.file, bytes, [&](const std::string &current, std::string &version) {
            return WithList(current, place, entries, version);
        });
    if (written.status != FileStatus::Ok)
        throw Failure{ExitCannotWrite, written.reason};
    return ExitDone;
}

} // namespace

int RunCommandLine(const std::vector<std::string> &arguments, std::istream &in, std::ostream &out,
                   std::ostream &err) {
    Arguments args;
    std::string error;
    if (!ParseArguments(arguments, args, error)) {
        err << "varnock-cli: " << error << "\n";
        return ExitUsage;
    }
    if (args.command.empty() || args.command == "help") {
        const CommandHelp *help = args.operands.empty() ? nullptr : HelpOf(args.operands[0]);
        (args.help || args.command == "help" ? out : err) << (help ? CommandHelpText(*help) : ProgramHelp());
        return args.help || args.command == "help" ? ExitDone : ExitUsage;
    }
    const CommandHelp *help = HelpOf(args.command);
    if (!help) {
        err << "varnock-cli: no command " << args.command << " (varnock-cli --help lists them)\n";
        return ExitUsage;
    }
    if (args.help) {
        out << CommandHelpText(*help);
        return ExitDone;
    }
    Install install;
    int code = ExitDone;
    if (!FindInstall(args.install, install, error, code)) {
        err << "varnock-cli: " << error << "\n";
        return code;
    }
    const FoundLists found = ListsOf(install);
    if (!found.tooLarge.empty()) {
        err << "varnock-cli: " << found.tooLarge << "\n";
        return ExitUnreadable;
    }
    for (const std::string &note : found.notes)
        err << "varnock-cli: " << note << "\n";
    const Run run{args, install, found.lists, in, out, err};
    try {
        if (args.command == "lists")
            return Lists(run);
        if (args.command == "show")
            return Show(run);
        if (args.command == "export")
            return Export(run);
        if (args.command == "maps")
            return Maps(run);
        if (args.command == "check")
            return Check(run);
        return Write(run);
    } catch (const Failure &failure) {
        err << "varnock-cli: " << failure.message << "\n";
        return failure.code;
    }
}

int RunCommandLineSafely(const std::vector<std::string> &arguments, std::istream &in, std::ostream &out,
                         std::ostream &err) {
    // Out of memory or any other fault of this run: a write never gets as far as its rename
    // then, so the file is as it was.
    try {
        return RunCommandLine(arguments, in, out, err);
    } catch (const std::exception &fault) {
        err << "varnock-cli: stopped by a fault (" << fault.what() << "); the files are as they were\n";
    } catch (...) {
        err << "varnock-cli: stopped by a fault; the files are as they were\n";
    }
    return ExitCannotWrite;
}
