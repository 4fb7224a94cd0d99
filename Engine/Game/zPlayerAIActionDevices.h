#pragma once
// The companion's device actions: each presses the button bit or steers the stick that the device's
// player action expects, once the companion has walked to the written destination.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Schema/WmlTypeID.h"

class zPushPull;
class zSniff;

/// The AI pad's device-action button (enters or leaves a device action) and its jump.
constexpr uint32_t kPlayerAIButtonActivity = 0x4000;
constexpr uint32_t kPlayerAIButtonJump = 0x1000;

/// Pushes or pulls a block together with the person, along the spot's axis.
class zPlayerAIActionPushPull final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_PushPull");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    zPushPull* pushPull = nullptr;
    xVec3 initialDirection{0.0f, 0.0f, 0.0f};
};

/// Grabs the free handle and turns it while the other holder turns.
class zPlayerAIActionCrank final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Crank");
    static constexpr float kCrankSpeed = 0.8f;
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void End() override;

    bool startedCranking = false;
    float timer = 0.0f;
};

/// The boy pays his rope out to the old man and walks backwards to pull him up.
class zPlayerAIActionJoryDropRope final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Jory_DropRope");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { grabbed = false; }
    eTaskState Update(float dt) override;
    void End() override;

    bool grabbed = false;
};

/// The old man lowers his cane from a ledge and hoists the boy once he holds it.
class zPlayerAIActionOsricLowerCane final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Osric_LowerCane");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { grabbed = false; }
    eTaskState Update(float dt) override;
    void End() override;

    bool grabbed = false;
};

/// A human fakes a fight with the dog until the fight action ends.
class zPlayerAIActionFakeFightDog final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_FakeFightDog");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { started = false; }
    eTaskState Update(float dt) override;

    bool started = false;
};

/// The bird bends over as a springboard for as long as the action runs.
class zPlayerAIActionQuibSpringboard final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Quib_Springboard");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float) override { return eTaskState_Running; }
    void Cleanup() override;
};

/// The dog digs at the sniff area's real spot until nothing real is left buried.
class zPlayerAIActionBoskDig final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_Bosk_Dig");
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;

    zSniff* theDig = nullptr;
    bool pressButton = true;
};

/// A human swings along a chain of vines and jumps off its last one.
class zPlayerAIActionGetOutOfVineSwing final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_PlayerAI_GetOutOfVineSwing");
    /// The vine's anchor must lie this far ahead before the jump.
    static constexpr float kJumpOffDistance = 0.8f;
    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override { jumpPressed = false; }
    eTaskState Update(float dt) override;

    bool jumpPressed = false;
};
