#pragma once
// A game-level player standing at the origin facing +z on level ground after its reset, with a
// motion frame, a model whose first layer plays a state of chosen user flags, a person's pad, the
// first viewport's camera looking along +z, and a surface under its feet. The party's shared values
// are put back after each test.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zViewport.h"
#include "Engine/Schema/LogicRecords.h"
#include "Source/Engine/World/xOGModel.h"
#include "TestSupport.h"
#include "zCommonPlayerTestSupport.h"

class TestVYRNPlayer : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
};

/// The game-level player's rig on the fixture `Base` (a scene's, for devices made from their records).
template <typename Base = EngineTest>
class VYRNPlayerTestOn : public PlayerRigTest<TestVYRNPlayer, Base> {
protected:
    using Rig = PlayerRigTest<TestVYRNPlayer, Base>;
    using Rig::frame_;
    using Rig::human_;
    using Rig::p_;
    void SetUp() override {
        saved_ = {zVYRNPlayer::waterSwitch, zVYRNPlayer::friendlyFire, zVYRNPlayer::respawnHeight, zVYRNPlayer::MAXplayerHP,
                  zVYRNPlayer::playerHP};
        Rig::SetUp();
        p_.flags |= kEntVisible;
        p_.Reset();
        Ground(1.0f, false);
    }
    void TearDown() override {
        zVYRNPlayer::waterSwitch = saved_.waterSwitch;
        zVYRNPlayer::friendlyFire = saved_.friendlyFire;
        zVYRNPlayer::respawnHeight = saved_.respawnHeight;
        zVYRNPlayer::MAXplayerHP = saved_.maximum;
        zVYRNPlayer::playerHP = saved_.current;
        Rig::TearDown();
    }
    /// Level ground of that friction under the feet, standable.
    void Ground(float friction, bool sticky) {
        surface_.Friction = friction;
        surface_.Sticky = sticky ? 1 : 0;
        p_.pSurface = reinterpret_cast<const SurfaceGamePlay*>(&surface_);
        p_.zPlayerFlags |= kPlayerFlagGroundSupport | kPlayerFlagWalkable | kPlayerFlagFloorReady;
        p_.floor_normal = {0.0f, 1.0f, 0.0f};
    }
    /// One frame with the stick at (x, y): the control step, then the movement step.
    void Frame(float x, float y, float dt = 1.0f / 60.0f) {
        frame_.oldvel = frame_.vel;
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        p_.maxSpeed = 0.0f;
        human_.analog[0] = {x, y};
        p_.AbsControl(x, y, dt);
        p_.HandleMovement(nullptr, dt, &frame_);
    }
    float Speed() const { return frame_.vel.length(); }

    struct Shared {
        bool waterSwitch, friendlyFire;
        float respawnHeight, maximum, current;
    };
    Zozu::SurfaceGamePlay surface_{};
    Shared saved_{};
};

using VYRNPlayerTest = VYRNPlayerTestOn<>;
