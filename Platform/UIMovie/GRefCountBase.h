#pragma once
// The base of the movie kit's shared objects: a new object holds its creator's reference and goes
// with the last one. Kit objects live in the kit's memory (GMemory), so a new-expression gives null
// when no allocator is installed or it has no room.

#include <cstddef>

class GRefCountBase {
public:
    GRefCountBase(const GRefCountBase&) = delete;
    GRefCountBase& operator=(const GRefCountBase&) = delete;

    void AddRef() { ++refCount_; }
    /// Drops a reference; the object is destroyed at 0.
    void Release();
    int GetRefCount() const { return refCount_; }
    /// How the kit counts the object's references (its hosts create every object in mode 1).
    void SetRefCountMode(unsigned mode) { refCountMode_ = mode; }
    unsigned GetRefCountMode() const { return refCountMode_; }

    static void* operator new(size_t size) noexcept;
    static void operator delete(void* block) noexcept;

protected:
    GRefCountBase() = default;
    virtual ~GRefCountBase() = default;

private:
    int refCount_ = 1;
    unsigned refCountMode_ = 0;
};
