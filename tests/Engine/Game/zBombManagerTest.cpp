// Bombs: queued, turned into damages on what overlaps them after the physics step, delivered before
// the next one.
#include "Engine/Game/zBombManager.h"

#include "Engine/Game/zPlayer.h"
#include "Engine/Schema/WmlTypeID.h"
#include "zCombatTestSupport.h"

#include <cmath>
#include <limits>
#include <string>

namespace {

// Heard events carry hashed ids, so the name is hashed at compile time to be compared with
// CombatHeard::event.
constexpr unsigned int kBombHitEvent = Util::WmlTypeID("Hit");
// Added to the base flags of an entity target, it moves that target from the object damage of 3 to
// the NPC damage of 5 in the tests below.
constexpr uint16_t kNPCFlag = 0x100;

// Allows an error of 1e-5 on each axis separately. A NaN on either side fails its comparison, so
// it never passes as near.
bool Near(const xVec3& a, const xVec3& b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
}

// A target that answers its first hit with a bomb of its own, queued while damages are delivered.
void BombBack(xBase*, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // Read before this event is recorded: afterwards the list is no longer empty and the answering
    // bomb would never be queued. Later hits find the list filled and queue nothing, so the
    // exchange ends after one answer.
    const bool first = CombatTarget::Heard().empty();
    CombatTarget::Record(nullptr, to, event, params);
    // With radius 1 around x = 10 this reaches the second target of the test that uses it, and not
    // the one at the origin that queued it.
    if (first) sphere_damage(nullptr, {10.0f, 0.0f, 0.0f}, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, eHitSourceEXPLOSION, zHT_GENERAL, 0, nullptr);
}

/// A player that notes the damage it takes.
class BombTestPlayer : public zPlayer {
public:
    // A player's damage arrives through this override and not as a hit event, so it is read from
    // taken and not from CombatTarget::Heard.
    bool Damage(const zCombatDamageInfo& info) override {
        taken.push_back(info.damage);
        return true;
    }
    bool IsDead() override { return false; }
    std::vector<float> taken;
};

// gBombManager is global and its queues outlive a test, so both ends of each test empty them. A
// bomb left over would otherwise change the counts of the next test.
class BombManagerTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        gBombManager.SceneInit();
    }
    void TearDown() override {
        gBombManager.SceneInit();
        CombatTest::TearDown();
    }
    /// The frame's two bomb steps around a physics step that moves nothing.
    static void Frame() {
        // Last frame's damages go out first, then the queued bombs become new damages. One bomb
        // therefore needs two calls of Frame: the first resolves it, the second delivers it. In
        // the opposite order a single frame would do both.
        gBombManager.UpdateInUpdate();
        gBombManager.UpdateInHavok();
    }
    // Gives 7 to players, 3 to objects and 5 to NPCs, with a push of 5 away from the bomb and 3
    // upward. The three damages differ, so a target treated as the wrong kind shows in its amount.
    static void Bomb(xEnt* from, xVec3 at, float radius, const xVec3* normal = nullptr) {
        sphere_damage(from, at, radius, 7.0f, 3.0f, 5.0f, 5.0f, 3.0f, eHitSourceEXPLOSION, zHT_GENERAL, 1, normal);
    }
    /// The hits (with their parameters) a target heard.
    static std::vector<CombatHeard> HitsOf(const xBase* target) {
        // The hits are copied out, and other events or other targets' hits are left behind. A
        // target that was not hurt gives an empty list.
        std::vector<CombatHeard> hits;
        for (const CombatHeard& h : CombatTarget::Heard())
            if (h.to == target && h.event == kBombHitEvent) hits.push_back(h);
        return hits;
    }
};

