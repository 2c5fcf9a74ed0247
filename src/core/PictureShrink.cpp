#include "PictureShrink.h"

#include <algorithm>
#include <array>
#include <cstddef>

std::vector<std::uint32_t> ShrinkByAreaAverage(const MapPicture &picture, int width, int height) {
    std::vector<std::uint32_t> result;
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() <
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height))
        return result;
    result.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // In units of 1/(width) of a source column and 1/(height) of a source row, a smaller pixel
    // spans picture.width by picture.height units, a source pixel width by height.
    for (int y = 0; y < height; ++y) {
        const long long top = static_cast<long long>(y) * picture.height, bottom = top + picture.height;
        for (int x = 0; x < width; ++x) {
            const long long left = static_cast<long long>(x) * picture.width, right = left + picture.width;
            std::array<long long, 3> sum{};
            long long total = 0;
            for (long long sy = top / height; sy * height < bottom && sy < picture.height; ++sy) {
                const long long coverY = std::min(bottom, (sy + 1) * height) - std::max(top, sy * height);
                for (long long sx = left / width; sx * width < right && sx < picture.width; ++sx) {
                    const long long cover =
                        coverY * (std::min(right, (sx + 1) * width) - std::max(left, sx * width));
                    const std::uint32_t colour =
                        picture.palette[picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)]];
                    sum[0] += cover * ((colour >> 16) & 0xFF);
                    sum[1] += cover * ((colour >> 8) & 0xFF);
                    sum[2] += cover * (colour & 0xFF);
                    total += cover;
                }
            }
            const auto average = [&](std::size_t channel) {
                return static_cast<std::uint32_t>((sum[channel] + total / 2) / std::max(1LL, total));
            };
            result[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = average(0) << 16 | average(1) << 8 | average(2);
        }
    }
    return result;
}
