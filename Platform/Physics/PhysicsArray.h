#pragma once
// A growable array of trivially copyable values in the layer's heap. It keeps its storage when it is
// cleared, so the per-step lists of a world stop allocating once they have grown to their need. A
// short-lived list may start in room of its owner's (on the stack) and only go to the heap when it
// outgrows it.

#include "Platform/Host/Assert.h"
#include "Platform/Physics/PhysicsMemory.h"

#include <cstring>
#include <type_traits>

namespace PhysicsKit {

template <typename T>
class PhysicsArray {
    static_assert(std::is_trivially_copyable_v<T>);

public:
    PhysicsArray() = default;
    /// Starts in `room` (never released here), which must outlive the array.
    PhysicsArray(T* room, int capacity) : items_(room), capacity_(capacity), room_(room) {}
    PhysicsArray(const PhysicsArray&) = delete;
    PhysicsArray& operator=(const PhysicsArray&) = delete;
    ~PhysicsArray() { releaseItems(); }

    int size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T* begin() { return items_; }
    T* end() { return items_ + size_; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }
    T& operator[](int i) {
        VYRN_ASSERT(i >= 0 && i < size_);
        return items_[i];
    }
    const T& operator[](int i) const {
        VYRN_ASSERT(i >= 0 && i < size_);
        return items_[i];
    }

    void push(const T& value) {
        if (size_ == capacity_) {
            reserve(capacity_ == 0 ? 8 : capacity_ * 2);
        }
        items_[size_++] = value;
    }
    void reserve(int capacity) {
        if (capacity <= capacity_) {
            return;
        }
        T* grown = static_cast<T*>(PhysicsAllocate(sizeof(T) * static_cast<size_t>(capacity), alignof(T) > 16 ? alignof(T) : 16));
        if (size_ > 0) {
            std::memcpy(static_cast<void*>(grown), items_, sizeof(T) * static_cast<size_t>(size_));
        }
        releaseItems();
        items_ = grown;
        capacity_ = capacity;
    }
    /// Removes item i, keeping the order of the rest.
    void removeAt(int i) {
        VYRN_ASSERT(i >= 0 && i < size_);
        std::memmove(static_cast<void*>(items_ + i), items_ + i + 1, sizeof(T) * static_cast<size_t>(size_ - i - 1));
        --size_;
    }
    /// Index of the first item equal to value, or -1.
    int indexOf(const T& value) const {
        for (int i = 0; i < size_; ++i) {
            if (items_[i] == value) {
                return i;
            }
        }
        return -1;
    }
    void clear() { size_ = 0; }

private:
    void releaseItems() {
        if (items_ != room_) {
            PhysicsRelease(items_);
        }
    }

    T* items_ = nullptr;
    int size_ = 0;
    int capacity_ = 0;
    T* room_ = nullptr;
};

} // namespace PhysicsKit
