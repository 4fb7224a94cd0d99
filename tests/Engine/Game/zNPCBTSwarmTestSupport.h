#pragma once
// A swarm for the swarm actions: member bodies the test places, and a steering that records the
// controls it is handed and how often it steers.

#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCSteeringControl.h"
#include "Engine/Schema/NPCAsset.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"

namespace SwarmActionTest {

constexpr int kSwarmTestMembers = 32;

/// The swarm's side of the actions: its member count and bodies.
class Swarm : public zNPCBase {
public:
    int GetNumberOfChildren() override { return count; }
    zNPCEntity* GetChild(int i) const override { return i >= 0 && i < count ? members[i] : nullptr; }

    int count = 0;
    zNPCEntity* members[kSwarmTestMembers] = {};
};

class RecordingSteering : public zNPCSteering {
public:
    void SetControls(zNPCSteeringControl** c, int count) override {
        controls = c;
        n = count;
    }
    void RemoveControls(zNPCSteeringControl** c, int) override {
        if (controls == c) controls = nullptr, n = 0;
    }
    void ApplySteering(float) override { ++applied; }
    void SnapTurnSpring() override {}
    const zWallNetPositionXZ* GetWallNetPosition() const override { return nullptr; }
    float GetCurTurnRate() const override { return 0.0f; }
    const xVec3* GetSupportVel() const override { return nullptr; }
    void PreUpdate(float) override {}
    void PostUpdate(float) override {}

    zNPCSteeringControl** controls = nullptr;
    int n = 0;
    int applied = 0;
};

class SwarmFixture : public NPCChooseTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        placed_ = Zeroed<Zozu::NPCAsset>();
        swarm_.npcAsset = &placed_;
        swarm_.npcSteering = &steering_;
        builder_.npcBase = &swarm_;
        // The actions draw many numbers: a seeded generator, not the unseeded one's zeros.
        SwarmTest::Seed(76);
    }
    void TearDown() override {
        for (zNPCEntity& body : bodies_) body.frame = nullptr;
        swarm_.npcSteering = nullptr;
        swarm_.npcAsset = nullptr;
        Fixture::TearDown();
    }
    /// n members facing +z, each of horizontal radius 0.5 (an upright 0.5 × 1 × 0.5 bound), moving
    /// at 1 unit per second so that none counts as stalled.
    void Members(int n, std::initializer_list<xVec3> at = {}) {
        swarm_.count = n;
        auto p = at.begin();
        for (int i = 0; i < n; ++i) {
            xEntFrame& f = frames_[i];
            f = {};
            f.mat = g_I3;
            f.mat.right = g_X3;
            f.mat.up = g_Y3;
            f.mat.at = g_Z3;
            f.mat.pos = p != at.end() ? *p++ : xVec3{0, 0, 0};
            f.vel = {1, 0, 0};
            bodies_[i].frame = &f;
            bodies_[i].npcBound.extent = {0.5f, 1.0f, 0.5f};
            swarm_.members[i] = &bodies_[i];
        }
    }
    xVec3& Pos(int i) { return frames_[i].mat.pos; }

    Swarm swarm_;
    RecordingSteering steering_;
    Zozu::NPCAsset placed_;
    zNPCEntity bodies_[kSwarmTestMembers];
    xEntFrame frames_[kSwarmTestMembers]{};
};

} // namespace SwarmActionTest
