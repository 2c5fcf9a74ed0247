#pragma once
// Single owners for the Win32 handles the program opens, so every path closes what it took.
#include <windows.h>

#include <utility>

template <typename Traits> class UniqueHandle {
  public:
    using handle_type = typename Traits::handle_type;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(handle_type h) noexcept : h_(h) {}
    UniqueHandle(UniqueHandle &&other) noexcept : h_(other.release()) {}
    UniqueHandle &operator=(UniqueHandle &&other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    ~UniqueHandle() { reset(); }

    handle_type get() const noexcept { return h_; }
    explicit operator bool() const noexcept { return h_ != Traits::invalid(); }
    handle_type release() noexcept { return std::exchange(h_, Traits::invalid()); }
    void reset(handle_type h = Traits::invalid()) noexcept {
        if (h_ != Traits::invalid())
            Traits::close(h_);
        h_ = h;
    }
    // For out-parameters of the API: whatever was held is closed first.
    handle_type *put() noexcept {
        reset();
        return &h_;
    }

  private:
    handle_type h_ = Traits::invalid();
};

struct RegKeyTraits {
    using handle_type = HKEY;
    static HKEY invalid() noexcept { return nullptr; }
    static void close(HKEY h) noexcept { RegCloseKey(h); }
};
struct FindHandleTraits {
    using handle_type = HANDLE;
    static HANDLE invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { FindClose(h); }
};
struct FontTraits {
    using handle_type = HFONT;
    static HFONT invalid() noexcept { return nullptr; }
    static void close(HFONT h) noexcept { DeleteObject(h); }
};
struct IconTraits {
    using handle_type = HICON;
    static HICON invalid() noexcept { return nullptr; }
    static void close(HICON h) noexcept { DestroyIcon(h); }
};
struct BrushTraits {
    using handle_type = HBRUSH;
    static HBRUSH invalid() noexcept { return nullptr; }
    static void close(HBRUSH h) noexcept { DeleteObject(h); }
};
// Kernel objects all close with CloseHandle, but the call that opens one decides whether
// null or INVALID_HANDLE_VALUE means that it failed.
template <bool NullMeansNone> struct KernelHandleTraits {
    using handle_type = HANDLE;
    static HANDLE invalid() noexcept { return NullMeansNone ? nullptr : INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { CloseHandle(h); }
};
using RegKey = UniqueHandle<RegKeyTraits>;
using Snapshot = UniqueHandle<KernelHandleTraits<false>>;
using ProcessHandle = UniqueHandle<KernelHandleTraits<true>>;
using FileHandle = UniqueHandle<KernelHandleTraits<false>>;
using FindHandle = UniqueHandle<FindHandleTraits>;
using Font = UniqueHandle<FontTraits>;
using Brush = UniqueHandle<BrushTraits>;
using Icon = UniqueHandle<IconTraits>;
