#pragma once
// The dog's lever (0x2A): at a dog lever he reaches in, pulls and lets go, standing still all the
// while. The lever learns when his pull begins (its handle may move from then on) and hears the
// lever-pulled event once the pull is done, or when a hit cuts short a pull that had begun.

#include "Engine/Game/zVYRNPlayerAction.h"

class zBoskLever;

class zBoskPlayerLever : public zVYRNPlayerInterAction {
public:
    /// The lever hears this, once per action, when the pull is done.
    static constexpr uint32_t kEventLeverPulled = 0x0FD29D39;

    /// Into "BoskLeverIn01" once his lever is the active device, with the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// Out into idle; hits may cut the pull short.
    void AddActionTransitions(xAnimTable* table) override;
    /// He stays where he is; the lever hears of the pull as its states begin.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Nothing told yet; he stops.
    void Begin() override;
    /// A pull that had begun is reported done; he lets go of the lever.
    void End() override;
    /// The dog lever's interaction type.
    int GetType() override;

    /// The lever linked to the dog, or null.
    zBoskLever* Lever() const;
    /// The finished pull: the lever hears it and its icon goes.
    void ReportPulled(zBoskLever* lever);

    bool sentA = false; ///< the lever knows the pull has begun
    bool sentB = false; ///< the lever has heard the pull is done
};

/// Before-enter hook of the lever states: the lever's clip for the dog, when it has one.
void zBoskLeverBE(xAnimPlay* play, xAnimState* state, void* object);
