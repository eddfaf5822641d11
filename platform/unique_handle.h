#pragma once
// Move-only owners for Windows handles and COM pointers, so every path releases what it holds.
#include <windows.h>
#include <utility>

namespace platform {

template <typename T, typename Traits>
class unique_resource {
public:
    unique_resource() noexcept = default;
    explicit unique_resource(T value) noexcept : value_(value) {}
    unique_resource(const unique_resource&) = delete;
    unique_resource& operator=(const unique_resource&) = delete;
    unique_resource(unique_resource&& other) noexcept : value_(other.release()) {}
    unique_resource& operator=(unique_resource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~unique_resource() { reset(); }

    T get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return value_ != Traits::empty(); }
    T release() noexcept { return std::exchange(value_, Traits::empty()); }
    void reset(T value = Traits::empty()) noexcept {
        T old = std::exchange(value_, value);
        if (old != Traits::empty()) Traits::close(old);
    }
    // For out-parameters: releases what is held and hands out the slot.
    T* put() noexcept { reset(); return &value_; }

private:
    T value_ = Traits::empty();
};

// Closing goes through a function pointer so the program's seam decides which CloseHandle runs.
using CloseHandleFn = BOOL(WINAPI*)(HANDLE);
using RegCloseKeyFn = LSTATUS(WINAPI*)(HKEY);

}  // namespace platform
