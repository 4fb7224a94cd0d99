#pragma once
// The bytes of one loaded blob, against which a create callback checks every table its record's
// counts describe: the fix-up relocates stored offsets, but the counts behind them are only known
// to the code that reads them.

#include "Platform/Console/OS/OS.h"

#include <cstddef>
#include <cstdint>

namespace World {

class EntityHandleBase;

class BlobSpan {
public:
    BlobSpan() = default;
    BlobSpan(const void* data, int32_t size) : begin_(static_cast<const unsigned char*>(data)), size_(size > 0 ? static_cast<size_t>(size) : 0) {}
    /// The record of a handle's blob, from behind its prefixes to the blob's end: the bytes its
    /// stored offsets count in.
    static BlobSpan Of(const EntityHandleBase* handle);

    /// Whether `count` elements of `elementSize` bytes from `p` lie inside the blob. A null `p`
    /// holds only an empty table.
    bool Holds(const void* p, uint64_t count, uint64_t elementSize) const {
        const uint64_t bytes = count * elementSize;
        if (bytes == 0) return true;
        const auto* at = static_cast<const unsigned char*>(p);
        if (!at || !begin_ || at < begin_) return false;
        const uint64_t from = static_cast<uint64_t>(at - begin_);
        return from <= size_ && bytes <= size_ - from;
    }
    /// Whether `bytes` bytes from `p` lie inside the blob; a null `p` holds nothing, not even an
    /// empty range.
    bool Holds(const void* p, uint64_t bytes) const { return p && Holds(p, bytes, 1); }
    /// Bytes from `p` to the blob's end; 0 outside it.
    uint64_t From(const void* p) const {
        const auto* at = static_cast<const unsigned char*>(p);
        if (!begin_ || at < begin_ || at > begin_ + size_) return 0;
        return static_cast<uint64_t>(begin_ + size_ - at);
    }
    /// The same as Holds, with a report naming the blob and the table when it does not.
    bool Check(const void* p, uint64_t count, uint64_t elementSize, const char* table) const;
    const unsigned char* Begin() const { return begin_; }
    size_t Size() const { return size_; }
    uint64_t uid = 0; ///< named in reports

private:
    const unsigned char* begin_ = nullptr;
    size_t size_ = 0;
};

} // namespace World
