#pragma once
// A map file read from its source a window at a time, each window kept while the file is read,
// so that parts that lie together cost one read. What one file may cost is capped: a damaged or
// hostile file that claims a table or object of gigabytes gets no more than the cap, and the
// reader takes the refusal for "no information". Needs no Windows.
#include "MapInfo.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <string>

// All the bytes read from one map file together: twice the largest real map (3.9 MB) whole,
// where a real map's reading takes its tables and a few objects, a few hundred KB.
inline constexpr std::uint64_t MapReadLimit = 8 * 1024 * 1024;

class MapFileWindows final : public MapBytes {
  public:
    // Fills `length` bytes from `offset`; false when they cannot all be read.
    using ReadAt = std::function<bool(std::uint64_t offset, char *into, std::size_t length)>;

    MapFileWindows(std::uint64_t size, ReadAt readAt) : size_(size), readAt_(std::move(readAt)) {}
    std::uint64_t Size() const override { return size_; }
    std::optional<std::string_view> Read(std::uint64_t offset, std::uint64_t size) override;
    // The bytes the windows hold now, which never pass MapReadLimit.
    std::uint64_t Held() const { return held_; }

  private:
    static constexpr std::uint64_t Window = 16 * 1024;
    std::uint64_t size_;
    ReadAt readAt_;
    std::uint64_t held_ = 0;
    // A deque keeps its strings where they are, so the views handed out stay valid.
    std::deque<std::pair<std::uint64_t, std::string>> read_;
};
