// The human base: the block against an NPC's blow, the bugs sensed ahead, the partner summons, the
// chase, the enemy registry's events, the melee hit response and the dog's answer to the fake fight.
#include "Engine/Core/x/xString.h"
#include "Engine/Game/zNPCGeneric.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOverheadIcon.h"
#include "Engine/Game/zUIImage.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "Engine/Game/zVYRNAnimalPlayer.h"
#include "Engine/Game/zVYRNHumanPlayerActionCombat.h"
#include "Engine/Game/zVYRNHumanPlayerActionFakeFight.h"
#include "Engine/Schema/EventAny.h"
#include "tests/Engine/Game/zNPCGenericSwarmTestSupport.h"
#include "zVYRNHumanPlayerTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A partner of the humans: the summon shows it again or starts its walk-off.
class HumanPartner : public zVYRNAnimalPlayer {
public:
    float GetCapsuleHeight() override { return 1.0f; }
};

// Gives the base rig's human a full action table in which the block and the fake fight are real
// objects the tests can inspect, while the other ids hold bare fillers. An event that looks an
// action up by id therefore finds something at each id below 0x2F.
class zVYRNHumanPlayerTest : public HumanPlayerTest {
protected:
    // The base set-up has to run first, because it prepares the player whose action manager is
    // filled here.
    void SetUp() override {
        HumanPlayerTest::SetUp();
        p_.actionManager.Init(0x2F);
        for (uint32_t id = 0; id < 0x2F; ++id) {
            // Ids 0 to 0x2E get one action each. For a filler, the comma expression first stores
            // the new object in fillers_ and then yields its raw pointer, which stays valid when
            // the vector grows because the vector moves the owning pointers and not the actions.
            zPlayerAction* a = id == block_.GetID() ? static_cast<zPlayerAction*>(&block_)
                               : id == fight_.GetID() ? static_cast<zPlayerAction*>(&fight_)
                                                      : (fillers_.push_back(std::make_unique<IdOnlyAction>(id)), fillers_.back().get());
            p_.actionManager.Add(&p_, a);
        }
    }
    zCombatDamageInfo Blow(xBase* from, float damage = 1.0f) {
        zCombatDamageInfo info;
        info.from = from;
        info.damage = damage;
        info.source = eHitSourceENEMY_LIGHT;
        return info;
    }

    zVYRNHumanPlayerCombatBlock block_;
    zVYRNHumanPlayerAIFakeFightDog fight_;
    std::vector<std::unique_ptr<IdOnlyAction>> fillers_;
};

TEST_F(zVYRNHumanPlayerTest, ABlockedBlowFromAnNPCDoesNoHarmTurnsHimAndHitsBack) {
    // Placed 5 units up on purpose: with the height dropped, the offset (3, 5, 0) becomes (3, 0,
    // 0) and the direction (1, 0, 0). Had the height counted, x would come out near 0.51 and the
    // check below would fail.
    zNPCEntity* attacker = Entity({3.0f, 5.0f, 0.0f});
    p_.actionManager.currentAction = &block_;
    EXPECT_FALSE(p_.Damage(Blow(attacker)));
    EXPECT_EQ(zVYRNPlayer::playerHP, 6.0f);
    EXPECT_TRUE(p_.shouldTurnToFace);
    EXPECT_FALSE(p_.allowTurnToFaceAbort);
    EXPECT_NEAR(p_.turnToFaceSpeed, 4.0f * 3.14159265f, 1e-3f);
    EXPECT_NEAR(p_.turnToFaceDir.x, 1.0f, 1e-6f) << "horizontal: the height difference does not count";
    EXPECT_NEAR(p_.turnToFaceDir.y, 0.0f, 1e-6f);
    EXPECT_EQ(p_.rumbles, std::vector<int>{4});
    EXPECT_TRUE(block_.blocked);
    // The hit back is an event sent to the attacker, which the fixture's recorder stores. Exactly
    // one is expected for one blocked blow.
    EXPECT_EQ(HeardCount(attacker, "Hit"), 1);
}

