#pragma once
// A fixed table of N zero-filled values on the heap, for the large members of a record
// that is cleared as a whole: assigning a fresh record zero-fills the table in place, so a
// reset neither reallocates nor builds the table on the stack. The table is allocated on
// first use (or by Reserve) and kept from then on.
#include <algorithm>
#include <cstddef>
#include <memory>

template <class T, std::size_t N>
class TZeroBlock {
public:
    TZeroBlock() = default;
    TZeroBlock(const TZeroBlock& other) { *this = other; }
    TZeroBlock& operator=(const TZeroBlock& other) {
        if (this == &other) return *this;
        if (!other.data_) {
            if (data_) std::fill_n(data_.get(), N, T{});
        } else {
            Reserve();
            std::copy_n(other.data_.get(), N, data_.get());
        }
        return *this;
    }
    TZeroBlock(TZeroBlock&& other) noexcept : data_(std::move(other.data_)) {}
    TZeroBlock& operator=(TZeroBlock&& other) noexcept {
        if (this == &other) return *this;
        if (data_ && !other.data_) std::fill_n(data_.get(), N, T{});
        else if (other.data_) data_ = std::move(other.data_);
        return *this;
    }

    void Reserve() {
        if (!data_) data_.reset(new T[N]());
    }
    static constexpr std::size_t Size() { return N; }
    T* Data() { Reserve(); return data_.get(); }
    // Reading an untouched table gives zeros without allocating.
    T Get(std::size_t i) const { return data_ && i < N ? data_[i] : T{}; }
    T& operator[](std::size_t i) { Reserve(); return data_[i]; }
    T operator[](std::size_t i) const { return Get(i); }

private:
    std::unique_ptr<T[]> data_;
};
