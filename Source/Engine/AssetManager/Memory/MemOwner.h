#pragma once
// The owner of a whole volume, to be told when the volume runs short. Nothing tells it yet: the
// volumes neither defragment nor page out.

namespace Domains::DynaMem {

/// Interface of a volume's owner.
class MemOwner {
public:
    virtual ~MemOwner() = default;
    virtual void MemUserAsksTheImpossible() {}
    virtual void MemStuffed() {}
    virtual void MemClogged() {}
    virtual void DefragDone() {}
};

} // namespace Domains::DynaMem

namespace Domains {

/// The owner of a volume that nobody has claimed.
class MemOwnerUnclaimed : public DynaMem::MemOwner {
public:
    static MemOwnerUnclaimed instance;
};

} // namespace Domains