TEST_F(zVYRNHumanPlayerTest, ABlowOutsideTheBlockOrFromANonNPCIsOrdinaryDamage) {
    zNPCEntity* attacker = Entity({3.0f, 0.0f, 0.0f});
    EXPECT_TRUE(p_.Damage(Blow(attacker)));
    EXPECT_LT(zVYRNPlayer::playerHP, 6.0f);
    EXPECT_EQ(HeardCount(attacker, "Hit"), 0);

    p_.actionManager.currentAction = &block_;
    // Stands where the entity stood, so what differs is the kind of sender: this is the NPC object
    // itself and not its zNPCEntity.
    zNPCBase* npc = NPC({3.0f, 0.0f, 0.0f});
    // The first blow has already lowered the shared hit points, so the second is measured against
    // this value and not against the full 6.
    const float before = zVYRNPlayer::playerHP;
    // Clears what the first blow may have left in the timer, so that it cannot influence whether
    // the second one counts.
    p_.hitTimer = 0.0f;
    EXPECT_TRUE(p_.Damage(Blow(npc))) << "only an NPC's entity is blocked";
    EXPECT_LT(zVYRNPlayer::playerHP, before);
    EXPECT_FALSE(block_.blocked);
}

TEST_F(zVYRNHumanPlayerTest, AnAttackerRightAboveHimGivesNoTurn) {
    p_.actionManager.currentAction = &block_;
    // The attacker is straight above the origin where he stands, so the horizontal offset has no
    // length and gives no direction to turn to. The blow still has to be blocked.
    EXPECT_FALSE(p_.Damage(Blow(Entity({0.0f, 2.0f, 0.0f}))));
    EXPECT_FALSE(p_.shouldTurnToFace);
    EXPECT_TRUE(block_.blocked);
}

TEST_F(zVYRNHumanPlayerTest, BugsAreSensedWithinThreeUnitsAndNoFurtherThan135DegreesOffHisFacing) {
    struct Case {
        const char* what;
        float distance, degrees; // off the facing (+z), about the vertical
        bool catchable, sensed;
    };
    const Case cases[] = {
        {"ahead", 2.9f, 0.0f, true, true},         {"120 degrees off", 2.9f, 120.0f, true, true},
        {"directly behind", 2.9f, 180.0f, true, false}, {"140 degrees off", 2.9f, 140.0f, true, false},
        {"at 3.0", 3.0f, 0.0f, true, false},       {"not collectible", 1.0f, 0.0f, false, false},
    };
    for (const Case& c : cases) {
        const float a = c.degrees * 3.14159265f / 180.0f;
        // The angle is taken from +z, so x is the sine part and z the cosine part: 2.9 units at
        // 120 degrees is about (2.51, 0.5, -1.45). The height of 0.5 brings the distance in space
        // to 2.94 for a bug at 2.9 and 3.04 for one at 3.0.
        TestBug* bug = Bug({c.distance * std::sin(a), 0.5f, c.distance * std::cos(a)});
        bug->collectible = c.catchable;
        EXPECT_EQ(p_.CheckForBugs(0.0f), c.sensed) << c.what;
        EXPECT_EQ(p_.nearBugs, c.sensed) << c.what;
        // The height has to fall back to 0 when nothing is sensed. The case directly behind
        // follows two that left 0.5, so a stale value would show up there.
        EXPECT_FLOAT_EQ(p_.nearestBugHeight, c.sensed ? 0.5f : 0.0f) << c.what;
        bug->collectible = false; // stays filed for the teardown, but no longer counts
    }
}

TEST_F(zVYRNHumanPlayerTest, OnlyNPCsMadeAsTheBugsKindAreSensedAsBugs) {
    // Each NPC stands ahead within reach, catchable; its record states the bugs' type or its own.
    struct Case {
        const char* what;
        std::unique_ptr<zNPCBase> npc;
        const char* recordKind;
        bool sensed;
    };
    // Not const, because each NPC is moved out of its case when it is placed. The third case
    // separates the object's own kind from what its record claims: the record says VYRNGeneric,
    // yet the object is a plain zNPCGeneric and must be passed over.
    Case cases[] = {
        {"a game generic NPC", std::make_unique<zNPCVYRNGeneric>(), "VYRNGeneric", true},
        {"a generic NPC", std::make_unique<zNPCGeneric>(), "NPCGeneric", false},
        {"a generic NPC whose record claims the bugs' type", std::make_unique<zNPCGeneric>(), "VYRNGeneric", false},
    };
    for (Case& c : cases) {
        // Ownership goes to the fixture here, which leaves the case's pointer empty. The returned
        // pointer is what the rest of the loop has to use.
        zNPCBase* npc = Place(std::move(c.npc), c.recordKind, {0.0f, 0.5f, 1.0f});
        EXPECT_EQ(p_.CheckForBugs(0.0f), c.sensed) << c.what;
        EXPECT_FLOAT_EQ(p_.nearestBugHeight, c.sensed ? 0.5f : 0.0f) << c.what;
        npc->collectible = false;
    }
}

