/*
 * Checks the collision filter at two levels: first the packed filter info and the pair decisions
 * through direct calls, then the effect of those decisions on bodies in a stepped world. The
 * restricted layer table comes from SmallTable, and code that builds a world hands the filter over
 * and drops its own reference. Spheres start overlapped with gravity off, so the second one moving
 * towards +x shows that a contact was solved.
 */
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsFilter.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "PhysicsTestSupport.h"

using namespace PhysicsKit;

class PhysicsFilterTest : public PhysicsTest {};

namespace {

// A small pair table: layer 1 (ground) touches 2 and 3; 2 touches itself; 3 touches nothing else;
// layer 0 touches everything.
PhysicsFilter* SmallTable() {
    // The caller receives the reference made by create and has to remove it, also after giving the
    // filter to a world.
    PhysicsFilter* filter = PhysicsFilter::create();
    // Bit n stands for layer n. With bit 0 clear in both masks, layer 0 keeps the pairs a new
    // filter enables, while layers 1 to 31 lose every pair among themselves. The three enabling
    // calls have to follow, since this call would wipe them out.
    filter->disableCollisionsUsingBitfield(0xFFFFFFFEu, 0xFFFFFFFEu);
    filter->enableCollisionsBetween(1, 2);
    filter->enableCollisionsBetween(1, 3);
    filter->enableCollisionsBetween(2, 2);
    return filter;
}

// Two unit spheres 1.5 apart (overlapping by 0.5), without gravity; whether they push apart in one step.
bool SpheresTouch(uint32_t infoA, uint32_t infoB) {
    WorldInfo info;
    info.gravity = Vec3{};
    PhysicsWorld* world = PhysicsWorld::create(info);
    PhysicsFilter* filter = SmallTable();
    world->setFilter(filter);
    // The world holds the filter from here on, so dropping this reference leaves the filter alive
    // until the world lets go.
    filter->removeReference();
    PhysicsShape* sphere = PhysicsShape::createSphere(1.0f);
    BodyInfo body;
    body.shape = sphere;
    body.filterInfo = infoA;
    PhysicsBody* a = PhysicsBody::create(body);
    body.position = Vec3{1.5f, 0, 0};
    body.filterInfo = infoB;
    PhysicsBody* b = PhysicsBody::create(body);
    world->addBody(a);
    world->addBody(b);
    world->step(1.0f / 60.0f);
    // The radii add up to 2 and the centres start 1.5 apart along x, so a contact drives b towards
    // greater x. A filtered pair leaves it at exactly 1.5, which the strict comparison reads as no
    // touch.
    const bool touched = b->position().x > 1.5f;
    a->removeReference();
    b->removeReference();
    sphere->removeReference();
    world->removeReference();
    return touched;
}

} // namespace

TEST_F(PhysicsFilterTest, FilterInfoPacksLayerSubSystemIdsAndSystemGroup) {
    EXPECT_EQ(PhysicsFilter::calcFilterInfo(13), 13u);
    const uint32_t info = PhysicsFilter::calcFilterInfo(9, 0x1234, 3, 2);
    // The layer starts at bit 0, the sub-system id at bit 5, the id not to collide with at bit 10
    // and the group at bit 16. Here that gives 0x12340869.
    EXPECT_EQ(info, (0x1234u << 16) | (2u << 10) | (3u << 5) | 9u);
    EXPECT_EQ(PhysicsFilter::layerOf(info), 9);
    EXPECT_EQ(PhysicsFilter::systemGroupOf(info), 0x1234);
    EXPECT_EQ(PhysicsFilter::subSystemIdOf(info), 3);
    EXPECT_EQ(PhysicsFilter::subSystemDontCollideWithOf(info), 2);
}

