// The combat system's frame list, the questions about a hit, and damage delivery by kind.
#include "Engine/Game/zCombatSystem.h"

#include "Engine/Game/zBombManager.h"
#include "Engine/Game/zExplosiveObject.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zNPCVYRNGeneric.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/WmlTypeID.h"
#include "SceneObjectTestSupport.h"
#include "zCombatTestSupport.h"

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks how the combat system gathers entities for a frame, answers questions about a hit and
// delivers damage. zCombatDamage is the centre: by the target's type it calls an NPC, blows up an
// explosive object or sends events, which the tests catch in recording NPCs and in the shared list
// of CombatTarget::Heard. Explosions also pass through the bomb manager, which queues them until
// the physics step. The frame list, the bomb queue and the heard list outlive a single test, so
// the fixtures clear them.
constexpr unsigned int kHitEvent = Util::WmlTypeID("Hit");

/// An NPC, made as the kind of `Made`, that records what it is told.
template <class Made>
class RecordingNPCAs : public Made {
public:
    // Null unless a test sets it. The frame update reaches an NPC's combat component through this
    // call, while a player's is found in its own field.
    zCombat* GetCombat() override { return combat; }
    // Notes the call without passing it to the base class, so no health or state changes and the
    // tests see just what was delivered. The victim stays null here because the NPC itself is the
    // one hit.
    void GiveNPCDamage(xEnt* entity, const zCombatDamageInfo& info) override { taken.push_back({entity, nullptr, info.damage}); }
    void NPCGivesDamage(xEnt* entity, xEnt* victim, const zCombatDamageInfo& info) override { dealt.push_back({entity, victim, info.damage}); }
    struct Note {
        const xEnt* entity;
        const xEnt* victim;
        float damage;
    };
    std::vector<Note> taken, dealt;
    zCombat* combat = nullptr;
};
using RecordingNPC = RecordingNPCAs<zNPCBase>;

zCombatDamageInfo Damage(xBase* from, float damage, eHitSource source, xVec3 knockback = {0.0f, 0.0f, 0.0f}) {
    zCombatDamageInfo info;
    info.from = from;
    info.damage = damage;
    info.source = source;
    info.knockback = knockback;
    return info;
}

} // namespace

// Adds an empty bomb queue and an open scene to the combat fixture. On the way out the frame list
// is emptied too, since tests put local entities on it and the next test would otherwise start
// with pointers to destroyed objects.
class CombatSystemTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        gBombManager.SceneInit();
        zSceneOpen(0x54455354);
    }
    void TearDown() override {
        globals.sceneCur = nullptr;
        gBombManager.SceneInit();
        zCombatSystemFrameStart();
        CombatTest::TearDown();
    }
};