TEST_F(zVYRNHumanPlayerTest, WithoutABugNearASwarmWithAMemberAheadIsSensed) {
    SwarmRig rig;
    rig.Make(1, 100.0f);
    rig.swarm.collectible = true;
    rig.Live({0.0f, 0.0f, 0.0f});
    zSceneAddObject(&scene_, &rig.swarm);
    zVYRNHumanPlayer::bugServices = {};
    // A reference into the frame of the swarm's first entity, so each case moves that member in
    // place without touching the scene or the swarm again.
    xVec3& member = rig.swarm.entities[0]->frame->mat.pos;
    struct Case {
        const char* what;
        xVec3 at;
        bool sensed;
    };
    // The first member is about 2.36 units away, counting its height of 1.25. That height differs
    // from 0, so the next case also shows that the sensed height is reset and not kept.
    const Case cases[] = {{"ahead within 3", {0.0f, 1.25f, 2.0f}, true},
                          {"beyond 3 units", {0.0f, 0.0f, 3.5f}, false},
                          {"near but behind", {0.0f, 0.0f, -2.0f}, false}};
    for (const Case& c : cases) {
        member = c.at;
        EXPECT_EQ(p_.CheckForBugs(0.0f), c.sensed) << c.what;
        EXPECT_FLOAT_EQ(p_.nearestBugHeight, c.sensed ? c.at.y : 0.0f) << c.what;
    }
    // The swarm belongs to this test's rig and is not among the objects the fixture's teardown
    // removes, so it has to leave the scene before its memory is freed.
    zSceneRemoveObject(&scene_, &rig.swarm);
    rig.Free();
}

TEST_F(zVYRNHumanPlayerTest, EachPartnerIsSummonedOnlyWhileHiddenAndSentAwayOnlyWhileVisible) {
    // The rig's human is the boy with the bird; the old man has the dog.
    zOsricPlayer osric;
    HumanPartner dog, bird;
    dog.eName = PLAYER_BOSK;
    bird.eName = PLAYER_QUIB;
    globals.players = {{&p_, &osric, &dog, &bird}, 4};
    // The two links decide who answers which event: the dog hangs on the old man and the bird on
    // the rig's human, and both humans are in the player list.
    osric.summon = &dog;
    p_.summon = &bird;
    struct Case {
        const char* event;
        bool hidden, acted;
    };
    // Each event is tried from both starting states. The state in which it has nothing to do comes
    // first, then the one in which it must act.
    const Case cases[] = {{"Bosk Summon", false, false},   {"Bosk Summon", true, true},   {"Bosk Unsummon", true, false},
                          {"Bosk Unsummon", false, true},  {"Quib Summon", false, false}, {"Quib Summon", true, true},
                          {"Quib Unsummon", true, false},  {"Quib Unsummon", false, true}};
    for (const Case& c : cases) {
        // The first letter of the event's name picks the partner it is about, B for the dog and
        // otherwise the bird.
        HumanPartner& partner = c.event[0] == 'B' ? dog : bird;
        // Both partners start each case reset and hidden, so nothing carries over from the
        // previous event. The partner under test then gets its own starting state, and the other
        // one keeps this baseline for the check below.
        for (HumanPartner* a : {&dog, &bird}) a->Reset(), a->hidden = true;
        partner.hidden = c.hidden;
        Zozu::EventActionEnt none{};
        Event(c.event, nullptr, &none);
        // What counts as acting depends on the start. A hidden partner must have become visible,
        // while a visible one must have begun its walk-off, which sets unsummoning and need not
        // hide it yet.
        const bool acted = c.hidden ? !partner.hidden : partner.unsummoning;
        EXPECT_EQ(acted, c.acted) << c.event << " hidden " << c.hidden;
        HumanPartner& other = &partner == &dog ? bird : dog;
        EXPECT_TRUE(other.hidden && !other.unsummoning) << c.event << ": the other partner is left alone";
        if (c.acted && c.hidden) {
            EXPECT_EQ(partner.balloonTimeLeft, -1.0f) << c.event << ": beside its human";
        }
    }
    // The old man is now marked as a summoned partner himself, so the same event that showed the
    // dog above must leave it hidden.
    osric.isSummon = true;
    dog.hidden = true;
    Event("Bosk Summon");
    EXPECT_TRUE(dog.hidden) << "a summoned partner summons nobody";
    // The old man and both partners are locals, so the global list goes back to the fixture's
    // player before they are destroyed.
    globals.players = {{&p_}, 1};
}

