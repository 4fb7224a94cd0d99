#pragma once
// The boy's swing on the bird (0x31): from a jump or a fall he reaches the hanging bird, catches its
// legs and swings; a jump inside the swing's window makes the bird's point let go, and he flies along
// a parabola to the landing place the point gives him.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNHumanPlayerActionSwing.h"

class zJoryPlayerQuibSwing : public zVYRNHumanPlayerSwing {
public:
    /// The event to the bird's point once he has reached it, and the one asking it to let go.
    static constexpr uint32_t kEventAttached = 0xB5A520EA;
    static constexpr uint32_t kEventSwingRelease = 0xF37FD3EC;
    /// The release window of each swing cycle, seconds of the first layer (both ends outside).
    static constexpr float kReleaseFrom = 1.1f;
    static constexpr float kReleaseTo = 1.5f;

    /// Into "QuibSwingIn01" on the start test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zJoryActionID::QuibSwing; }
    ePlayerName GetComboPlayerName() override { return PLAYER_QUIB; }
    uint32_t GetComboActionID() override { return 0x29; }
    void AddStates(xAnimTable* table) override;
    /// Reach, grab, swing, let go, fly.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The flight ends in the fall action.
    void AddActionTransitions(xAnimTable* table) override;
    /// Reaching the bird, swinging, letting go or flying, by the playing state.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Takes the bird's point and the landing place; he meets no player while he swings.
    void Begin() override;
    void End() override;
    /// The flight from where his hands let go to the landing place; a bad landing respawns there.
    void ReleaseCB(xAnimTransition* transition, xAnimSingle* single);

    /// The bird hangs from a point nobody holds, and his catch point under it is within 2.5.
    static uint32_t anStartSwingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The bird's dangle learns that it is held.
    static uint32_t anGrabbedCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Jump inside the release window asks the bird's point to let go and notes the request; never
    /// passes itself.
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// After the request: the bird's point lets go.
    static uint32_t anRealReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool releaseJory = false; ///< the person asked to let go
    zButtonMashIcon masher;   ///< the blinking jump prompt

private:
    void RecordRelease(const xAnimSingle* single);
    bool RealRelease();
};
