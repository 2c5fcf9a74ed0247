#include "PictureShrink.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The source pixels along one side that each smaller pixel covers, and how much of each.
struct Spans {
    // Per smaller pixel: its first source pixel, and where its covers start in `cover`.
    std::vector<std::size_t> first, start;
    std::vector<std::uint32_t> cover;
};

// In units of 1/`to` of a source pixel a smaller pixel spans `from` units, a source pixel `to`.
Spans SpansOf(int from, int to) {
    Spans spans;
    const auto units = static_cast<std::uint64_t>(to);
    for (std::uint64_t i = 0; i < static_cast<std::uint64_t>(to); ++i) {
        const std::uint64_t low = i * static_cast<std::uint64_t>(from),
                            high = low + static_cast<std::uint64_t>(from);
        spans.first.push_back(static_cast<std::size_t>(low / units));
        spans.start.push_back(spans.cover.size());
        for (std::uint64_t s = low / units; s * units < high && s < static_cast<std::uint64_t>(from); ++s)
            spans.cover.push_back(
                static_cast<std::uint32_t>(std::min(high, (s + 1) * units) - std::max(low, s * units)));
    }
    spans.start.push_back(spans.cover.size());
    return spans;
}

// Division by one divisor below 2^23 as a product and a shift, exact for every dividend below
// 256 x the divisor: with 2^shift >= 256 x divisor^2, the reciprocal's rounding adds less than
// 1 / divisor to any such quotient.
class ByReciprocal {
  public:
    explicit ByReciprocal(std::uint32_t divisor) {
        while ((std::uint64_t{1} << shift_) < 256 * std::uint64_t{divisor} * divisor)
            ++shift_;
        reciprocal_ = static_cast<std::uint32_t>(((std::uint64_t{1} << shift_) + divisor - 1) / divisor);
    }
    std::uint32_t operator()(std::uint32_t dividend) const {
        return static_cast<std::uint32_t>(dividend * std::uint64_t{reciprocal_} >> shift_);
    }

  private:
    unsigned shift_ = 0;
    std::uint32_t reciprocal_ = 0;
};

// Every smaller pixel covers the same area, `total` units, so no sum passes 255 x `total`. Where
// that is small, as for every screenshot a map may hold, the sums are 32 bits wide and the
// averages a product each: the 32-bit build's 64-bit products and divisions, three a pixel, took
// most of a thumbnail's time.
constexpr std::uint64_t SmallTotal = std::uint64_t{1} << 23;

// A smaller row at a time: first each source column's share of it, along whole source rows, then
// each smaller pixel from its columns' shares.
template <typename Sum, typename Divide>
void Shrink(const MapPicture &picture, const Spans &columns, const Spans &rows, Sum total, Divide divide,
            std::vector<std::uint32_t> &result) {
    const std::size_t width = columns.first.size(), height = rows.first.size();
    const auto stride = static_cast<std::size_t>(picture.width);
    std::vector<Sum> red(stride), green(stride), blue(stride);
    std::size_t at = 0;
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(red.begin(), red.end(), 0);
        std::fill(green.begin(), green.end(), 0);
        std::fill(blue.begin(), blue.end(), 0);
        for (std::size_t r = rows.start[y], line = rows.first[y] * stride; r < rows.start[y + 1];
             ++r, line += stride) {
            const Sum cover = rows.cover[r];
            for (std::size_t x = 0; x < stride; ++x) {
                const std::uint32_t colour = picture.palette[picture.pixels[line + x]];
                red[x] += cover * ((colour >> 16) & 0xFF);
                green[x] += cover * ((colour >> 8) & 0xFF);
                blue[x] += cover * (colour & 0xFF);
            }
        }
        for (std::size_t x = 0; x < width; ++x) {
            Sum sumRed = total / 2, sumGreen = total / 2, sumBlue = total / 2;
            for (std::size_t c = columns.start[x], from = columns.first[x]; c < columns.start[x + 1];
                 ++c, ++from) {
                const Sum cover = columns.cover[c];
                sumRed += cover * red[from];
                sumGreen += cover * green[from];
                sumBlue += cover * blue[from];
            }
            result[at++] = divide(sumRed) << 16 | divide(sumGreen) << 8 | divide(sumBlue);
        }
    }
}

// Where each smaller pixel covers whole source pixels alone, k x l of them (a 256-pixel screenshot
// shrunk to 128), every cover is alike and the average is the pixels' plain sum divided by their
// count: red and blue summed in one word, green in another, no product a pixel. With at most 256
// pixels a sum, blue's stays below red's bits. The covers' products took the 32-bit build 0.3 ms a
// thumbnail.
bool ShrinkWhole(const MapPicture &picture, std::size_t width, std::size_t height,
                 std::vector<std::uint32_t> &result) {
    const auto stride = static_cast<std::size_t>(picture.width);
    const auto sourceHeight = static_cast<std::size_t>(picture.height);
    if (stride % width != 0 || sourceHeight % height != 0)
        return false;
    const std::size_t across = stride / width, down = sourceHeight / height;
    if (across * down > 256)
        return false;
    std::array<std::uint32_t, 256> redBlue{}, green{};
    for (std::size_t i = 0; i < 256; ++i) {
        redBlue[i] = picture.palette[i] & 0xFF00FFu;
        green[i] = picture.palette[i] & 0xFF00u;
    }
    const auto count = static_cast<std::uint32_t>(across * down);
    const ByReciprocal divide(count);
    const std::uint32_t half = count / 2;
    std::size_t at = 0;
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t sumRedBlue = 0, sumGreen = 0;
            for (std::size_t r = 0, line = y * down * stride + x * across; r < down; ++r, line += stride)
                for (std::size_t c = 0; c < across; ++c) {
                    const std::uint8_t index = picture.pixels[line + c];
                    sumRedBlue += redBlue[index];
                    sumGreen += green[index];
                }
            result[at++] = divide((sumRedBlue >> 16) + half) << 16 | divide((sumGreen >> 8) + half) << 8 |
                           divide((sumRedBlue & 0xFFFFu) + half);
        }
    return true;
}

} // namespace

std::vector<std::uint32_t> ShrinkByAreaAverage(const MapPicture &picture, int width, int height) {
    std::vector<std::uint32_t> result;
    // Counted in 64 bits: in 32, a size of 65,536 x 65,536 came to no pixels at all.
    if (width <= 0 || height <= 0 || picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() <
            static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height))
        return result;
    result.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (ShrinkWhole(picture, static_cast<std::size_t>(width), static_cast<std::size_t>(height), result))
        return result;
    const Spans columns = SpansOf(picture.width, width), rows = SpansOf(picture.height, height);
    const std::uint64_t total =
        static_cast<std::uint64_t>(picture.width) * static_cast<std::uint64_t>(picture.height);
    if (total < SmallTotal)
        Shrink(picture, columns, rows, static_cast<std::uint32_t>(total),
               ByReciprocal(static_cast<std::uint32_t>(total)), result);
    else
        Shrink(
            picture, columns, rows, total,
            [total](std::uint64_t sum) { return static_cast<std::uint32_t>(sum / total); }, result);
    return result;
}
