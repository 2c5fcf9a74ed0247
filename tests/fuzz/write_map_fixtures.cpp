// Writes every fixture map into a folder, as the fuzzer's starting corpus.
#include "MapFileWriter.h"

#include <cstdio>
#include <fstream>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_map_fixtures FOLDER\n");
        return 2;
    }
    for (const NamedMapFile &fixture : MapFileFixtures()) {
        std::ofstream file(std::string(argv[1]) + "/" + fixture.name + ".unr", std::ios::binary);
        file << MapFileBytes(fixture.recipe);
        if (!file)
            return 1;
    }
    return 0;
}
