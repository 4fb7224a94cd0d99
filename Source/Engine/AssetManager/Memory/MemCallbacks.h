#pragma once
// The owner of a relocatable memory block, told when its block moves. No block is moved at present,
// so the notices are declared for the owners and never sent.

namespace Domains {

struct MemHandle;

/// Interface of a block's owner.
class MemCallbacks {
public:
    virtual ~MemCallbacks() = default;
    /// The block has moved; the owner fixes what points into it.
    virtual void Relocating(MemHandle* handle) = 0;
    /// Whether the owner could give the block up.
    virtual bool CanPop(MemHandle*) { return false; }
    /// The block is being taken away.
    virtual void PopNotice(MemHandle*) {}
};

} // namespace Domains