// Explosive objects made from their records, as a level's are, each with a properties record that
// gives its chain reach and damage; they hear their events through the recorder.
class CombatExplosiveTest : public SceneObjectTest {
protected:
    struct Placed {
        xVec3 at;
        float radius;
        // A fractional default on purpose of the bomb check: 2.75 here is queued as 2.0 for
        // player, object and NPC alike.
        float damage = 2.75f;
    };
    void SetUp() override {
        SceneObjectTest::SetUp();
        xMemInitAllocList(); // the entities' movement frames come from it
        Physics::HavokStartup();
        gBombManager.SceneInit();
        // This fixture does not derive from CombatTest, so it has to empty the shared list of
        // heard events itself.
        CombatTarget::Heard().clear();
        attacker_.id = 0xA77AC4E5;
        attacker_.baseFlags = kBaseEnabled | kBaseIsEntity;
    }
    void TearDown() override {
        gBombManager.SceneInit();
        zCombatSystemFrameStart();
        // The scene's objects go before the physics they were made under is shut down.
        LeaveScene();
        Physics::HavokShutdown();
        SceneObjectTest::TearDown();
    }
    /// Loads one explosive object per placement into a new scene; answered in the placements' order.
    std::vector<zExplosiveObject*> Explosives(const std::vector<Placed>& placed) {
        // Object i gets id kFirst + i and its properties kProps + i. The two ranges lie 16 apart,
        // so 16 placements (0xE1 to 0xF0) fit before an object's id would equal the first
        // properties id.
        std::ostringstream d;
        d << "domain logic\nparcel P\n";
        for (size_t i = 0; i < placed.size(); ++i) {
            const Placed& p = placed[i];
            // The properties: no hit or touch reach, no effects, the chain reach and damage.
            d << "blob " << kProps + i << " ExplosiveProperties\n  u64 0\n  f32 0 0\n  u64 0\n  f32 " << p.radius << " " << p.damage
              << "\n  u64 0\n  f32 0 0 0 0\n  u32 0 0\n";
            // A visible object without a model at its place, naming its properties.
            d << Describe({kFirst + i, "ExplosiveObject", 1,
                           "u8 1 0 0 0 0 0\n  pad 2\n  u64 0\n  f32 0 0 0\n  f32 " + std::to_string(p.at.x) + " " + std::to_string(p.at.y) + " " +
                               std::to_string(p.at.z) +
                               "\n  f32 1 1 1\n  pad 12\n  pad 64\n  u64 0\n  pad 84\n  pad 12\n  u64 0\n  f32 1.0\n  u32 0\n  u8 0 0 0 0",
                           "pad 4\n  u64 " + std::to_string(kProps + i), {}, ""});
        }
        std::vector<zExplosiveObject*> made;
        if (!LoadScene(d.str())) return made;
        for (size_t i = 0; i < placed.size(); ++i) {
            zExplosiveObject* e = Find<zExplosiveObject>(kFirst + i);
            // The type is checked before the object is written to. The empty answer makes the
            // caller's size assertion end the test, so no test runs on a partial set.
            if (!xBaseIsA(e, zExplosiveObject::kTypeIndex)) {
                ADD_FAILURE() << "explosive " << i << " was not made";
                return {};
            }
            // Replaces the object's own handler, so an event is noted and not acted on. What the
            // tests see change in an object therefore comes from the damage code itself.
            e->eventFunc = CombatTarget::Record;
            made.push_back(e);
        }
        return made;
    }
    static int HeardBy(const xBase* target, unsigned int event) {
        int n = 0;
        // Adds the comparison's result as 0 or 1, counting the events of one kind sent to one
        // target.
        for (const CombatHeard& h : CombatTarget::Heard()) n += h.to == target && h.event == event;
        return n;
    }

    static constexpr uint64_t kFirst = 0xE1, kProps = 0xF1;
    xEnt attacker_;
};

TEST_F(CombatSystemTest, AFrameListsAtMostNinetySixEntitiesThatPlayAState) {
    zCombatSystemInit();
    EXPECT_EQ(globals.boundUpdateTime, 0u);
    // Four more than the list takes, so the surplus is seen to be dropped without disturbing the
    // 96 already listed.
    std::vector<std::unique_ptr<xEnt>> many(100);
    for (auto& e : many) {
        e = std::make_unique<xEnt>();
        e->ogModel = &model_;
    }
    xEnt still;
    World::xOGModel idle;
    still.ogModel = &idle; // no animation player
    zCombatSystemUpdateEntity(&still, 0.0f);
    EXPECT_EQ(zCombatSystemListed(), 0);
    for (auto& e : many) zCombatSystemUpdateEntity(e.get(), 1.0f / 60.0f);
    EXPECT_EQ(zCombatSystemListed(), 96);
    // The counter rises by one for an update with entities listed. The second update, after the
    // list was emptied, leaves it at 1.
    zCombatSystemUpdate(1.0f / 60.0f);
    EXPECT_EQ(globals.boundUpdateTime, 1u);
    zCombatSystemFrameStart();
    EXPECT_EQ(zCombatSystemListed(), 0);
    zCombatSystemUpdate(1.0f / 60.0f);
    EXPECT_EQ(globals.boundUpdateTime, 1u);
    // The models belong to the fixture and to this function, not to the entities. The idle model
    // is declared after its entity and so destroyed first, which would leave that entity with a
    // dangling pointer.
    for (auto& e : many) e->ogModel = nullptr;
    still.ogModel = nullptr;
}

TEST_F(CombatSystemTest, TheUpdateRunsThePlayersComponentAndTheNPCEntitysNPCs) {
    Table({Row("Swing", 0.0f, 1.0f)});
    zPlayer player;
    player.ogModel = &model_;
    player.combat = &combat_;
    zCombat npcCombat;
    RecordingNPC npc;
    npc.combat = &npcCombat;
    zNPCEntity entity;
    // The entity has no combat component of its own: the update goes from the entity to its owner
    // and asks that NPC for one.
    entity.owner = &npc;
    entity.ogModel = &model_;
    zCombatSystemFrameStart();
    zCombatSystemUpdateEntity(&player, 0.0f);
    zCombatSystemUpdateEntity(&entity, 0.0f);
    zCombatSystemUpdate(1.0f / 60.0f);
    // Listing an entity does not run its component. The animation state is picked up in
    // zCombatSystemUpdate, for the player and the NPC alike.
    EXPECT_EQ(combat_.animationState, &state_);
    EXPECT_EQ(RowIndex(), 0);
    EXPECT_EQ(npcCombat.animationState, &state_);
    player.ogModel = nullptr;
    player.combat = nullptr;
    entity.ogModel = nullptr;
}

