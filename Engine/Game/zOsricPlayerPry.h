#pragma once
// The old man's pry (0x34): at a pry point he wedges his cane in and the player mashes the activity
// button (or shakes the remote); five presses before the prying ends open the point, fewer fail and
// he may try again. A point marked one-shot opens without presses. The point gives his clips.

#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zVYRNPlayerActionMash.h"

class zPry;

class zOsricPlayerPry : public zVYRNPlayerMashAction {
public:
    static constexpr uint32_t kActionID = zOsricActionID::Pry;
    /// The interaction type of a pry point.
    static constexpr int kPryInteractionType = 27;
    /// A shake count above this counts as all the presses.
    static constexpr unsigned kShakeCount = 5;

    /// Into "PryIn01" at an active pry point, on the caller's terms.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    int GetType() override { return kPryInteractionType; }
    void AddStates(xAnimTable* table) override;
    /// In, the prying, then out on success or the failure.
    void AddInternalTransitions(xAnimTable* table) override;
    /// Back to the idle at the end; a hit or a launch ends it at any time.
    void AddActionTransitions(xAnimTable* table) override;
    /// He stops where he stands and the count starts again.
    void Begin() override;
    /// The point is stopped and forgotten.
    void End() override;
    /// Counts the presses and blinks the prompt.
    void Update(float dt) override;

    /// The old man's pry point, or null.
    zPry* PryPoint() const;
    /// The point opens without presses, or enough were made.
    bool Succeeded() const;

    static uint32_t anPrySuccessCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The point opens; the old man's remote creaks.
    static uint32_t anPrySuccessCB(xAnimTransition* transition, xAnimSingle* single, void* object);
};

/// Before-enter callback of the pry states: the state plays the pry point's clip for the entering
/// character, when the point gives one. `player` is the entering player.
void zPryBE(xAnimPlay* play, xAnimState* state, void* player);