TEST_F(PhysicsFilterTest, LayerPairsAreSymmetricAndANewFilterEnablesAll) {
    PhysicsFilter* all = PhysicsFilter::create();
    EXPECT_TRUE(all->isCollisionEnabled(5, 31));
    all->removeReference();
    PhysicsFilter* filter = SmallTable();
    struct Case {
        int a, b;
        bool enabled;
    } cases[] = {{1, 2, true}, {2, 1, true}, {1, 1, false}, {2, 2, true}, {3, 3, false}, {2, 3, false}, {0, 31, true}, {31, 0, true}, {31, 31, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(filter->isCollisionEnabled(static_cast<uint32_t>(c.a), static_cast<uint32_t>(c.b)), c.enabled) << c.a << "," << c.b;
    }
    filter->removeReference();
}

TEST_F(PhysicsFilterTest, MembersOfOneSystemGroupDecideBySubSystemIdsAlone) {
    PhysicsFilter* filter = SmallTable();
    const int group = filter->getNewSystemGroup();
    // Groups are handed out from 1. Infos made from a bare layer number have group 0, and two of
    // those are still decided by the layer table.
    EXPECT_EQ(group, 1);
    EXPECT_EQ(filter->getNewSystemGroup(), 2);
    // A ragdoll's upper arm (id 2, parent 1) and its body (id 1): never together, even on layers that touch.
    const uint32_t torso = PhysicsFilter::calcFilterInfo(2, group, 1, 0);
    const uint32_t arm = PhysicsFilter::calcFilterInfo(2, group, 2, 1);
    const uint32_t hand = PhysicsFilter::calcFilterInfo(3, group, 3, 2);
    // Only the arm names the other's id (1); the torso names 0. One side naming the other is
    // enough, whichever is passed first.
    EXPECT_FALSE(filter->isCollisionEnabled(torso, arm));
    EXPECT_FALSE(filter->isCollisionEnabled(arm, torso));
    // Hand and torso are not parent and child: they touch, although layer 3 does not touch layer 2.
    EXPECT_TRUE(filter->isCollisionEnabled(hand, torso));
    // In different groups the layers decide again.
    EXPECT_FALSE(filter->isCollisionEnabled(hand, PhysicsFilter::calcFilterInfo(2, 2, 1, 0)));
    filter->removeReference();
}

TEST_F(PhysicsFilterTest, OverlappingSpheresTouchAfterOneStepExactlyWhenTheirLayersPair) {
    struct Case {
        uint32_t a, b;
        bool touch;
    } cases[] = {{1, 2, true}, {2, 1, true}, {2, 2, true}, {1, 1, false}, {3, 3, false}, {2, 3, false}, {0, 3, true}, {31, 0, true}, {31, 2, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(SpheresTouch(c.a, c.b), c.touch) << c.a << "," << c.b;
    }
}

TEST_F(PhysicsFilterTest, ABodyIsRefilteredAfterItsFilterInfoChanges) {
    WorldInfo info;
    info.gravity = Vec3{};
    PhysicsWorld* world = PhysicsWorld::create(info);
    PhysicsFilter* filter = SmallTable();
    world->setFilter(filter);
    filter->removeReference();
    PhysicsShape* sphere = PhysicsShape::createSphere(1.0f);
    BodyInfo body;
    body.shape = sphere;
    body.filterInfo = 3;
    PhysicsBody* a = PhysicsBody::create(body);
    body.position = Vec3{1.5f, 0, 0};
    PhysicsBody* b = PhysicsBody::create(body);
    world->addBody(a);
    world->addBody(b);
    world->step(1.0f / 60.0f);
    // Both bodies are on layer 3, which does not pair with itself, so nothing acts on b and its
    // position can be compared exactly.
    EXPECT_EQ(b->position().x, 1.5f);
    b->setFilterInfo(1);
    // The two spheres already overlap, so the world is told to decide this pair again. Layers 1
    // and 3 do pair, and the next step pushes b away.
    world->updateCollisionFilter(b);
    world->step(1.0f / 60.0f);
    EXPECT_GT(b->position().x, 1.5f);
    a->removeReference();
    b->removeReference();
    sphere->removeReference();
    world->removeReference();
}
