#pragma once
// An item of the party's inventory that a transition's entry test takes. The test runs before the
// animation table has chosen among the passing transitions, so the item is only claimed there: the
// action settles the claim when it begins, and a claim still open at the actions' next time step
// belongs to a transition that was not taken, so the item goes back.

#include "Engine/Game/zPlayerInventory.h"

class zPlayerItemClaim {
public:
    using Use = bool (zPlayerInventory::*)();
    using GiveBack = void (zPlayerInventory::*)();

    zPlayerItemClaim(Use use, GiveBack giveBack) : use_(use), giveBack_(giveBack) {}
    /// Takes one item for the transition under test; false when there is none. A test asked again
    /// before its claim is settled keeps the item it holds.
    bool Take();
    /// The transition was taken: the item is spent.
    void Settle() { open_ = false; }
    /// An open claim gives its item back.
    void Undo();
    bool Open() const { return open_; }

private:
    Use use_;
    GiveBack giveBack_;
    bool open_ = false;
};
