#pragma once
// A palette picture made smaller by averaging, in red, green and blue, every source pixel each
// smaller pixel covers (with the share of it that it covers), so that a dithered picture shrinks
// to its colours rather than to a sample of its dots. Needs no Windows.
#include "MapInfo.h"

#include <cstdint>
#include <vector>

// `width` x `height` pixels as 0xRRGGBB, rows from the top; the picture's own size copies it pixel
// for pixel. None for an empty size or a picture without all its pixels.
std::vector<std::uint32_t> ShrinkByAreaAverage(const MapPicture &picture, int width, int height);