TEST_F(CombatSystemTest, TheSideHitIsJudgedByTheVictimsAxesInTheHorizontalPlane) {
    xEnt victim;
    xEntFrame frame{};
    frame.mat.right = {1.0f, 0.0f, 0.0f};
    frame.mat.up = {0.0f, 1.0f, 0.0f};
    frame.mat.at = {0.0f, 0.0f, 1.0f};
    frame.mat.pos = {2.0f, 5.0f, 3.0f};
    victim.frame = &frame;
    struct Case {
        xVec3 attacker;
        zHitTarget side;
    };
    // Directions from attacker to victim: along its forward axis (from behind), against it, across.
    const Case cases[] = {
        {{2.0f, 0.0f, 0.0f}, zHT_BACK},           {{2.0f, 9.0f, 6.0f}, zHT_FRONT},
        {{2.0f, 5.0f, 3.0f}, zHT_FRONT},          {{2.0f, -7.0f, 3.000005f}, zHT_FRONT},
        {{1.0f, 5.0f, 3.0f}, zHT_RIGHT},          {{3.0f, 5.0f, 3.0f}, zHT_LEFT},
        {{1.0f, 5.0f, 2.0f}, zHT_BACK},           {{1.0f, 5.0f, 2.01f}, zHT_RIGHT},
        {{3.0f, 5.0f, 4.0f}, zHT_FRONT},          {{3.0f, 5.0f, 3.99f}, zHT_LEFT},
    };
    // The victim stands at x 2, z 3 and faces along z; height is ignored. An attacker at (1, 2)
    // gives the direction (1, 1), a tie between the axes, which goes to the forward axis and
    // answers the back. Moved to z 2.01 the direction is (1, 0.99), so the right axis wins. An
    // attacker on the same spot has no direction and counts as in front.
    for (const Case& c : cases) EXPECT_EQ(zCombatGetHitTarget(c.attacker, &victim), c.side) << c.attacker.x << " " << c.attacker.z;
    // With no victim, or a victim without a frame, there are no axes to judge by, so the answer is
    // the general one.
    EXPECT_EQ(zCombatGetHitTarget({0.0f, 0.0f, 0.0f}, nullptr), zHT_GENERAL);
    victim.frame = nullptr;
    EXPECT_EQ(zCombatGetHitTarget({0.0f, 0.0f, 0.0f}, &victim), zHT_GENERAL);
}

TEST_F(CombatSystemTest, EachSourceHasItsEventAndEveryOtherSendsHit) {
    struct Case {
        eHitSource source;
        unsigned int event;
    };
    // The plain, brawnox and power-up forms of an attack share one event. A spin's splash has none
    // of its own, unlike those of the hammer and the puck, and falls back to Hit.
    const Case cases[] = {
        {eHitSourceSPIN_ATTACK, 0xA6F1954E},   {eHitSourceSPIN_BRAWNOX_ATTACK, 0xA6F1954E},   {eHitSourceSPIN_POWERUP_ATTACK, 0xA6F1954E},
        {eHitSourceHAMMER_ATTACK, 0x8EF11AF2}, {eHitSourceHAMMER_BRAWNOX_ATTACK, 0x8EF11AF2}, {eHitSourceHAMMER_POWERUP_ATTACK, 0x8EF11AF2},
        {eHitSourcePUCK_ATTACK, 0xBE49B97D},   {eHitSourcePUCK_BRAWNOX_ATTACK, 0xBE49B97D},   {eHitSourcePUCK_POWERUP_ATTACK, 0xBE49B97D},
        {eHitSourceTURRET1, 0x5466E841},       {eHitSourceSPLASH_HAMMER, 0xB11B8E5E},         {eHitSourceSPLASH_PUCK, 0x5621F781},
        {eHitSourceSPLASH_SPIN, kHitEvent},    {eHitSourceGENERAL, kHitEvent},                {eHitSourceEXPLOSION, kHitEvent},
        {eHitSourcePLAYER, kHitEvent},
    };
    for (const Case& c : cases) EXPECT_EQ(zCombatGetEvent(c.source), c.event) << c.source;
}

