// libFuzzer's entry: any bytes at all, as a map file read the way the editor reads one, a window
// at a time under the cap.
#include "MapFileWindows.h"
#include "MapInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    MapFileWindows file(size, [&](std::uint64_t offset, char *into, std::size_t length) {
        std::memcpy(into, data + offset, length);
        return true;
    });
    (void)ReadMapInfo(file);
    return 0;
}
