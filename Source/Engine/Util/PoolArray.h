#pragma once
// A fixed-capacity array without bounds checks: the caller keeps size within poolSize.

#include "Source/Engine/Memory/ThreadStack.h"

namespace Util {

template <typename T>
class PoolArray {
public:
    T& operator[](int i) { return pool[i]; }
    const T& operator[](int i) const { return pool[i]; }
    T* End() { return pool + size; }
    T& Back() { return pool[size - 1]; }
    /// Raises size; the caller fills Back().
    void Append() { ++size; }
    void PushBack(const T& value) { pool[size++] = value; }

    int size = 0;
    T* pool = nullptr;
    int poolSize = 0;
};

/// A pool array whose storage is taken from the calling thread's stack arena for a scope's life.
template <typename T>
class StackPoolArray : public PoolArray<T> {
public:
    explicit StackPoolArray(int capacity) : bytes_(static_cast<size_t>(capacity) * sizeof(T)) {
        this->pool = capacity > 0 ? static_cast<T*>(Memory::ThreadStackAlloc(bytes_)) : nullptr;
        this->poolSize = capacity;
    }
    ~StackPoolArray() {
        if (bytes_ != 0) Memory::ThreadStackFree(bytes_);
    }
    StackPoolArray(const StackPoolArray&) = delete;
    StackPoolArray& operator=(const StackPoolArray&) = delete;

private:
    size_t bytes_;
};

} // namespace Util