TEST_F(CombatSystemTest, SourceCodesFindTheEventSourceByEVAndEveryEmptyCodeByTheFirst) {
    EXPECT_EQ(getSourceCCIdx(Util::WmlTypeID("EV")), 0);
    EXPECT_EQ(getSourceCCIdx(Util::WmlTypeID("")), 1);
    // A code that matches no entry gives -1, so the result must be checked before it is used as an
    // index.
    EXPECT_EQ(getSourceCCIdx(Util::WmlTypeID("HM")), -1);
}

TEST_F(CombatSystemTest, AnyOtherTargetIsSentTheSourcesEventAndHitWithTheDamagesParameters) {
    CombatTarget* prop = Target({0.0f, 0.0f, 0.0f});
    // The puck's event comes first and Hit second, both carrying the same parameters, so a target
    // can react to either one.
    zCombatDamage(prop, Damage(&attacker_, 2.0f, eHitSourcePUCK_ATTACK, {1.0f, 2.0f, 3.0f}));
    ASSERT_EQ(CombatTarget::Heard().size(), 2u);
    EXPECT_EQ(CombatTarget::Heard()[0].event, 0xBE49B97Du);
    EXPECT_EQ(CombatTarget::Heard()[1].event, kHitEvent);
    for (const CombatHeard& h : CombatTarget::Heard()) {
        EXPECT_EQ(h.from, &attacker_);
        EXPECT_EQ(h.damage, 2.0f);
        EXPECT_EQ(h.source, static_cast<uint32_t>(eHitSourcePUCK_ATTACK));
        EXPECT_EQ(h.knockback.z, 3.0f);
    }
    CombatTarget::Heard().clear();
    zCombatDamage(prop, Damage(nullptr, 1.0f, eHitSourceGENERAL));
    // The general source's own event is already Hit, and it is sent once, not twice.
    ASSERT_EQ(CombatTarget::Heard().size(), 1u);
    EXPECT_EQ(CombatTarget::Heard()[0].event, kHitEvent);
}

TEST_F(CombatSystemTest, AnNPCEntitysNPCTakesTheDamageUnlessAnNPCEntityOrABugCatchDealtIt) {
    RecordingNPC npc;
    zNPCEntity entity;
    entity.id = 0x4E;
    entity.baseFlags = kBaseEnabled | kBaseIsEntity;
    entity.eventFunc = CombatTarget::Record;
    // The link runs both ways: damage to the entity finds the NPC through owner, and the NPC finds
    // its entity through npcEntity.
    entity.owner = &npc;
    npc.npcEntity = &entity;
    zPlayer player;
    player.baseFlags = kBaseEnabled | kBaseIsEntity;
    zNPCEntity otherEntity;

    zCombatDamage(&entity, Damage(&player, 3.0f, eHitSourcePLAYER));
    ASSERT_EQ(npc.taken.size(), 1u);
    EXPECT_EQ(npc.taken[0].entity, &entity);
    EXPECT_EQ(npc.taken[0].damage, 3.0f);
    EXPECT_EQ(HeardBy(&entity, 0x784CBB4E), 1);

    // Both deliveries are refused for different reasons: the first because its dealer is an NPC
    // entity, the second because of its source, although a player dealt it. Neither reaches the
    // NPC nor sends the entity a further event.
    zCombatDamage(&entity, Damage(&otherEntity, 3.0f, eHitSourceENEMY_LIGHT));
    zCombatDamage(&entity, Damage(&player, 3.0f, eHitSourceBUG_CATCH));
    EXPECT_EQ(npc.taken.size(), 1u);
    EXPECT_EQ(HeardBy(&entity, 0x784CBB4E), 1);

    // An NPC of a type derived from the NPC type takes nothing more.
    RecordingNPCAs<zNPCVYRNGeneric> derived;
    zCombatDamage(&derived, Damage(&player, 1.0f, eHitSourcePLAYER));
    EXPECT_TRUE(derived.taken.empty());
    // The single event is the one the entity heard from the first delivery; hitting the derived
    // NPC directly sent none.
    EXPECT_TRUE(CombatTarget::Heard().size() == 1u);
}

