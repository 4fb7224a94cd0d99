#pragma once
// Where a blob's data lives when it is not left in its parcel's memory block.

namespace Domains {

/// Holds a copy of a blob's data.
class BlobCustomAlloc {
public:
    /// Copies `size` bytes of `data`; false when the copy cannot be had.
    virtual bool Allocate(void* data, int size) = 0;
    /// Frees the copy and the allocator itself.
    virtual void Release() = 0;
    /// The copy.
    virtual void* Data() const = 0;

protected:
    ~BlobCustomAlloc() = default;
};

} // namespace Domains
