// libFuzzer's entry: any bytes at all, as a map file.
#include "MapInfo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    (void)ReadMapInfo(std::string_view(reinterpret_cast<const char *>(data), size));
    return 0;
}
