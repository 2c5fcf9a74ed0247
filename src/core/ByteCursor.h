#pragma once
// A read position over bytes that cannot pass their end: every read either takes the bytes it
// asks for or fails and takes nothing. Needs no Windows.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

class ByteCursor {
  public:
    ByteCursor() = default;
    explicit ByteCursor(std::string_view bytes) : bytes_(bytes) {}

    std::size_t Remaining() const { return bytes_.size() - position_; }

    // A cursor over `size` bytes from `offset` of the same bytes, or nothing where they do not
    // all lie within them.
    std::optional<ByteCursor> At(std::uint64_t offset, std::uint64_t size = 0) const {
        if (offset > bytes_.size() || size > bytes_.size() - offset)
            return std::nullopt;
        return ByteCursor(bytes_.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(size)));
    }
    // From `offset` to the end.
    std::optional<ByteCursor> From(std::uint64_t offset) const {
        if (offset > bytes_.size())
            return std::nullopt;
        return At(offset, bytes_.size() - offset);
    }

    std::optional<std::string_view> Take(std::uint64_t count) {
        if (count > Remaining())
            return std::nullopt;
        const std::string_view taken = bytes_.substr(position_, static_cast<std::size_t>(count));
        position_ += static_cast<std::size_t>(count);
        return taken;
    }
    // A cursor over the next `count` bytes, which this one steps over.
    std::optional<ByteCursor> Split(std::uint64_t count) {
        const auto taken = Take(count);
        if (!taken)
            return std::nullopt;
        return ByteCursor(*taken);
    }
    bool Skip(std::uint64_t count) { return Take(count).has_value(); }
    // The bytes before the next zero byte, stepping over both; nothing where no zero follows.
    std::optional<std::string_view> TakeZeroEnded() {
        const std::size_t end = bytes_.find('\0', position_);
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view taken = bytes_.substr(position_, end - position_);
        position_ = end + 1;
        return taken;
    }

    std::optional<std::uint8_t> U8() {
        const auto taken = Take(1);
        if (!taken)
            return std::nullopt;
        return static_cast<std::uint8_t>((*taken)[0]);
    }
    std::optional<std::uint16_t> U16() { return Little<std::uint16_t>(2); }
    std::optional<std::uint32_t> U32() { return Little<std::uint32_t>(4); }
    std::optional<std::int32_t> I32() {
        const auto value = U32();
        if (!value)
            return std::nullopt;
        return static_cast<std::int32_t>(*value);
    }

    // The package format's variable-length signed number: a sign bit and six bits, then up to
    // four more bytes of seven bits (eight in the last), each but the last flagging another.
    std::optional<std::int32_t> Compact() {
        auto first = U8();
        if (!first)
            return std::nullopt;
        std::int64_t value = *first & 0x3F;
        bool more = (*first & 0x40) != 0;
        for (int shift = 6; more && shift < 35; shift += 7) {
            const auto next = U8();
            if (!next)
                return std::nullopt;
            const bool last = shift == 27;
            value |= static_cast<std::int64_t>(last ? *next : (*next & 0x7F)) << shift;
            more = !last && (*next & 0x80) != 0;
        }
        if (*first & 0x80)
            value = -value;
        if (value < INT32_MIN || value > INT32_MAX)
            return std::nullopt;
        return static_cast<std::int32_t>(value);
    }

  private:
    template <typename T> std::optional<T> Little(int count) {
        const auto taken = Take(static_cast<std::uint64_t>(count));
        if (!taken)
            return std::nullopt;
        T value = 0;
        for (int i = count - 1; i >= 0; --i)
            value = static_cast<T>((value << 8) |
                                   static_cast<std::uint8_t>((*taken)[static_cast<std::size_t>(i)]));
        return value;
    }

    std::string_view bytes_;
    std::size_t position_ = 0;
};
