#pragma once
// The bird's dangle point: a branch the bird jumps up to and hangs from, so that a human can swing
// from its legs. It keeps where each character lands after the swing, a cool-down after the swing
// lets go, whether a human holds the bird, and whether the bird hangs from it.
// Waits for Interactive devices: the dangle point's creation from its record, its set-up (landing
// places, packages, icon), the start check, the presence check that links the bird, its time step
// that counts the cool-down down, LetGo and the start pose; until they come only what the bird's
// dangle action reads and sends stands here.

#include "Engine/Core/x/xVec3.h"
#include "Engine/Game/zInteractionVYRN.h"

#include <cstdint>

class zQuibDanglePoint : public zInteractionVYRN {
public:
    static constexpr int kInteractionType = 23;
    /// eContextActionID_QuibDangle.
    static constexpr int kContextID = 22;
    static constexpr uint32_t kEventQuibAttached = 0x7DAAB64C;
    static constexpr uint32_t kEventQuibDetached = 0x4E5B4512;

    zQuibDanglePoint() { type = kInteractionType; }

    int GetType() override { return kInteractionType; }
    int GetContextID() override { return kContextID; }
    /// The bird's, the old man's and the boy's packages; none for anybody else.
    zAnimPackage* GetAnimPackage(ePlayerName name) override;
    /// The bird's attached and detached events; every other event as every device.
    void HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) override;

    xVec3 JoryLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 QuibLandingPos{0.0f, 0.0f, 0.0f};
    xVec3 OsricLandingPos{0.0f, 0.0f, 0.0f};
    float cooldownTime = 0.0f; ///< seconds left after a swing let go
    bool holding = false;      ///< a human holds the bird's legs
    bool quibAttached = false; ///< the bird hangs from it
    zAnimPackage* quibBranchAnim = nullptr;
    zAnimPackage* osricSwingAnim = nullptr;
    zAnimPackage* jorySwingAnim = nullptr;
};
