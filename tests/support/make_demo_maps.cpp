// Writes the demo install's maps, each with a title, an author, an ideal player count and a
// picture of its own. Usage: make_demo_maps FOLDER NAME...
#include "MapFileWriter.h"

#include <cctype>
#include <cstdio>
#include <fstream>

namespace {

constexpr const char *Authors[] = {"Demo Builder", "J\xFCrgen Demo", "Level Maker", "A. N. Other"};
constexpr const char *PlayerCounts[] = {"2-4", "4-8", "6-12", "8-16", "4 to 6"};

// "CTF-HallOfGiants" is titled "Hall Of Giants".
std::string TitleOf(const std::string &name) {
    const std::size_t dash = name.find('-');
    std::string title;
    for (const char c : name.substr(dash == std::string::npos ? 0 : dash + 1)) {
        if (std::isupper(static_cast<unsigned char>(c)) && !title.empty() && title.back() != ' ')
            title += ' ';
        title += c;
    }
    return title;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_demo_maps FOLDER NAME...\n");
        return 2;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string name = argv[i];
        MapRecipe recipe;
        recipe.title = TitleOf(name);
        recipe.author = Authors[i % 4];
        recipe.idealPlayerCount = PlayerCounts[i % 5];
        // The size of the game's own screenshots.
        recipe.width = recipe.height = 256;
        recipe.tint = i;
        // Laid out as real maps are, in both of their common ways.
        recipe.layout = i % 2 ? LevelLayout::Fuller : LevelLayout::Common;
        recipe.firstName = i % 2 ? "MyLevel" : "None";
        std::ofstream file(std::string(argv[1]) + "\\" + name + ".unr", std::ios::binary);
        file << MapFileBytes(recipe);
        if (!file)
            return 1;
    }
    return 0;
}
