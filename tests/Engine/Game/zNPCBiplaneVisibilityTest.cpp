// The enemy plane's line of sight: the world blocks it, a player never does, another NPC plane only
// for a plane whose template is a "Bot".
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zEnt.h"
#include "Engine/Game/zNPCBiplane.h"
#include "Engine/Game/zPlayer.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "TestSupport.h"

namespace {

using PhysicsKit::PhysicsBody;
using PhysicsKit::PhysicsShape;
using PhysicsKit::Vec3;

struct SightTestBody : zNPCEntity {
    xEntFrame place{};
    SightTestBody() { frame = &place; }
    ~SightTestBody() override { frame = nullptr; }
};

// A plane at the origin looking at a point 20 along +z, past a slab at z = 10 on a layer its ray
// meets: a simple object's, an NPC's or a player's.
class zNPCBiplaneVisibilityTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Physics::HavokStartup();
        plane_.npcEntity = &body_;
        slab_ = PhysicsShape::createBox(Vec3{5, 5, 0.5f}, 0.0f);
    }
    void TearDown() override {
        slab_->removeReference();
        plane_.npcEntity = nullptr;
        plane_.npcTemplate = nullptr;
        Physics::HavokShutdown();
        EngineTest::TearDown();
    }
    void AddSlab(xBase* owner, E_HAVOK_COLLIDE_FILTER_LAYER layer) {
        PhysicsKit::BodyInfo info;
        info.shape = slab_;
        info.position = Vec3{0, 0, 10};
        info.motionType = PhysicsKit::MotionType::Fixed;
        info.filterInfo = static_cast<uint32_t>(layer);
        PhysicsBody* body = PhysicsBody::create(info);
        if (owner) body->setUserData(reinterpret_cast<uintptr_t>(owner));
        xHavok_GetWorld()->addBody(body);
        body->removeReference();
    }
    void MakeBot() {
        kind_.UserData = kBiplaneBotUserData;
        template_.templateAsset = &kind_;
        plane_.npcTemplate = &template_;
    }

    SightTestBody body_;
    zNPCBiplane plane_;
    zNPCTemplateAsset kind_;
    zNPCTemplate template_;
    PhysicsShape* slab_ = nullptr;
    const xVec3 target_{0.0f, 0.0f, 20.0f};
};

TEST_F(zNPCBiplaneVisibilityTest, OpenSkyIsVisibleAndTheWorldBlocks) {
    EXPECT_TRUE(plane_.IsPositionVisible(target_));
    AddSlab(nullptr, eDynamicSimpleObjLayer);
    EXPECT_FALSE(plane_.IsPositionVisible(target_));
    MakeBot();
    EXPECT_FALSE(plane_.IsPositionVisible(target_));
}

TEST_F(zNPCBiplaneVisibilityTest, APlayerInTheWayNeverBlocks) {
    zPlayer player;
    AddSlab(&player, ePlayerLayer);
    EXPECT_TRUE(plane_.IsPositionVisible(target_));
}

TEST_F(zNPCBiplaneVisibilityTest, AnotherNPCPlaneBlocksAllButABot) {
    zNPCEntity other;
    AddSlab(&other, eNPCLayer);
    EXPECT_FALSE(plane_.IsPositionVisible(target_));
    MakeBot();
    EXPECT_TRUE(plane_.IsPositionVisible(target_));
}

} // namespace