TEST_F(zVYRNHumanPlayerTest, EnemiesEnterAndLeaveHisListsByTheirEvents) {
    zNPCBase* npc = NPC({2.0f, 0.0f, 0.0f});
    // Three separate registries are filled by three separate events from the same sender. The
    // first two are counted on the player, while the stunned one is asked through a static call
    // that takes the player.
    Event("Combat Enemy Enter", npc);
    Event("Combat Targeting Enemy Enter", npc);
    Event("Combat Stunned Enemy Add", npc);
    EXPECT_EQ(p_.vyrnCombat.numEnemies, 1u);
    EXPECT_EQ(p_.vyrnCombat.numTargetingEnemies, 1u);
    EXPECT_EQ(zVyrnCombat::GetClosestStunnedEnemy(&p_), npc);
    Event("Combat Enemy Exit", npc);
    Event("Combat Targeting Enemy Exit", npc);
    Event("Combat Stunned Enemy Remove", npc);
    EXPECT_EQ(p_.vyrnCombat.numEnemies, 0u);
    EXPECT_EQ(p_.vyrnCombat.numTargetingEnemies, 0u);
    EXPECT_EQ(zVyrnCombat::GetClosestStunnedEnemy(&p_), nullptr);
}

TEST_F(zVYRNHumanPlayerTest, AMeleeHitResponsePushesHimAwayFromTheSenderAndCountsAsAHarmlessLightHit) {
    zNPCBase* npc = NPC({-2.0f, 0.0f, 0.0f});
    // Starts at a value other than the expected one, so that the 0 below proves the response wrote
    // it. The hit type is prepared in the same way.
    p_.combatComponent.lastHitDamage = 3.0f;
    p_.currentHitType = eHitType_None;
    Event("Combat Melee Hit Response", npc);
    EXPECT_EQ(p_.currentHitType, eHitType_Light);
    EXPECT_EQ(p_.combatComponent.lastHitDamage, 0.0f);
    const xVec3 v = p_.accumulatedExternalVelocity;
    // He stands at the origin and the sender at x = -2, so the offset away from it is (2, 0, 0).
    // It is normalised to (1, 0, 0) and scaled by 10, which means the distance does not change the
    // push.
    EXPECT_FLOAT_EQ(v.x, 10.0f) << "10 units a second away from the sender";
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

TEST_F(zVYRNHumanPlayerTest, OnlyAnNPCsAnswerStartsTheFakeFightAndTheStopForgetsIt) {
    zNPCBase* npc = NPC({1.0f, 0.0f, 0.0f});
    // The entity stands where the NPC stands, so a refusal can only come from the sender's kind.
    // The event reaches fight_ because the set-up filed it under its own id.
    Event("Dog Start Fake Fight", Entity({1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(fight_.npc, nullptr) << "an entity is no NPC";
    Event("Dog Start Fake Fight", npc);
    EXPECT_EQ(fight_.npc, npc);
    Event("Dog Stop Fake Fight", npc);
    EXPECT_EQ(fight_.npc, nullptr);
}

TEST_F(zVYRNHumanPlayerTest, AChaseTakesHimOutOfCollision) {
    Event("Start Chase");
    EXPECT_TRUE(p_.inChase);
}

TEST_F(zVYRNHumanPlayerTest, AResetLetsGoOfTheClingingNPCAndEmptiesHisRegistry) {
    zNPCBase* npc = NPC({1.0f, 0.0f, 0.0f});
    // Set directly, while the registry entry comes through its event. One Reset must clear both,
    // or he would keep pointing at an NPC that may be gone.
    p_.attachedNPC = npc;
    Event("Combat Enemy Enter", npc);
    p_.Reset();
    EXPECT_EQ(p_.attachedNPC, nullptr);
    EXPECT_EQ(p_.vyrnCombat.numEnemies, 0u);
}

TEST_F(zVYRNHumanPlayerTest, TheBlockPromptShowsWhileAnEnemyAimingAtHimStartsAnAttackFacingHim) {
    // The overhead icon state is shared between tests, so it is emptied before this test and again
    // at its end.
    OverheadIcon::Clear();
    UIImageTest::TestImage image;
    p_.overheadImage.uiImage = &image;
    zNPCBase* npc = NPC({0.0f, 0.0f, 3.0f});
    // The NPC stands at z = 3 and looks along -z, which is straight at him at the origin.
    npc->npcEntity->frame->mat.at = {0.0f, 0.0f, -1.0f};
    xAnimState attacking{};
    attacking.UserFlags = zVyrnCombat::kAnimUserFlagAttackStart;
    xAnimSingle layer{};
    layer.State = &attacking;
    // The update reads the attack flag from the animation state the NPC's model is playing, so the
    // test builds the whole chain by hand: model, play, single, state.
    xAnimPlay play{};
    play.NumSingle = 1;
    play.Single = &layer;
    World::xOGModel model;
    model.Anim = &play;
    npc->npcEntity->ogModel = &model;
    p_.vyrnCombat.TargetingEnemyAdd(npc);
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_TRUE(image.visible);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, xStrHash("Block_Overhead_Texture_reference"));
    EXPECT_FLOAT_EQ(p_.overheadImage.displayTimer, 1.0f);
    // Ends the attack start while the NPC stays in the targeting list. The prompt must vanish in
    // the very next update, although just 1/60 of the 1 second on its timer has passed.
    attacking.UserFlags = 0;
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_FALSE(image.visible);
    EXPECT_EQ(p_.overheadImage.curTextureRefHash, 0u);
    EXPECT_EQ(p_.overheadImage.displayTimer, 0.0f);
    // The model and its animation are locals, but the NPC lives until the fixture's teardown, so
    // the pointer is taken back first. The same goes for the image below.
    npc->npcEntity->ogModel = nullptr;
    p_.overheadImage.uiImage = nullptr;
    OverheadIcon::Clear();
}

TEST_F(zVYRNHumanPlayerTest, TheClingingNPCIsLetGoOnceItNoLongerLives) {
    zNPCBase* npc = NPC({0.0f, 1.0f, 0.0f});
    p_.attachedNPC = npc;
    // The first update shows that a living NPC is kept. Afterwards nothing but alive changes, so
    // the release in the second update is due to that flag.
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_EQ(p_.attachedNPC, npc);
    npc->alive = false;
    p_.DefaultUpdate(1.0f / 60.0f);
    EXPECT_EQ(p_.attachedNPC, nullptr);
}

TEST_F(zVYRNHumanPlayerTest, ASpecialSummonNamingNoObjectSummonsWithoutADirection) {
    // The flag in the first byte, the direction object's id eight bytes in.
    struct SpecialSummon : Zozu::EventAny {
        uint8_t summon = 1;
        uint8_t pad[7] = {};
        BE<uint64_t> id;
    } params;
    // This test puts no object in the scene, so the lookup of this id finds nothing and the summon
    // has to go on without a direction.
    params.id = 0x1234;
    zOsricPlayer osric;
    HumanPartner dog;
    dog.eName = PLAYER_BOSK;
    globals.players = {{&p_, &osric}, 2};
    osric.summon = &dog;
    dog.hidden = true;
    Event("Bosk Special Summon", nullptr, &params);
    EXPECT_FALSE(dog.hidden);
    EXPECT_EQ(dog.balloonTimeLeft, -1.0f) << "no object: summoned beside him, without one";

    HumanPartner bird;
    bird.eName = PLAYER_QUIB;
    bird.hidden = true;
    p_.summon = &bird;
    // Sent without parameters, so there is no flag to read and the bird must stay hidden. The same
    // event with the record follows, which shows that the record made the difference.
    Event("Quib Special Summon");
    EXPECT_TRUE(bird.hidden) << "without its record the event changes nothing";
    Event("Quib Special Summon", nullptr, &params);
    EXPECT_FALSE(bird.hidden) << "the bird is the boy's";
    EXPECT_EQ(bird.balloonTimeLeft, -1.0f);
    globals.players = {{&p_}, 1};
}

} // namespace
