// Up to N objects kept in place and made only when taken: scratch of one statement that
// costs nothing for the slots it never uses (not even clearing their bytes).
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace kestrel {

template <typename T, std::size_t N>
class inline_slots {
public:
    inline_slots() {}
    inline_slots(const inline_slots&) = delete;
    inline_slots& operator=(const inline_slots&) = delete;
    ~inline_slots() { clear(); }

    std::size_t size() const { return count_; }
    static constexpr std::size_t capacity() { return N; }
    T& operator[](std::size_t i) { return *std::launder(reinterpret_cast<T*>(storage_ + i * sizeof(T))); }
    const T& operator[](std::size_t i) const
    {
        return *std::launder(reinterpret_cast<const T*>(storage_ + i * sizeof(T)));
    }

    // Only while size() < capacity().
    template <typename... Args>
    T& emplace_back(Args&&... args)
    {
        T* made = new (storage_ + count_ * sizeof(T)) T(std::forward<Args>(args)...);
        ++count_;
        return *made;
    }

    void clear()
    {
        for (std::size_t i = 0; i < count_; ++i)
            (*this)[i].~T();
        count_ = 0;
    }

private:
    alignas(T) unsigned char storage_[N * sizeof(T)];
    std::size_t count_ = 0;
};

} // namespace kestrel
