#pragma once
// The old man's climb up the boy's rope (0x35): once the boy has paid his rope out at a ledge, the old
// man at its lower end grabs it and hangs there; each pull the boy starts hauls him a step up, and
// once the ledge edge is near enough above his feet he climbs over it. He lets go on the activity
// button or when the rope or the boy releases him, and falls.

#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zJoryRope;

class zOsricPlayerJoryRope : public zVYRNPlayerComboAction {
public:
    static constexpr uint32_t kActionID = zOsricActionID::JoryRope;
    /// The boy's action the climb pairs with.
    static constexpr uint32_t kBoyRopeActionID = 0x33;
    /// The rope hears that the old man was knocked off it.
    static constexpr uint32_t kEventKnockedOff = 0xA6BE7C65;
    /// He climbs over once the ledge edge is at most this far above his feet.
    static constexpr float kLedgeUpHeight = 1.72f;
    /// How near the rope's end, on the ground plane, his test point must be (three times for the AI).
    static constexpr float kGrabReach = 0.5f;
    static constexpr float kGrabReachAIFactor = 3.0f;

    /// Into "Osric_JoryRope_GrabRope01" on the climb's entry test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    /// The rope, idle and fully lowered, with its end within his reach below the ledge.
    void ContextCheckForPresence() override;
    void AddStates(xAnimTable* table) override;
    /// The grab, hold, pulled-up and ledge-up states.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The fall on a release, the idle after the ledge-up, the faint, and the two hits.
    void AddActionTransitions(xAnimTable* table) override;
    /// Hangs on the boy's rope without gravity; a person steering an old man whose boy the AI drives
    /// takes the boy.
    void Begin() override;
    /// Lets go of the rope (unless it let go of him) and tells it when he was knocked off.
    void End() override;
    ePlayerName GetComboPlayerName() override { return PLAYER_JORY; }
    uint32_t GetComboActionID() override { return kBoyRopeActionID; }

    /// The player's climb at its id, or null where his table holds none.
    static zOsricPlayerJoryRope* Of(zPlayer* osric);
    /// The rope the boy holds: that of the first listed boy other than this player; null when none.
    zJoryRope* BoysRope() const;

    static uint32_t anClimbRope_CheckEnter(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anClimbRope_LedgeUpCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anClimbedUpCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The boy started a pull this frame.
    static uint32_t anPullCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anClimbRope_ReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    bool detachFromRope = false; ///< the rope or the boy let go of him
};

/// Before a climb state begins: the clip the boy's rope gives the old man, when it has one.
void zOsricJoryRopeBE(xAnimPlay* play, xAnimState* state, void* player);