TEST_F(BombManagerTest, ABombQueuedInOneFrameDamagesInTheNextWithFlatDamageAndKnockback) {
    CombatTarget* centre = Target({0.0f, 0.0f, 0.0f}, true);
    CombatTarget* side = Target({2.0f, 0.0f, 0.0f}, true);
    // Its full distance is the root of 1 + 6.25, about 2.69, so it is still inside the radius of
    // 3.
    CombatTarget* corner = Target({0.0f, 1.0f, -2.5f}, true);
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 3.0f);
    EXPECT_EQ(gBombManager.PendingCount(), 1);

    Frame(); // frame N: nothing to deliver yet; after the physics step the bomb becomes damages
    EXPECT_TRUE(CombatTarget::Heard().empty());
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    EXPECT_EQ(gBombManager.PendingDamageCount(), 3);

    Frame(); // frame N+1: delivered
    EXPECT_EQ(gBombManager.PendingDamageCount(), 0);
    struct Expect {
        const CombatTarget* target;
        xVec3 knockback;
    };
    // The push is the flat direction from the bomb brought to length 5, plus 3 upward. For the
    // corner, (0, 1, -2.5) loses its height and becomes (0, 0, -5), however far away it stands.
    const Expect expects[] = {
        {centre, {0.0f, 3.0f, 0.0f}}, // at the exact centre: only the upward push
        {side, {5.0f, 3.0f, 0.0f}},
        {corner, {0.0f, 3.0f, -5.0f}}, // the height does not count toward the push away
    };
    for (const Expect& e : expects) {
        const auto hits = HitsOf(e.target);
        // Asserted, not just expected, because hits[0] is read next.
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].damage, 3.0f) << "flat: an object takes obj_damage wherever it stands";
        EXPECT_EQ(hits[0].source, static_cast<uint32_t>(eHitSourceEXPLOSION));
        EXPECT_TRUE(Near(hits[0].knockback, e.knockback)) << hits[0].knockback.x << " " << hits[0].knockback.y << " " << hits[0].knockback.z;
    }
}

TEST_F(BombManagerTest, PlayersNPCsAndObjectsTakeTheirOwnDamageOnceAndTheSourceNone) {
    BombTestPlayer player;
    player.id = 0x9A;
    // Target sets up its own entities, but this player is built by hand and needs its flags, frame
    // and body given here.
    player.baseFlags = kBaseEnabled | kBaseIsEntity;
    xEntFrame playerFrame{};
    playerFrame.mat.pos = {1.0f, 0.0f, 0.0f};
    player.frame = &playerFrame;
    Body(&player, {1.0f, 0.0f, 0.0f});
    CombatTarget* npc = Target({-1.0f, 0.0f, 0.0f}, true);
    npc->baseFlags |= kNPCFlag;
    CombatTarget* crate = Target({0.0f, 0.0f, 1.0f}, true);
    // The bomb overlaps both bodies, yet the crate must be hurt once.
    Body(crate, {0.0f, 0.3f, 1.0f}); // a second body of the crate
    // One unit away and well inside the radius, so being the bomb's source is all that spares it.
    CombatTarget* source = Target({0.0f, 0.0f, -1.0f}, true);
    CombatTarget* prop = Target({0.0f, 0.0f, 0.5f}); // no entity flag: never collected
    CombatTarget* far = Target({0.0f, 0.0f, 5.0f}, true);

    Bomb(source, {0.0f, 0.0f, 0.0f}, 2.0f);
    Frame();
    Frame();
    EXPECT_EQ(player.taken, std::vector<float>{7.0f});
    ASSERT_EQ(HitsOf(npc).size(), 1u);
    EXPECT_EQ(HitsOf(npc)[0].damage, 5.0f);
    ASSERT_EQ(HitsOf(crate).size(), 1u);
    EXPECT_EQ(HitsOf(crate)[0].damage, 3.0f);
    EXPECT_TRUE(HitsOf(source).empty());
    EXPECT_TRUE(HitsOf(prop).empty());
    EXPECT_TRUE(HitsOf(far).empty());
    // playerFrame is declared after the player and destroyed before it, so the pointer is cleared
    // before it would dangle.
    player.frame = nullptr;
}

