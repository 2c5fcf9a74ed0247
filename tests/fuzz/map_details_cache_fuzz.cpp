// libFuzzer's entry: any bytes at all, as a map details cache file, once as they are and once
// with their last four bytes made the right sum, so that the fuzzer gets past the sum to the
// entries. Read whole and read a piece at a time, as the program reads its file, they must give
// the same; what the reader takes must write back to a file it takes the same way.
#include "ByteCursor.h"
#include "MapDetailsCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Check(std::string_view bytes, std::size_t piece) {
    const auto cache = MapDetailsCache::Parse(bytes);
    const auto inPieces = MapDetailsCache::Parse(bytes, piece);
    if (cache.has_value() != inPieces.has_value())
        std::abort();
    if (!cache)
        return;
    // Entries of one path in two cases are one entry, so the file written back may be shorter.
    const std::string written = cache->Serialized();
    if (inPieces->Serialized() != written || cache->Bytes() != written.size())
        std::abort();
    const auto again = MapDetailsCache::Parse(written);
    if (!again || again->Size() != cache->Size() || again->Serialized() != written)
        std::abort();
    // Read for the folder of the start of its first path, the file writes itself back, the other
    // entries taken from it.
    ByteCursor cursor(written);
    cursor.Skip(31);
    const auto length = cursor.U32();
    const auto path = length ? cursor.Take(std::min<std::size_t>(*length, piece)) : std::nullopt;
    MapDetailsCacheParser parser{std::string(path.value_or(""))};
    if (!parser.Take(written))
        std::abort();
    const auto folder = parser.Finish();
    std::string merged;
    if (!folder || folder->Size() != cache->Size() ||
        !folder->SerializeWith(
            [&](std::string_view bytes) {
                merged += bytes;
                return true;
            },
            [&](const std::function<bool(std::string_view)> &take) { return take(written); },
            [](const CachedMap &) { return true; }) ||
        merged != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    // The pieces' size from the first byte, which the magic fixes in a real file: 1 to 64.
    const std::size_t piece = size ? 1 + data[0] % 64 : 1;
    Check(bytes, piece);
    if (bytes.size() < 4)
        return 0;
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        sum = (sum ^ static_cast<std::uint8_t>(bytes[i])) * 16777619u;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    Check(bytes, piece);
    return 0;
}
