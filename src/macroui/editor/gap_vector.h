#pragma once
// An indexed sequence with a movable gap: inserting or deleting near the last edit costs
// the same however many entries there are, which keeps typing into a long text cheap.
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T>
class TGapVector {
public:
    std::size_t size() const { return items_.size() - (gapEnd_ - gapStart_); }
    bool empty() const { return size() == 0; }

    T& operator[](std::size_t i) { return items_[Slot(i)]; }
    const T& operator[](std::size_t i) const { return items_[Slot(i)]; }
    // Checked access: an index outside the entries raises, as the row lists do.
    T& at(std::size_t i) {
        if (i >= size()) throw std::out_of_range("list index out of bounds");
        return (*this)[i];
    }
    const T& at(std::size_t i) const {
        if (i >= size()) throw std::out_of_range("list index out of bounds");
        return (*this)[i];
    }

    void insert(std::size_t i, T value) {
        if (i > size()) throw std::out_of_range("list index out of bounds");
        if (gapStart_ == gapEnd_) Grow();
        MoveGap(i);
        items_[gapStart_++] = std::move(value);
    }
    void push_back(T value) { insert(size(), std::move(value)); }
    void erase(std::size_t i) {
        if (i >= size()) throw std::out_of_range("list index out of bounds");
        MoveGap(i);
        items_[gapEnd_++] = T();
    }
    void clear() {
        items_.clear();
        gapStart_ = gapEnd_ = 0;
    }
    void resize(std::size_t n) {
        while (size() > n) erase(size() - 1);
        while (size() < n) push_back(T());
    }

private:
    std::size_t Slot(std::size_t i) const { return i < gapStart_ ? i : i + (gapEnd_ - gapStart_); }
    void MoveGap(std::size_t i) {
        while (gapStart_ > i) items_[--gapEnd_] = std::move(items_[--gapStart_]);
        while (gapStart_ < i) items_[gapStart_++] = std::move(items_[gapEnd_++]);
    }
    void Grow() {
        const std::size_t tail = items_.size() - gapEnd_;
        const std::size_t extra = items_.size() < 16 ? 16 : items_.size();
        items_.resize(items_.size() + extra);
        for (std::size_t k = 0; k < tail; ++k)
            items_[items_.size() - 1 - k] = std::move(items_[gapEnd_ + tail - 1 - k]);
        gapEnd_ += extra;
    }

    std::vector<T> items_;
    std::size_t gapStart_ = 0;
    std::size_t gapEnd_ = 0;
};
