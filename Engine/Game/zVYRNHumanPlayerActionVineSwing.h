#pragma once
// The humans' vine swing (0x29): from a jump a human walks on to a swing vine's start point and grabs
// it, slides down to the bottom (or a stop), swings the vine with the stick and jumps off along a
// parabola (apex 1 unit above the higher end, gravity 24.5) to the landing point the vine chooses,
// or straight on to a neighbouring vine.

#include "Engine/Game/zVYRNHumanPlayerActionIDs.h"
#include "Engine/Core/x/xParabola.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zSwingVine;
class zVYRNHumanPlayer;

class zVYRNHumanPlayer_VineSwing : public zVYRNPlayerAction {
public:
    static constexpr uint32_t kActionID = zVYRNHumanActionID::VineSwing;
    /// The user flags of the states name the phase Move runs.
    static constexpr uint32_t kAttachPhase = 0x4000;
    static constexpr uint32_t kReleasedPhase = 0x8000;
    static constexpr uint32_t kClimbDownPhase = 0x10000;
    static constexpr uint32_t kHangPhase = 0x20000;
    /// The release jump: its gravity and the apex's height above the higher end.
    static constexpr float kReleaseGravity = 24.5f;
    static constexpr float kReleaseApex = 1.0f;
    /// The events the vine's links answer when the old man, or anybody else, grabs it.
    static constexpr uint32_t kEventOsricGrab = 0x46B2CF78;
    static constexpr uint32_t kEventOtherGrab = 0xE13A9816;

    /// Into "VineSwing_JumpToAttach" on the entry test and the caller's.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override { return kActionID; }
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    void AddActionTransitions(xAnimTable* table) override;
    /// The phase of the playing state: walk to the vine and grab it, hang and swing, slide down, or
    /// fly the release jump.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// Takes the player's vine and pushes it off in its own direction.
    void Begin() override;
    /// Lets go of the device, and of the vine when the player still holds this one.
    void End() override;
    /// Leaving the vine: the landing point (one unit down and behind without one) and the jump to it;
    /// the player is put one frame along the jump.
    uint32_t ReleaseCB();

    /// The player holds a vine that has this player attached.
    static uint32_t anVineSwing_CheckEnter(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The grab can follow: at once for a vine without a target node, else once attached.
    static uint32_t anVineSwing_AttachDoneCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anVineSwing_AttachDoneCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anVineSwing_ClimbDownCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anVineSwing_ClimbStopCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// Without a vine at once; else on jump, which a person's player takes only while swinging away
    /// from the anchor's side.
    static uint32_t anVineSwing_CheckExit(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    /// The player has grabbed another vine during the release jump.
    static uint32_t anRestartCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anRestartCB(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anVineNoDirCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anLandByNowCheck(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anReleaseCheck(xAnimTransition* transition, xAnimSingle* single, void* object);

    float forceAttachTimer = 0.0f; ///< 0 until the attach completes, then 1
    bool noSpecificLanding = false; ///< the vine offered no landing point at release
    bool bottomedOut = false;       ///< the player has reached the bottom of the vine or a stop on it
    xVec3 target{0.0f, 0.0f, 0.0f}; ///< the release jump's landing point
    xParabola path{};               ///< the release jump
    float timePassed = -1.0f;       ///< seconds along the release jump; -1 before a release
    zSwingVine* vine = nullptr;     ///< the vine this action works on, from one Begin to the next
    float airTime = 0.0f;           ///< the release jump's duration
    bool restarting = false;        ///< re-entered from a jump between vines

private:
    zVYRNHumanPlayer* Human() const;
    void MoveAttach(float dt, xEntFrame* frame, const xVec3& at);
    void MoveHang(float dt, xEntFrame* frame);
    /// The hands where the vine holds them, shifted by the attach offset; the frame moves there.
    void PlaceOnVine(xEntFrame* frame, const xVec3& offset, const xVec3& from);
    void MoveReleased(float dt, xEntFrame* frame);
    /// Jump was pressed, and the swing lets a person's player go (not toward the anchor's side).
    bool ExitCheck();

    static zVYRNHumanPlayer_VineSwing* VineSwingOf(zVYRNPlayerAction* action);
};
