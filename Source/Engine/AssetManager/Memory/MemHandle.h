#pragma once
// The handle of a relocatable memory block: owners keep the handle, never the address, so that the
// block can be split in place and found again. The handle names its owner by an index into one
// table of at most 16 owner objects shared by every volume.

#include "Source/Shared/Pointer32.h"

#include <cstdint>

namespace Domains {

class MemCallbacks;
struct AllocEntry;

/// Lock bits of a handle.
constexpr uint8_t kMemLocked = 0x01;    ///< handed out, its owner has not filled it yet
constexpr uint8_t kMemRelocated = 0x04; ///< set by most owners' Relocating notice

/// A handle's entry, as a 32-bit engine address like every link of the console's records.
struct MemEntryLink : Pointer32<AllocEntry> {
    /// True while the handle holds a block.
    explicit operator bool() const { return !IsNull(); }
};

struct MemHandle {
    uint8_t lockFlags;
    uint8_t memCBidx;
    uint16_t mustAlign;
    MemEntryLink entry; ///< none for the null handle and once released

    /// The block's current address; null for the null handle.
    void* Data() const;
    /// The block's size in bytes; 0 for the null handle.
    int Size() const;
    /// The block's owner.
    MemCallbacks* Callbacks() const;
    void Unlock() { lockFlags = static_cast<uint8_t>(lockFlags & ~kMemLocked); }

    /// The handle of "no memory": what a request of 0 bytes gets; releasing it does nothing.
    static MemHandle null;
};

/// Bytes of one handle slot on the console; handle blocks take this much per handle.
constexpr int kMemHandleBytes = 8;
static_assert(sizeof(MemHandle) == kMemHandleBytes);

/// Places in the owner table.
constexpr int kMaxMemCallbacks = 16;
/// The owner table's index of an owner, entering it on first use; -1 when the table is full.
int MemCallbacksIndex(MemCallbacks* cb);
/// Empties the owner table; only while no handle exists.
void ResetMemCallbacks();

} // namespace Domains