TEST_F(BombManagerTest, WithANormalOnlyWhatLiesOnOrInFrontOfThePlaneIsHurt) {
    CombatTarget* front = Target({0.0f, 1.0f, 0.0f}, true);
    // Its offset from the bomb is at right angles to the normal, so their dot product is 0, which
    // still counts as hurt; the target behind gives -1.
    CombatTarget* on = Target({1.0f, 0.0f, 0.0f}, true);
    CombatTarget* behind = Target({0.0f, -1.0f, 0.0f}, true);
    xVec3 up{0.0f, 1.0f, 0.0f};
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 2.0f, &up);
    up = {0.0f, -1.0f, 0.0f}; // the bomb keeps its own copy
    EXPECT_EQ(gBombManager.Pending(0).optNormalToChk->y, 1.0f);
    Frame();
    Frame();
    EXPECT_EQ(HitsOf(front).size(), 1u);
    EXPECT_EQ(HitsOf(on).size(), 1u);
    EXPECT_TRUE(HitsOf(behind).empty());
}

TEST_F(BombManagerTest, TheQueuesHoldSixteenBombsAndOneHundredTwentyEightDamagesSixtyFourEntitiesABomb) {
    // The targets stand from x = 0 to 0.69, all within radius 2, so each bomb overlaps more than
    // the 64 entities it may take.
    for (int i = 0; i < 70; ++i) Target({0.01f * static_cast<float>(i), 0.0f, 0.0f}, true);
    for (int i = 0; i < 17; ++i) Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 2.0f);
    EXPECT_EQ(gBombManager.PendingCount(), 16);
    gBombManager.UpdateInHavok();
    EXPECT_EQ(gBombManager.PendingDamageCount(), 128) << "64 of the first bomb, 64 of the second, the rest dropped";
    gBombManager.UpdateInUpdate();
    int hits = 0;
    for (const CombatHeard& h : CombatTarget::Heard()) hits += h.event == kBombHitEvent;
    EXPECT_EQ(hits, 128);

    // A scene start or reset drops both queues.
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 2.0f);
    // This turns the first bomb into damages, and the next one stays queued, so both queues hold
    // something when SceneInit runs.
    gBombManager.UpdateInHavok();
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 2.0f);
    gBombManager.SceneInit();
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    EXPECT_EQ(gBombManager.PendingDamageCount(), 0);
}

TEST_F(BombManagerTest, ABombQueuedWhileDamagesAreDeliveredIsResolvedInTheSameFrame) {
    CombatTarget* first = Target({0.0f, 0.0f, 0.0f}, true);
    first->eventFunc = BombBack;
    CombatTarget* second = Target({10.0f, 0.0f, 0.0f}, true);
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f);
    // The steps are called singly to look between them: resolve the first bomb, deliver it, which
    // queues the second, then resolve that one without another delivery in between.
    gBombManager.UpdateInHavok();
    gBombManager.UpdateInUpdate();
    EXPECT_EQ(gBombManager.PendingCount(), 1);
    gBombManager.UpdateInHavok();
    EXPECT_EQ(gBombManager.PendingDamageCount(), 1);
    gBombManager.UpdateInUpdate();
    EXPECT_EQ(HitsOf(second).size(), 1u);
}

TEST_F(BombManagerTest, ASphereOutOfAllRangeFindsNothing) {
    Target({0.0f, 0.0f, 0.0f}, true);
    // The target sits at the origin, where an ordinary sphere would find it. The infinite, NaN and
    // negative values must yield no damage, and their bombs must still leave the queue.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, inf);
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, nan);
    Bomb(nullptr, {nan, 0.0f, 0.0f}, 1.0f);
    Bomb(nullptr, {0.0f, -inf, 0.0f}, 1.0f);
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, -1.0f);
    gBombManager.UpdateInHavok();
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    EXPECT_EQ(gBombManager.PendingDamageCount(), 0);
}

TEST_F(BombManagerTest, EachQueuedBombIsTraced) {
    CombatTarget* from = Target({0.0f, 0.0f, 0.0f}, true);
    // An id wider than 32 bits shows that the trace prints all sixteen hex digits.
    from->id = 0x0000000200000D50;
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint64_t>(Host::Trace::Bomb));
    Bomb(from, {1.5f, -2.0f, 0.25f}, 3.0f);
    Bomb(nullptr, {0.0f, 0.0f, 0.0f}, 0.5f);
    // Switched off before the check, so the setting does not carry over into later tests.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "bomb 0x0000000200000D50 (1.5,-2,0.25) radius=3\n"
              "bomb 0x0000000000000000 (0,0,0) radius=0.5\n");
}

} // namespace
