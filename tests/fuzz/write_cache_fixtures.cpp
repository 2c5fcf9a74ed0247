// Writes a few map details caches into a folder, as the cache fuzzer's starting corpus.
#include "MapDetailsCache.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_cache_fixtures FOLDER\n");
        return 2;
    }
    MapDetailsCache cache;
    const std::string folder = argv[1];
    for (int i = 0; i < 3; ++i) {
        CachedMap map;
        map.path = "C:\\UT\\Maps\\CTF-Fixture" + std::to_string(i) + ".unr";
        map.size = 1000u + static_cast<unsigned>(i);
        map.writeTime = 0x01D9000000000000ULL + static_cast<unsigned>(i);
        map.isMap = i != 2;
        if (i == 0)
            map.title = "Fixture \xC9t\xE9";
        map.author = i == 1 ? "" : "Someone";
        map.idealPlayerCount = "2-" + std::to_string(4 + i);
        cache.Put(map);
        std::ofstream file(folder + "/cache" + std::to_string(i) + ".bin", std::ios::binary);
        file << cache.Serialized();
        if (!file)
            return 1;
    }
    return 0;
}
