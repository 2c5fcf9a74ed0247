#include "PictureShrink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>

namespace {

std::uint32_t Grey(int level) {
    return static_cast<std::uint32_t>(level) * 0x010101u;
}

// A dithered 8 x 8 picture: in each 2 x 2 block, two pixels of palette entry k and two of 16 + k,
// k = 4 x block row + block column; entry i is the grey 5 x i.
MapPicture Dithered() {
    MapPicture picture;
    picture.width = picture.height = 8;
    for (int i = 0; i < 256; ++i)
        picture.palette[static_cast<std::size_t>(i)] = Grey(std::min(255, 5 * i));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int k = 4 * (y / 2) + x / 2;
            picture.pixels.push_back(static_cast<std::uint8_t>((x + y) % 2 ? 16 + k : k));
        }
    return picture;
}

TEST(PictureShrinkTest, EachPixelIsTheAverageOfTheAreaItCovers) {
    // Worked by hand: (2 x 5k + 2 x 5(16 + k)) / 4 = 5k + 40. A nearest-pixel shrink gives 5k.
    const int expected[4][4] = {
        {40, 45, 50, 55},
        {60, 65, 70, 75},
        {80, 85, 90, 95},
        {100, 105, 110, 115},
    };
    const std::vector<std::uint32_t> shrunk = ShrinkByAreaAverage(Dithered(), 4, 4);
    ASSERT_EQ(shrunk.size(), 16u);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(shrunk[static_cast<std::size_t>(4 * y + x)], Grey(expected[y][x])) << x << "," << y;
}

TEST(PictureShrinkTest, PartsOfPixelsCountByTheirShare) {
    // 6 x 6 to 4 x 4: the top left pixel covers source pixels (0,0) whole, (1,0) and (0,1) by half
    // and (1,1) by a quarter. With the grey 10x + 40y: (0 + 5 + 20 + 12.5) / 2.25 = 16.67.
    MapPicture picture;
    picture.width = picture.height = 6;
    for (int i = 0; i < 256; ++i)
        picture.palette[static_cast<std::size_t>(i)] = Grey(i);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            picture.pixels.push_back(static_cast<std::uint8_t>(10 * x + 40 * y));
    const std::vector<std::uint32_t> shrunk = ShrinkByAreaAverage(picture, 4, 4);
    ASSERT_EQ(shrunk.size(), 16u);
    EXPECT_EQ(shrunk[0], Grey(17));
    // The bottom right one mirrors it: source pixels (5,5), (4,5), (5,4), (4,4) by 1, .5, .5, .25:
    // (250 + 120 + 105 + 50) / 2.25 = 233.33.
    EXPECT_EQ(shrunk[15], Grey(233));
    // Colours average channel by channel.
    MapPicture two;
    two.width = 2;
    two.height = 1;
    two.palette[0] = 0xFF0000;
    two.palette[1] = 0x00FF40;
    two.pixels = {0, 1};
    EXPECT_EQ(ShrinkByAreaAverage(two, 1, 1), std::vector<std::uint32_t>{0x808020});
}

TEST(PictureShrinkTest, LargePicturesAverageAlike) {
    // 4,096 x 2,048, black on the left half and white on the right, to 3 x 1: the middle pixel
    // covers as much of each, 127.5, which rounds up.
    MapPicture picture;
    picture.width = 4096;
    picture.height = 2048;
    picture.palette[1] = 0xFFFFFF;
    picture.pixels.resize(4096u * 2048u);
    for (std::size_t y = 0; y < 2048; ++y)
        std::fill_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * 4096 + 2048), 2048, 1);
    EXPECT_EQ(ShrinkByAreaAverage(picture, 3, 1), (std::vector<std::uint32_t>{0, Grey(128), 0xFFFFFF}));
}

// Where each smaller pixel covers whole pixels alone, it is their average in each channel, rounded
// half up; pixels of any colour, full channels among them.
TEST(PictureShrinkTest, WholePixelsAverageToTheirRoundedMean) {
    struct Case {
        int width, height, toWidth, toHeight;
    };
    const Case cases[] = {
        {8, 8, 4, 4},         {6, 6, 2, 2},       {9, 4, 3, 4},       {5, 5, 5, 5},
        {256, 256, 128, 128}, {256, 256, 16, 16}, {512, 256, 16, 16},
    };
    std::mt19937 random(20261214);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " +
                     std::to_string(c.toWidth) + "x" + std::to_string(c.toHeight));
        MapPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        for (std::size_t i = 0; i < 256; ++i)
            picture.palette[i] = i % 3 == 0 ? 0xFFFFFFu : random() & 0xFFFFFFu;
        for (int i = 0; i < c.width * c.height; ++i)
            picture.pixels.push_back(static_cast<std::uint8_t>(random()));
        const std::vector<std::uint32_t> shrunk = ShrinkByAreaAverage(picture, c.toWidth, c.toHeight);
        ASSERT_EQ(shrunk.size(), static_cast<std::size_t>(c.toWidth * c.toHeight));
        const int across = c.width / c.toWidth, down = c.height / c.toHeight, count = across * down;
        for (int y = 0; y < c.toHeight; ++y)
            for (int x = 0; x < c.toWidth; ++x) {
                std::uint32_t expected = 0;
                for (const int shift : {16, 8, 0}) {
                    int sum = 0;
                    for (int r = 0; r < down; ++r)
                        for (int k = 0; k < across; ++k) {
                            const auto at =
                                static_cast<std::size_t>((y * down + r) * c.width + x * across + k);
                            sum += static_cast<int>(picture.palette[picture.pixels[at]] >> shift & 0xFF);
                        }
                    expected |= static_cast<std::uint32_t>((2 * sum + count) / (2 * count)) << shift;
                }
                ASSERT_EQ(shrunk[static_cast<std::size_t>(y * c.toWidth + x)], expected) << x << "," << y;
            }
    }
}

TEST(PictureShrinkTest, TheSameSizeCopiesAndNothingComesOfNothing) {
    const MapPicture picture = Dithered();
    const std::vector<std::uint32_t> copy = ShrinkByAreaAverage(picture, 8, 8);
    ASSERT_EQ(copy.size(), 64u);
    for (std::size_t i = 0; i < 64; ++i)
        EXPECT_EQ(copy[i], picture.palette[picture.pixels[i]]);
    EXPECT_TRUE(ShrinkByAreaAverage(picture, 0, 4).empty());
    EXPECT_TRUE(ShrinkByAreaAverage(MapPicture{}, 4, 4).empty());
}

// A size whose pixel count passes 32 bits: counted in 32 bits, 65,536 x 65,536 came to none, and
// the one pixel there was passed for all of them.
TEST(PictureShrinkTest, APictureShortOfPixelsGivesNothingHoweverLargeItsSize) {
    MapPicture picture;
    picture.width = picture.height = 65536;
    picture.pixels = {0};
    EXPECT_TRUE(ShrinkByAreaAverage(picture, 1, 1).empty());
    EXPECT_TRUE(ShrinkByAreaAverage(picture, 3, 3).empty());
}

} // namespace
