#pragma once
// The post at which the old man and the boy tie up the flying house's drag rope and take it up
// again: a character in range presses the activity button, and after a delay that depends on who
// and on whether the rope is held, the rope's far end moves from their hands to the post or back.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"

#include <cstdint>

namespace Zozu {
struct zInteractRopeTieAsset;
}

class zInteractRopeTie : public zInteractionVYRNWithIcons {
public:
    static constexpr int kInteractionType = 5;
    static constexpr uint32_t kEventDebugReset = 0x389E01C0;

    void Init(const Zozu::zInteractRopeTieAsset* record);
    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kInteractionType; }
    /// The base's checks, and the player within the post's range in the horizontal plane.
    bool CanStart(zPlayer* p) override;
    void Setup() override;
    void Reset() override;
    void DebugReset();
    /// Counts the delay down; when it runs out the rope changes hands.
    void TimeStep(float dt) override;
    /// Only notes the player: the rope changes hands when the delay runs out.
    void Start(zPlayer* p) override { holdPlayer = p; }
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;
    void ContextCheckForActivity(zPlayer* p) override;
    void SetupIcons() override;
    void ResetIcons() override;
    /// Seconds until the rope changes hands for `checker`, by whether the first player holds it.
    static float TieDelay(const zPlayer* checker, bool firstHoldsRope);
    /// The first player of the party holds a drag rope.
    static bool FirstPlayerHoldsRope();

    const Zozu::zInteractRopeTieAsset* asset = nullptr;
    int numPlayersIn = 0;
    float tieDelay = 0.0f; ///< 0 when idle
    zPlayer* holdPlayer = nullptr;
};
