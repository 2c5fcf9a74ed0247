#include "Arguments.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<CommandHelp, 10> Commands{{
    {"lists", "lists [--json]", "every list the install holds or declares", "--json",
     "One line a list, its fields parted by tabs: the short name (- where none), the section, the\n"
     "file, the number of maps and how many the file's game plays. The four stock lists always;\n"
     "mods' lists from the preset lines of System/*.int files and from sections with Maps[n] keys\n"
     "in the configuration folder's *.ini files.\n"},
    {"show", "show LIST [--json]", "the list's maps, one a line", "--json", ""},
    {"set", "set LIST MAP... | --from FILE | -", "makes the list hold these maps, in this order",
     "--from --dry-run --force",
     "--from FILE and - (the standard input) take one map a line; empty lines and lines that\n"
     "begin with # are passed over.\n"},
    {"add", "add LIST MAP... [--at N]", "adds maps at the end, or before entry N (from 0)",
     "--at --dry-run --force", ""},
    {"remove", "remove LIST MAP... | --index N", "removes every entry of these maps, or entry N (from 0)",
     "--index --dry-run --force", "Maps are compared without regard to case, as the game compares them.\n"},
    {"move", "move LIST N --to M", "moves entry N to place M (both from 0)", "--to --dry-run --force", ""},
    {"clear", "clear LIST", "empties the list", "--dry-run --force",
     "An empty list is written as empty slots. The game plays its built-in list only where the\n"
     "section has no keys at all.\n"},
    {"maps", "maps LIST [--missing] [--json]",
     "the installed maps of the list's kind, or its entries not installed", "--missing --json",
     "The maps in the install's Maps folder whose names begin as the list's maps do (CTF- for\n"
     "ctf); with --missing, the list's entries whose file is not there. Names compare without\n"
     "regard to case.\n"},
    {"check", "check [LIST...] [--json]", "what keeps lists from playing as they read", "--json",
     "Maps not installed, maps after the first empty slot (never played), a repeated map (the\n"
     "rotation goes back to the start after its second appearance), and lines the game reads\n"
     "otherwise than they look. Every list that holds maps, where none is named. Exit 1 where\n"
     "anything is found.\n"},
    {"export", "export LIST [--format plain|json]", "the list for another tool: one map a line, or JSON",
     "--format --json", ""},
}};

bool TakesValue(const std::string &option) {
    return option == "--ini" || option == "--game" || option == "--from" || option == "--at" ||
           option == "--index" || option == "--to" || option == "--format";
}

bool ParseNumber(const std::string &text, int &number) {
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    number = std::stoi(text);
    return true;
}

} // namespace

const CommandHelp *HelpOf(const std::string &command) {
    const auto found = std::find_if(Commands.begin(), Commands.end(),
                                    [&](const CommandHelp &help) { return command == help.name; });
    return found == Commands.end() ? nullptr : &*found;
}

std::string ProgramHelp() {
    std::string text =
        "Usage: varnock-cli [--ini FILE | --game DIR [--home]] COMMAND [ARGS]\n"
        "Edits the map play lists of Unreal Tournament's configuration, as the game reads them.\n\n"
        "Commands:\n";
    for (const CommandHelp &help : Commands) {
        std::string name = help.name;
        name.resize(8, ' ');
        text += "  " + name + help.summary + "\n";
    }
    text += "\nThe file:\n"
            "  --ini FILE   the configuration file\n"
            "  --game DIR   the game's folder: DIR/System64 or DIR/System, UnrealTournament.ini or\n"
            "               ut99server.ini, its Maps folder and its mods' files\n"
            "  --home       the file in ~/.utpg/System, where Linux servers of 469 keep it\n\n"
            "LIST is a short name (ctf, dm, dom, as, mh, ma) or a section name (Botpack.CTFMapList).\n"
            "MAP is a map file's name; .unr is added where missing.\n\n"
            "A write changes only the list's lines, checks what the game will read, keeps a copy of the\n"
            "file as it was (FILE.varnock-backup), and never undoes another program's write.\n"
            "  --dry-run    prints the change as a unified diff and writes nothing (exit 2 if any)\n"
            "  --force      writes while a game or server runs from the install\n\n"
            "Exit: 0 done or nothing to do, 1 check found problems, 2 changes pending (--dry-run),\n"
            "64 usage, 65 unreadable file, 66 not found, 73 cannot write, 75 a game or server runs.\n"
            "varnock-cli COMMAND --help tells a command.\n";
    return text;
}

std::string CommandHelpText(const CommandHelp &help) {
    return std::string("Usage: varnock-cli [--ini FILE | --game DIR [--home]] ") + help.usage + "\n" +
           help.summary + ".\n" +
           (std::strlen(help.details) ? "\n" + std::string(help.details) : std::string());
}

bool ParseArguments(const std::vector<std::string> &arguments, Arguments &parsed, std::string &error) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string &argument = arguments[i];
        if (optionsEnded || argument == "-" || argument.size() < 2 || argument[0] != '-') {
            if (parsed.command.empty())
                parsed.command = argument;
            else
                parsed.operands.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string option = argument, value;
        const std::size_t equals = argument.find('=');
        if (equals != std::string::npos)
            option = argument.substr(0, equals), value = argument.substr(equals + 1);
        if (!TakesValue(option) && equals != std::string::npos) {
            error = option + " takes no value";
            return false;
        }
        if (TakesValue(option) && equals == std::string::npos) {
            if (i + 1 == arguments.size()) {
                error = option + " needs a value";
                return false;
            }
            value = arguments[++i];
        }
        if (option == "-h")
            option = "--help";
        parsed.given.push_back(option);
        if (option == "--ini")
            parsed.install.ini = value;
        else if (option == "--game")
            parsed.install.game = value;
        else if (option == "--home")
            parsed.install.home = true;
        else if (option == "--json")
            parsed.json = true;
        else if (option == "--dry-run")
            parsed.dryRun = true;
        else if (option == "--force")
            parsed.force = true;
        else if (option == "--missing")
            parsed.missing = true;
        else if (option == "--help")
            parsed.help = true;
        else if (option == "--from")
            parsed.from = value;
        else if (option == "--format")
            parsed.format = value;
        else if ((option == "--at" && !ParseNumber(value, parsed.at)) ||
                 (option == "--index" && !ParseNumber(value, parsed.index)) ||
                 (option == "--to" && !ParseNumber(value, parsed.to))) {
            error = option + " takes a number from 0, not \"" + value + "\"";
            return false;
        } else if (option != "--at" && option != "--index" && option != "--to") {
            error = "unknown option " + option;
            return false;
        }
    }
    const CommandHelp *help = HelpOf(parsed.command);
    if (!help)
        return true;
    for (const std::string &option : parsed.given) {
        const bool everywhere =
            option == "--ini" || option == "--game" || option == "--home" || option == "--help";
        if (!everywhere &&
            (" " + std::string(help->options) + " ").find(" " + option + " ") == std::string::npos) {
            error = parsed.command + " takes no " + option;
            return false;
        }
    }
    return true;
}
