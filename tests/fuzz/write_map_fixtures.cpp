// Writes every fixture map into a folder, as the fuzzer's starting corpus, and beside them the
// same map with each fault of its LevelInfo, whose reads end in a failure the fuzzer starts from,
// and the start of a hostile file.
#include "MapFileWriter.h"

#include <cstdio>
#include <fstream>

namespace {

bool WriteBytes(const std::string &path, const std::string &bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    return static_cast<bool>(file);
}

bool Write(const std::string &path, const MapRecipe &recipe) {
    return WriteBytes(path, MapFileBytes(recipe));
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_map_fixtures FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const NamedMapFile &fixture : MapFileFixtures())
        if (!Write(folder + "/" + fixture.name + ".unr", fixture.recipe))
            return 1;
    for (int fault = static_cast<int>(LevelFault::None) + 1;
         fault <= static_cast<int>(LevelFault::NoBooleanSize); ++fault) {
        MapRecipe recipe;
        recipe.firstName = "MyLevel";
        recipe.fault = static_cast<LevelFault>(fault);
        if (!Write(folder + "/Fault" + std::to_string(fault) + ".unr", recipe))
            return 1;
    }
    // The start of a file whose one name claims about a gigabyte, cut short and padded.
    for (const std::size_t padding : {0, 1024, 64 * 1024})
        if (!WriteBytes(folder + "/HostileHeader" + std::to_string(padding) + ".unr",
                        HostileHeaderBytes() + std::string(padding, '\0')))
            return 1;
    return 0;
}
