#pragma once
// A details cache file's bytes read as the program reads its file, `size` of them at a time.
#include "MapDetailsCache.h"

#include <cstddef>
#include <optional>
#include <string_view>

inline std::optional<MapDetailsCache> ParseInPieces(std::string_view bytes, std::size_t size) {
    MapDetailsCacheParser parser;
    for (std::size_t at = 0; at < bytes.size(); at += size)
        if (!parser.Take(bytes.substr(at, size)))
            return std::nullopt;
    return parser.Finish();
}
