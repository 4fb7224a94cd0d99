#pragma once
// An enemy plane flying along +z from the origin with its flight steering, its family's builders on
// a tree client that holds the target variable, a physics world for its lines of sight, and the
// move points and players of the NPC leaf tests.

#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zNPCBTBuilders.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zNPCBiplaneActiveArray.h"
#include "Engine/Game/zNPCBiplaneSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "tests/Engine/Game/zNPCBTChooseTestSupport.h"

#include <vector>

namespace BiplaneBTTest {

/// An enemy plane of the test: entity, frame and steering, listed active or not.
struct Plane {
    Plane() {
        frame.mat = g_I3;
        frame.mat.right = g_X3;
        frame.mat.up = g_Y3;
        frame.mat.at = g_Z3;
        entity.frame = &frame;
        entity.baseFlags = kBaseIsEntity | kBaseEnabled;
        npc.npcEntity = &entity;
        npc.npcSteering = &steering;
        npc.npcAsset = reinterpret_cast<Zozu::NPCAsset*>(&record);
        steering.owner = &npc;
    }
    void Place(xVec3 at) { frame.mat.pos = at; }

    Zozu::VYRNBiplane record{};
    zNPCBiplane npc;
    zNPCEntity entity;
    xEntFrame frame{};
    zNPCBiplaneSteering steering;
};

class PlaneFixture : public NPCChooseTest::Fixture {
protected:
    void SetUp() override {
        NPCChooseTest::Fixture::SetUp();
        Physics::HavokStartup();
        actions_.client = &client_;
        actions_.npcBase = &plane_.npc;
        conditions_.client = &client_;
        conditions_.npcBase = &plane_.npc;
    }
    void TearDown() override {
        for (PhysicsKit::PhysicsBody* b : bodies_) b->removeReference();
        // The physics shut-down visits the listed players; a test's own players are gone by now.
        globals.players = {};
        while (zNPCBiplaneActiveArray::GetCount() > 0) zNPCBiplaneActiveArray::RemoveElement(zNPCBiplaneActiveArray::GetElement(0));
        Physics::HavokShutdown();
        NPCChooseTest::Fixture::TearDown();
    }
    /// Move points (when any), then the NPC variables and the plane's target variable.
    void StartPlane(const std::vector<NPCChooseTest::MovePointRecord>& points = {}) {
        Start(points);
        ASSERT_NE(Board().AddVariable<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, nullptr), nullptr);
    }
    /// A fixed box of half extents `half` at `at`, owned by `owner` (null: no game object).
    void Wall(xVec3 at, xVec3 half, xBase* owner = nullptr) {
        PhysicsKit::PhysicsShape* box = PhysicsKit::PhysicsShape::createBox(PhysicsKit::Vec3{half.x, half.y, half.z});
        PhysicsKit::BodyInfo info;
        info.shape = box;
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.position = PhysicsKit::Vec3{at.x, at.y, at.z};
        PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
        box->removeReference();
        if (owner) body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        bodies_.push_back(body);
    }
    zBTAction* BuildAction(const char* name, const void* record = nullptr) {
        return actions_.Build(static_cast<int>(Zozu::WmlTypeID(name)), static_cast<const Zozu::ActionBase*>(record));
    }
    zBTCondition* BuildCondition(const char* name, const void* record = nullptr) {
        return conditions_.Build(static_cast<int>(Zozu::WmlTypeID(name)), static_cast<const Zozu::ConditionBase*>(record));
    }
    xBase* Target() { return Read<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET); }

    Plane plane_;
    zNPCBiplaneBTActionBuilder actions_;
    zNPCBiplaneBTConditionBuilder conditions_;
    std::vector<PhysicsKit::PhysicsBody*> bodies_;
};

} // namespace BiplaneBTTest
