#include "MapFileWindows.h"

#include <algorithm>

std::optional<std::string_view> MapFileWindows::Read(std::uint64_t offset, std::uint64_t size) {
    if (offset > size_ || size > size_ - offset)
        return std::nullopt;
    for (const auto &[start, bytes] : read_)
        if (offset >= start && offset - start + size <= bytes.size())
            return std::string_view(bytes).substr(static_cast<std::size_t>(offset - start),
                                                  static_cast<std::size_t>(size));
    if (size > MapReadLimit - held_)
        return std::nullopt;
    // A window no larger than what is left of the cap: the part asked for still fits. Near the end
    // of the file it reaches back from there: most packages end with their export table, and the
    // objects read after it may lie just before it.
    const std::uint64_t length = std::min({size_, std::max(size, Window), MapReadLimit - held_});
    const std::uint64_t start = offset + length > size_ ? size_ - length : offset;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0 && !readAt_(start, bytes.data(), bytes.size()))
        return std::nullopt;
    held_ += length;
    read_.emplace_back(start, std::move(bytes));
    return std::string_view(read_.back().second)
        .substr(static_cast<std::size_t>(offset - start), static_cast<std::size_t>(size));
}
