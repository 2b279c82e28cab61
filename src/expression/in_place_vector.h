// A list that keeps its first N items in place and the rest on the heap: most values are
// short, and an allocation would cost more than reading them.
#pragma once

#include <cstddef>
#include <cstring>
#include <span>
#include <type_traits>
#include <vector>

namespace tolmark::detail {

template <class T, size_t N>
class InPlaceVector {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    InPlaceVector() {}  // the places are written before they are read
    InPlaceVector(const InPlaceVector& other) { *this = other; }
    InPlaceVector& operator=(const InPlaceVector& other) {
        if (this != &other) {
            heap_ = other.heap_;
            size_ = other.size_;
            copy_places(other);
        }
        return *this;
    }
    InPlaceVector(InPlaceVector&& other) noexcept { *this = std::move(other); }
    InPlaceVector& operator=(InPlaceVector&& other) noexcept {
        if (this != &other) {
            heap_ = std::move(other.heap_);
            size_ = other.size_;
            copy_places(other);
            other.clear();
        }
        return *this;
    }

    // The new last item, to be written.
    T& emplace_back() {
        if (size_ < N)
            return places_.items[size_++];
        if (size_ == N && heap_.empty())
            heap_.assign(places_.items, places_.items + N);
        ++size_;
        return heap_.emplace_back();
    }
    void push_back(const T& item) { emplace_back() = item; }
    void clear() {
        size_ = 0;
        heap_.clear();
    }
    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* data() { return size_ > N ? heap_.data() : places_.items; }
    const T* data() const { return size_ > N ? heap_.data() : places_.items; }
    std::span<T> span() { return {data(), size_}; }
    std::span<const T> span() const { return {data(), size_}; }
    std::vector<T> to_vector() const { return {data(), data() + size_}; }

  private:
    // Left unset when made: setting places that are about to be written over costs more than
    // the rest of a short list.
    union Places {
        Places() {}
        T items[N];
    } places_;
    size_t size_ = 0;
    std::vector<T> heap_;

    // Every place at once, which compiles to a few moves; a copy of only the places in use
    // would be a call.
    void copy_places(const InPlaceVector& other) {
        std::memcpy(&places_, &other.places_, sizeof places_);
    }
};

}  // namespace tolmark::detail