TEST_F(CombatSystemTest, AnNPCAttackerOrItsEntityHearsOfTheDamageItDealtToAnEntity) {
    RecordingNPCAs<zNPCGeneric> npc; // made as a type derived from the NPC type
    zNPCEntity entity;
    entity.owner = &npc;
    npc.npcEntity = &entity;
    CombatTarget* victim = Target({0.0f, 0.0f, 0.0f}, true);
    CombatTarget* prop = Target({0.0f, 0.0f, 0.0f});

    // Naming the NPC or its entity as the dealer leads to the same notice. From the NPC the entity
    // is filled in through npcEntity, and from the entity the NPC is found through owner.
    zCombatDamage(victim, Damage(&npc, 1.5f, eHitSourceENEMY_LIGHT));
    zCombatDamage(victim, Damage(&entity, 2.5f, eHitSourceENEMY_HEAVY));
    zCombatDamage(prop, Damage(&entity, 3.5f, eHitSourceENEMY_HEAVY)); // not an entity: no notice
    ASSERT_EQ(npc.dealt.size(), 2u);
    EXPECT_EQ(npc.dealt[0].entity, &entity);
    EXPECT_EQ(npc.dealt[0].victim, victim);
    EXPECT_EQ(npc.dealt[0].damage, 1.5f);
    EXPECT_EQ(npc.dealt[1].damage, 2.5f);
}

TEST_F(CombatExplosiveTest, AnExplosionSetsOffAnExplosiveObjectItsNeighboursFollowHalfASecondLater) {
    const std::vector<zExplosiveObject*> made =
        Explosives({{{0.0f, 0.0f, 0.0f}, 3.0f, 2.75f}, {{2.0f, 0.0f, 0.0f}, 2.5f}, {{0.0f, 0.0f, 4.0f}, 3.0f}, {{1.0f, 0.0f, 0.0f}, 3.0f}});
    ASSERT_EQ(made.size(), 4u);
    zExplosiveObject* blown = made[0];
    zExplosiveObject* near = made[1];
    zExplosiveObject* far = made[2]; // beyond its own reach of 3
    zExplosiveObject* dead = made[3];
    dead->alive = false;
    // Gives the object a running countdown, so the checks below can tell that blowing up clears it
    // and not that it was never set.
    blown->timerRunning = blown->shouldExplodeHit = true;
    blown->explosionTimer = 1.0f;
    zCombatDamage(blown, Damage(&attacker_, 1.0f, eHitSourceEXPLOSION));

    // A loaded object waits for no chain (-1) until a neighbour's blast reaches it.
    EXPECT_EQ(near->chainExplodeDelayTimer, 0.5f);
    EXPECT_EQ(far->chainExplodeDelayTimer, -1.0f);
    EXPECT_EQ(dead->chainExplodeDelayTimer, -1.0f);
    EXPECT_EQ(blown->chainExplodeDelayTimer, -1.0f);
    EXPECT_FALSE(blown->alive);
    EXPECT_FALSE(blown->exploding);
    EXPECT_FALSE(blown->timerRunning);
    EXPECT_FALSE(blown->shouldExplodeHit);
    EXPECT_EQ(blown->explosionTimer, 0.0f);
    EXPECT_EQ(HeardBy(blown, 0xD6094F29), 1);
    EXPECT_EQ(HeardBy(blown, Util::WmlTypeID("Killed")), 1);
    EXPECT_FALSE(blown->IsEnabled());

    // The blast is queued, not carried out, so its effects wait for the bomb manager. Its dealer
    // is the object that blew up, not the attacker who set it off.
    ASSERT_EQ(gBombManager.PendingCount(), 1);
    const zBombInfo bomb = gBombManager.Pending(0);
    EXPECT_EQ(bomb.sphere.r, 3.0f);
    EXPECT_EQ(bomb.sphere.center.x, 0.0f);
    EXPECT_EQ(bomb.fromEnt, blown);
    EXPECT_EQ(bomb.player_damage, 2.0f);
    EXPECT_EQ(bomb.obj_damage, 2.0f);
    EXPECT_EQ(bomb.npc_damage, 2.0f);
    EXPECT_EQ(bomb.awayKnockback, 5.0f);
    EXPECT_EQ(bomb.upKnockback, 3.0f);
    EXPECT_EQ(bomb.hitSource, eHitSourceEXPLOSION);
    EXPECT_EQ(bomb.hitTarget, zHT_GENERAL);
    EXPECT_EQ(bomb.hitFlags, 1u);
    EXPECT_EQ(bomb.optNormalToChk, nullptr);

    // The neighbour, waiting for its delay, only hears of the hit.
    zCombatDamage(near, Damage(&attacker_, 1.0f, eHitSourceEXPLOSION));
    EXPECT_TRUE(near->alive);
    EXPECT_EQ(HeardBy(near, kHitEvent), 1);
    EXPECT_EQ(gBombManager.PendingCount(), 1);
}

