// libFuzzer's entry: any bytes at all, as a map details cache file, once as they are and once
// with their last four bytes made the right sum, so that the fuzzer gets past the sum to the
// entries. What the reader takes must write back to a file it takes the same way.
#include "MapDetailsCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void Check(std::string_view bytes) {
    const auto cache = MapDetailsCache::Parse(bytes);
    if (!cache)
        return;
    // Entries of one path in two cases are one entry, so the file written back may be shorter.
    const std::string written = cache->Serialized();
    const auto again = MapDetailsCache::Parse(written);
    if (!again || again->Size() != cache->Size() || again->Serialized() != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char *>(data), size);
    Check(bytes);
    if (bytes.size() < 4)
        return 0;
    std::uint32_t sum = 2166136261u;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i)
        sum = (sum ^ static_cast<std::uint8_t>(bytes[i])) * 16777619u;
    for (std::size_t i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<char>(sum >> (8 * i));
    Check(bytes);
    return 0;
}
