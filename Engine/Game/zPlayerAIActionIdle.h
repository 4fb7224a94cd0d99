#pragma once
// The companion stands idle, stepping out of a person's way for a moment when that person pushes a
// block or walks into it, and keeping clear of the people while enemies are about.

#include "Engine/Game/zPlayerAIAction.h"
#include "Engine/Game/zPlayerCharacterProxyCollisionListener.h"
#include "Engine/Schema/WmlTypeID.h"

class zPlayerAIActionIdle;

enum eAwayDirs : int32_t { eAwayDir_Left = 0, eAwayDir_Right = 1, eAwayDir_Forward = 2, eAwayDir_Count = 3 };

/// Hears the companion's proxy touch the bodies of people's characters.
class IdlePlayerCollisionListener final : public zPlayerCharacterProxyCollisionListener {
public:
    IdlePlayerCollisionListener(zPlayerAIActionIdle* action, zCommonPlayer* owner) : idleAction(action), player(owner) {}
    void contactPointAddedCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint& point) override;
    void contactPointRemovedCallback(PhysicsKit::PhysicsCharacterProxy* proxy, const PhysicsKit::CdPoint& point) override;

    zPlayerAIActionIdle* idleAction;
    zCommonPlayer* player;

private:
    ~IdlePlayerCollisionListener() override = default;
    void Note(const PhysicsKit::CdPoint& point, bool touching);
};

class zPlayerAIActionIdle final : public zPlayerAIAction {
public:
    static constexpr uint32_t kTypeID = Zozu::WmlTypeID("Action_Idle");
    /// How long one step out of the way lasts.
    static constexpr float kGetAwayTime = 0.3f;
    /// The length of the step tested, and the depth below its end where floor must be.
    static constexpr float kStepLength = 2.0f;

    uint32_t GetTypeID() const override { return kTypeID; }
    void Begin() override;
    eTaskState Update(float dt) override;
    void Cleanup() override;

    /// Steps away from every person in the way, or turns back toward the person after a step.
    void GetOutOfPlayersWay(float dt);
    /// Whether a step along `dir` is free and ends above floor.
    bool TestRay(const xVec3& dir) const;

    float getAwayTimer = -1.0f;
    xVec3 awayDir{0.0f, 0.0f, 0.0f};
    IdlePlayerCollisionListener* collListener = nullptr;
    eAwayDirs prevDirs[4] = {};
    bool playerHasCollided[4] = {};

private:
    bool InTheWay(zPlayer* other) const;
};