TEST_F(CombatExplosiveTest, AFullBombQueueQueuesNoBombButTheObjectStillDies) {
    const std::vector<zExplosiveObject*> made = Explosives({{{0.0f, 0.0f, 0.0f}, 3.0f}});
    ASSERT_EQ(made.size(), 1u);
    zExplosiveObject* blown = made[0];
    // The queue holds 16 bombs and refuses the next one, leaving its contents as they are.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(gBombManager.QueueBomb(zBombInfo{}));
    EXPECT_FALSE(gBombManager.QueueBomb(zBombInfo{}));
    zCombatDamage(blown, Damage(nullptr, 1.0f, eHitSourceEXPLOSION));
    EXPECT_FALSE(blown->alive);
    EXPECT_EQ(gBombManager.PendingCount(), 16);
    // The last entry is still the blank bomb queued above: a bomb from the object would name it as
    // the dealer.
    EXPECT_EQ(gBombManager.Pending(15).fromEnt, nullptr);
    // They go off after the physics step; a new scene starts with none.
    gBombManager.UpdateInHavok();
    EXPECT_EQ(gBombManager.PendingCount(), 0);
    gBombManager.QueueBomb(zBombInfo{});
    gBombManager.SceneInit();
    EXPECT_EQ(gBombManager.PendingCount(), 0);
}

TEST_F(CombatExplosiveTest, AnExplosiveObjectHitByAnythingElseHearsTheSourcesEventThenHit) {
    const std::vector<zExplosiveObject*> made = Explosives({{{0.0f, 0.0f, 0.0f}, 3.0f}});
    ASSERT_EQ(made.size(), 1u);
    zExplosiveObject* e = made[0];
    zCombatDamage(e, Damage(&attacker_, 1.0f, eHitSourceSPLASH_HAMMER));
    ASSERT_EQ(CombatTarget::Heard().size(), 2u);
    EXPECT_EQ(CombatTarget::Heard()[0].event, 0xB11B8E5Eu);
    // The source's event arrives without parameters here, whereas an ordinary target gets them
    // with both events.
    EXPECT_FALSE(CombatTarget::Heard()[0].hasParams);
    EXPECT_EQ(CombatTarget::Heard()[1].event, kHitEvent);
    EXPECT_TRUE(e->alive);
    zCombatDamage(e, Damage(nullptr, 1.0f, eHitSourceGENERAL));
    // A general hit without a dealer adds no event to an explosive object, though an ordinary
    // target is sent Hit for the same damage.
    EXPECT_EQ(CombatTarget::Heard().size(), 2u);
}

namespace {

// A target that, hit, passes a new hit on to itself until six are nested, noting the depth each time.
std::vector<int> gDepths;
// Filled in step with gDepths: entry i tells whether the delivery noted there had a place on the
// stack.
std::vector<bool> gStackedDeepest;
void PassItOn(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    // Ignoring other events keeps it to one note per delivery.
    if (event != kHitEvent) return;
    // The depth already includes the delivery being heard, so the outermost reads 1 and its stack
    // entry is at index 0.
    const int depth = zCombatDamageDepth();
    gDepths.push_back(depth);
    gStackedDeepest.push_back(zCombatDamageStacked(depth - 1) != nullptr);
    // Delivers from inside a delivery, so the calls nest. The limit of six goes two past the four
    // stacked and also ends the recursion.
    if (depth < 6) zCombatDamage(to, Damage(nullptr, static_cast<float>(depth + 1), eHitSourceGENERAL));
}

} // namespace

TEST_F(CombatSystemTest, DeliveriesNestedBeyondFourAreNotStackedButStillDelivered) {
    CombatTarget* t = Target({0.0f, 0.0f, 0.0f});
    t->eventFunc = PassItOn;
    gDepths.clear();
    gStackedDeepest.clear();
    zCombatDamage(t, Damage(nullptr, 1.0f, eHitSourceGENERAL));
    EXPECT_EQ(gDepths, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Depths 1 to 4 use stack entries 0 to 3; at depths 5 and 6 the lookup answers null, yet the
    // hit was still heard.
    EXPECT_EQ(gStackedDeepest, (std::vector<bool>{true, true, true, true, false, false}));
    // The unstacked deliveries count in the depth as well, so each must take its step back on
    // return for it to end at 0.
    EXPECT_EQ(zCombatDamageDepth(), 0);
}
