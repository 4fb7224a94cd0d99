#pragma once
// The old man's swings on a hanging partner. On the boy (0x30): from a jump or a fall he hooks his
// cane into the hanging boy's backpack, swings from it and lets go with a jump inside the swing's
// window, flying to the landing place the boy's dangle point gives him. On the bird (0x33): he
// catches hold under the hanging bird, is carried 0.41 s through everything and drops in an arc to
// the landing place the bird's dangle point gives him.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zVYRNHumanPlayerActionSwing.h"

class zJoryPlayerDangle;
class zJoryDanglePoint;

class zOsricPlayerJorySwing : public zVYRNHumanPlayerSwing {
public:
    /// The hook-on's event to the boy's point, and the let-go's.
    static constexpr uint32_t kEventHookedOn = 0xAB588F90;
    static constexpr uint32_t kEventLetGo = 0xAE5172DE;
    /// The release window of each swing cycle, seconds of its layer (both ends outside).
    static constexpr float kReleaseFrom = 0.7f;
    static constexpr float kReleaseTo = 1.3f;

    /// Into "JorySwingIn01" on the start test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zOsricActionID::JorySwing; }
    ePlayerName GetComboPlayerName() override { return PLAYER_JORY; }
    uint32_t GetComboActionID() override { return 0x2F; }
    void AddStates(xAnimTable* table) override;
    /// Hook on, grab, swing, let go.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The flight ends in the land action.
    void AddActionTransitions(xAnimTable* table) override;
    /// Hooking on, hanging from the backpack, or flying, by the playing state.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    void Begin() override;
    void End() override;
    /// The flight to the landing place; a bad landing respawns there.
    void ReleaseCB(xAnimTransition* transition, xAnimSingle* single);

    /// The boy hangs in reach of the cane and takes the swing; none since the last floor contact.
    static uint32_t anStartSwingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The boy's dangle learns that he is held.
    static uint32_t anGrabbedCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Jump inside the release window: the boy's point lets go.
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    xVec3 entryDir{0.0f, 0.0f, 1.0f}; ///< the facing he turns to while hooking on
    zButtonMashIcon masher;           ///< the blinking jump prompt

private:
    zPlayer* Boy() const;
    /// The boy's dangle action (his table holds it at its id), and his current device as his point.
    zJoryPlayerDangle* BoyDangle() const;
    zJoryDanglePoint* BoyPoint() const;
    /// Where the cane holds the boy's backpack; false without the boy's model.
    bool GripPoint(xVec3& out) const;
    xVec3 CaneTip() const;
    bool StartSwingCheck();
    bool ReleasedCheck(const xAnimSingle* single);
};

class zOsricPlayerQuibSwing : public zVYRNHumanPlayerSwing {
public:
    /// The event to the bird's point once he holds on.
    static constexpr uint32_t kEventHolding = 0x99AE53FF;
    /// How long the bird carries him, seconds from Begin.
    static constexpr float kCarryTime = 0.41f;
    /// The drop starts this far to his right.
    static constexpr float kDropSideways = 0.103f;

    /// Into "QuibSwingIn01" on the start test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return zOsricActionID::QuibSwing; }
    ePlayerName GetComboPlayerName() override { return PLAYER_QUIB; }
    uint32_t GetComboActionID() override { return 0x29; }
    void AddStates(xAnimTable* table) override;
    /// The carry ends in the drop.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The drop ends in the land action; a hit ends the swing.
    void AddActionTransitions(xAnimTable* table) override;
    /// Counts the carry down; catching hold, or dropping, by the playing state.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Takes the bird's point, carries him through everything and tells the bird's dangle.
    void Begin() override;
    void End() override;
    /// The drop to the landing place, started a frame along; a bad landing respawns there.
    void ReleaseCB(xAnimTransition* transition, xAnimSingle* single);

    /// The bird hangs from a point nobody holds and his hold under it is within 2.5.
    static uint32_t anStartSwingCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The carry is over.
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    float launchTime = 0.0f; ///< seconds left of the carry
    uint32_t loffset = 0;    ///< sideways steps of the drop still to make
};
