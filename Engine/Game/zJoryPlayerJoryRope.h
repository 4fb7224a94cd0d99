#pragma once
// The boy's rope for the old man (0x33): at a rope device on a ledge the boy walks to the edge, lowers
// the rope and holds its end; the old man below may then climb it, and the boy walks back from the
// edge to haul him up. The boy lets go on the activity button, an upward swing of the remote, when
// he walks farther than the rope reaches, when the rope is gone, or once the old man is up.

#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zJoryPlayer;
class zJoryRope;

class zJoryPlayerJoryRope : public zVYRNPlayerInterAction {
public:
    static constexpr uint32_t kActionID = zJoryActionID::JoryRope;
    /// The old man's climb, the one action the rope pairs with.
    static constexpr uint32_t kOsricClimbActionID = 0x35;
    /// The device hears the boy take hold and let go.
    static constexpr uint32_t kEventInteractionStart = 0x040653F4;
    static constexpr uint32_t kEventInteractionStop = 0xBF8AD308;

    /// Into "JoryRope_WalkToLedge01" while the boy has a rope, the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    /// Only the old man's climb, and only on a rope paid out to its full length and not resting.
    bool CanStartCombo(uint32_t id) const override;
    void AddStates(xAnimTable* table) override;
    /// Walking to the edge, lowering, holding still and walking with the rope.
    void AddInternalTransitions(xAnimTable* table) override;
    /// The release into the idle, then the hits, the faint, the plant, the cave worm and the trap.
    void AddActionTransitions(xAnimTable* table) override;
    int GetType() override { return kInteractionType; }
    /// Takes the rope: it hears of the boy, and the companion stops following him.
    void Begin() override;
    /// Lets go of the rope, dropping the old man when he hangs on it; the companion follows as before.
    void End() override;

    zJoryPlayer* Boy() const;
    zJoryRope* Rope() const;
    /// Whether the boy lets go this frame.
    bool Released();

    static uint32_t anBeginCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The boy has reached the edge.
    static uint32_t anLowerRopeCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleasedCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The rope's moving sound starts at the boy, and stops.
    static uint32_t anMoveCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anStopCB(xAnimTransition* transition, xAnimSingle* single, void* object);

    /// The companion's follow mode before the boy took the rope, given back when he lets go.
    bool bAIFollowRestore = true;

private:
    static constexpr int kInteractionType = 30;
};

/// Before a rope state begins: the clip the boy's rope gives the boy, when it has one.
void zJoryRopeBE(xAnimPlay* play, xAnimState* state, void* player);
