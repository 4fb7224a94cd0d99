// The enemy planes' actions: arrival and hidden destinations, the squadron's matched speeds, the
// patrol loop, evading, chasing, the gun burst, the half-loop escape, the under-attack flag and the
// choice of target.
#include "Engine/Game/zNPCBiplaneBTActions.h"
#include "Engine/Game/zNPCBiplaneBTAttackFireAction.h"
#include "Engine/Game/zNPCBiplaneBTMoveToActions.h"

#include "Engine/Game/zBTActionConstant.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Schema/BiplaneEventParams.h"
#include "Engine/Schema/NPCBiplaneRecords.h"
#include "tests/Engine/Game/zNPCBiplaneBTTestSupport.h"

#include <memory>

namespace {

using BiplaneBTTest::Plane;
using NPCChooseTest::MovePointRecord;

/// Damage events an entity received: the amounts.
std::vector<float>& BiplaneDamageReceived() {
    // The event function is a plain function with no room for a test's state, so the amounts
    // gather in a static. It outlives each test, which is why SetUp clears it.
    static std::vector<float> damage;
    return damage;
}

void BiplaneRecordDamage(xBase*, xBase*, unsigned int event, Zozu::EventAny* params) {
    // The parameters have the hit layout only for the damage event, so the event is checked before
    // the cast, and a null pointer is skipped.
    if (event == kBiplaneEventDamage && params) BiplaneDamageReceived().push_back(static_cast<const Zozu::EventActionBiplaneHit*>(params)->damage);
}

// Builds actions by name for the fixture's plane or another one, and keeps each in built_ so that
// a test never destroys them itself.
class zNPCBiplaneBTActionsTest : public BiplaneBTTest::PlaneFixture {
protected:
    void SetUp() override {
        PlaneFixture::SetUp();
        BiplaneDamageReceived().clear();
    }
    void TearDown() override {
        // The actions go first, while the planes and steering that they refer to are still set up.
        for (zBTAction* a : built_) zBTAction::Destroy(a);
        PlaneFixture::TearDown();
    }
    // The builder ties an action to whatever actions_.npcBase holds at that moment, so it is
    // pointed at the wanted plane for the one call and then put back. T has to be the class that
    // the name builds, because the cast at the end is unchecked.
    template <typename T>
    T* Make(const char* name, const void* record = nullptr, Plane* plane = nullptr) {
        actions_.npcBase = plane ? &plane->npc : &plane_.npc;
        zBTAction* a = BuildAction(name, record);
        actions_.npcBase = &plane_.npc;
        // A name the builder turns down yields the shared always-fail action, which is not a T.
        // The message tells which name it was.
        EXPECT_NE(a, static_cast<zBTAction*>(&zBTAction::gActionAlwaysFail)) << name;
        built_.push_back(a);
        return static_cast<T*>(a);
    }
    /// A player entity at `at`, not AI-driven, taking damage events.
    void Player(NPCChooseTest::Player& p, xEntFrame& frame, xVec3 at, uint64_t id) {
        // The plane's whole matrix is copied first to get a valid orientation, and then only the
        // position is replaced. The other way round, the copy would overwrite the position.
        frame.mat = plane_.frame.mat;
        frame.mat.pos = at;
        p.frame = &frame;
        p.baseFlags |= kBaseIsEntity | kBaseEnabled;
        Place(p, at, id);
    }

    std::vector<zBTAction*> built_;
    // A case's other planes: the actions built for them clean up at tear-down, after the case's body.
    Plane others_[3];
};

TEST_F(zNPCBiplaneBTActionsTest, AMoveArrivesBelowThirtyFiveUnitsAndFailsOnAHiddenDestination) {
    StartPlane({{0x501, {0.0f, 0.0f, 35.0f}, {}}});
    plane_.record.HouseAttackStart = 0x501;
    auto* move = Make<zNPCBiplaneBTMoveToHouseAttackAction>("Action_NPC_Biplane_MoveToHouseAttack");
    plane_.npc.currentActionType = eBiplaneActionPatrolling;
    move->Begin();
    // Steering holds a pointer to a control that is a member of the action, so End has to take it
    // out again before the action is destroyed.
    EXPECT_EQ(plane_.steering.curControl, &move->moveControl);
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionPatrolling) << "the house run leaves the action type";
    EXPECT_FLOAT_EQ(move->moveControl.curDest.z, 35.0f);
    EXPECT_EQ(move->Update(1.0f / 60.0f), eTaskState_Running) << "exactly 35 units away";
    // 34.99 units are left. Arrival needs less than 35, which is why the update at exactly 35 was
    // still running.
    plane_.Place({0.0f, 0.0f, 0.01f});
    EXPECT_EQ(move->Update(1.0f / 60.0f), eTaskState_Complete);
    // 55 units away again, so the completion that follows can come only from the bounce.
    plane_.Place({0.0f, 0.0f, -20.0f});
    EXPECT_EQ(move->Update(1.0f / 60.0f), eTaskState_Running);
    plane_.npc.bounced = true;
    EXPECT_EQ(move->Update(1.0f / 60.0f), eTaskState_Complete) << "a bounce counts as arrival";
    plane_.npc.bounced = false;
    // The wall stands between the plane at z = -20 and the destination at z = 35. With the bounce
    // cleared and the distance still 55, lost sight is the one thing that can end the move.
    Wall({0.0f, 0.0f, 10.0f}, {20.0f, 20.0f, 1.0f});
    EXPECT_EQ(move->Update(1.0f / 60.0f), eTaskState_Fail) << "hidden behind geometry";
    move->End();
    EXPECT_EQ(plane_.steering.curControl, nullptr);

    // A house attack start that is no move point names no place.
    plane_.record.HouseAttackStart = 0x999;
    auto* nowhere = Make<zNPCBiplaneBTMoveToHouseAttackAction>("Action_NPC_Biplane_MoveToHouseAttack");
    nowhere->Begin();
    EXPECT_EQ(nowhere->Update(1.0f / 60.0f), eTaskState_Fail);
}

TEST_F(zNPCBiplaneBTActionsTest, StartingPatrolsMatchSpeedsSoTheSquadronArrivesTogether) {
    // With the planes placed below, the start points lie 400, 100 and 300 units straight ahead of
    // their planes, so each has a flight of a different length.
    StartPlane({{0x601, {0.0f, 0.0f, 400.0f}, {}}, {0x602, {1000.0f, 0.0f, 100.0f}, {}}, {0x603, {-1000.0f, 0.0f, 300.0f}, {}}});
    Plane &second = others_[0], &third = others_[1];
    second.Place({1000.0f, 0.0f, 0.0f});
    third.Place({-1000.0f, 0.0f, 0.0f});
    plane_.npc.npcMovePoint = MP(0x601);
    second.npc.npcMovePoint = MP(0x602);
    third.npc.npcMovePoint = MP(0x603);
    for (Plane* p : {&plane_, &second, &third}) ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&p->npc));
    auto* secondStart = Make<zNPCBiplaneBTStartPatrolAction>("Action_NPC_Biplane_StartPatrol", nullptr, &second);
    auto* thirdStart = Make<zNPCBiplaneBTStartPatrolAction>("Action_NPC_Biplane_StartPatrol", nullptr, &third);
    // The other two begin first, so they are already starting their patrols when the plane with
    // the longest way joins them and the speeds are settled.
    secondStart->Begin();
    thirdStart->Begin();
    ASSERT_EQ(third.npc.currentActionType, eBiplaneActionStartingPatrol);

    auto* start = Make<zNPCBiplaneBTStartPatrolAction>("Action_NPC_Biplane_StartPatrol");
    start->Begin();
    // The plane with the longest way gets 70 and the others a share by distance: 70 x 100 / 400 =
    // 17.5 and 70 x 300 / 400 = 52.5. Each flight then takes 400 / 70, about 5.7 seconds.
    EXPECT_FLOAT_EQ(plane_.steering.currentSpeed, 70.0f);
    EXPECT_FLOAT_EQ(second.steering.currentSpeed, 17.5f);
    EXPECT_FLOAT_EQ(third.steering.currentSpeed, 52.5f);
    EXPECT_EQ(plane_.npc.curDest, &start->curDest);
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionStartingPatrol);

    plane_.npc.bounced = true;
    // One unit from the start point, so only the bounce flag keeps the next update running.
    // Clearing it at the same spot completes the action.
    plane_.Place({0.0f, 0.0f, 399.0f});
    EXPECT_EQ(start->Update(1.0f / 60.0f), eTaskState_Running) << "a bounce is no arrival here";
    plane_.npc.bounced = false;
    EXPECT_EQ(start->Update(1.0f / 60.0f), eTaskState_Complete);
    start->End();
    // End puts the speed back from the matched 70 to the cruise speed of 35.
    EXPECT_FLOAT_EQ(plane_.steering.currentSpeed, 35.0f);
    EXPECT_EQ(plane_.npc.curDest, nullptr) << "no plane keeps pointing into an ended action";
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionOther);

    // This plane was given no npcMovePoint, so Begin finds no destination and the failure shows at
    // the first Update.
    Plane& lone = others_[2];
    auto* none = Make<zNPCBiplaneBTStartPatrolAction>("Action_NPC_Biplane_StartPatrol", nullptr, &lone);
    none->Begin();
    EXPECT_EQ(none->Update(1.0f / 60.0f), eTaskState_Fail) << "no move point";
}

// The four points form a square with sides of 200 units, and the last one links back to the first.
// The plane starts on 0x701, so its first destination is 0x702.
TEST_F(zNPCBiplaneBTActionsTest, APatrolFliesTheClosedChainOnceBackToItsStart) {
    StartPlane({{0x701, {0.0f, 0.0f, 0.0f}, {0x702}},
                {0x702, {0.0f, 0.0f, 200.0f}, {0x703}},
                {0x703, {200.0f, 0.0f, 200.0f}, {0x704}},
                {0x704, {200.0f, 0.0f, 0.0f}, {0x701}}});
    plane_.npc.npcMovePoint = MP(0x701);
    auto* patrol = Make<zNPCBiplaneBTPatrolAction>("Action_NPC_Biplane_Patrol");
    patrol->Begin();
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionPatrolling);
    EXPECT_EQ(plane_.npc.curDest, &patrol->curDest);
    EXPECT_EQ(patrol->Update(1.0f / 60.0f), eTaskState_Running);
    // A value other than cruise speed, so that the reset at the next leg can be seen.
    plane_.steering.currentSpeed = 80.0f;
    // Ten units short of 0x702 counts as reaching it, and the same update already heads for 0x703
    // at x = 200.
    plane_.Place({0.0f, 0.0f, 190.0f});
    EXPECT_EQ(patrol->Update(1.0f / 60.0f), eTaskState_Running);
    EXPECT_EQ(patrol->curMovePoint, MP(0x703));
    EXPECT_FLOAT_EQ(patrol->moveControl.curDest.x, 200.0f);
    EXPECT_FLOAT_EQ(plane_.steering.currentSpeed, 35.0f) << "each leg starts at cruise speed";
    plane_.Place({200.0f, 0.0f, 190.0f});
    EXPECT_EQ(patrol->Update(1.0f / 60.0f), eTaskState_Running);
    // Ten units from 0x704, whose successor 0x701 is where the patrol began. The action completes
    // here, so the side back to the start is not flown as a leg of its own.
    plane_.Place({200.0f, 0.0f, 10.0f});
    EXPECT_EQ(patrol->Update(1.0f / 60.0f), eTaskState_Complete) << "the next point is the start";
}

TEST_F(zNPCBiplaneBTActionsTest, AvoidTakesTheFirstVisibleDirectionAndARandomPointAlongIt) {
    StartPlane();
    NPCChooseTest::Player threat;
    xEntFrame threatFrame{};
    Player(threat, threatFrame, {0.0f, 0.0f, -60.0f}, 0x9100);
    // Selector 2 takes the threat from this blackboard variable, so it has to be written before
    // Begin.
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &threat));
    Zozu::Action_NPC_Biplane_Avoid record{};
    record.TargetSelector = 2;
    auto* avoid = Make<zNPCBiplaneBTAvoidAction>("Action_NPC_Biplane_Avoid", &record);
    // The side sign, then u = 0.5 and v = -0.5 for the first random point.
    Feed({0x80000000u, 0xC0000000u, 0x40000000u});
    avoid->Begin();
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionEvading);
    EXPECT_EQ(plane_.steering.curControl, &avoid->moveControl);
    // The point lies 150 units ahead, and each draw is scaled by 75 for the sideways and vertical
    // offset: 0.5 x 75 = 37.5 and -0.5 x 75 = -37.5.
    EXPECT_NEAR(avoid->curDest.x, 37.5f, 1e-3f);
    EXPECT_NEAR(avoid->curDest.y, -37.5f, 1e-3f);
    EXPECT_NEAR(avoid->curDest.z, 150.0f, 1e-3f);

    // With selector 1 no threat is found, although the blackboard still holds one. Begin then has
    // nothing to flee from, and Update reports the failure.
    record.TargetSelector = 1;
    auto* noThreat = Make<zNPCBiplaneBTAvoidAction>("Action_NPC_Biplane_Avoid", &record);
    noThreat->Begin();
    EXPECT_EQ(noThreat->Update(1.0f / 60.0f), eTaskState_Fail);
}

TEST_F(zNPCBiplaneBTActionsTest, AnEvadeSearchThatSeesNothingGivesUpAndFliesStraightOnFromTheLastWay) {
    StartPlane();
    NPCChooseTest::Player threat;
    xEntFrame threatFrame{};
    Player(threat, threatFrame, {0.0f, 0.0f, -60.0f}, 0x9100);
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &threat));
    // A closed room around the plane hides every candidate.
    Wall({0.0f, 0.0f, 10.0f}, {12.0f, 12.0f, 1.0f});
    // Walls reaching 12 units at a distance of 10 overlap along their edges, so the room has no
    // gap at the corners to see through.
    Wall({0.0f, 0.0f, -10.0f}, {12.0f, 12.0f, 1.0f});
    Wall({10.0f, 0.0f, 0.0f}, {1.0f, 12.0f, 12.0f});
    Wall({-10.0f, 0.0f, 0.0f}, {1.0f, 12.0f, 12.0f});
    Wall({0.0f, 10.0f, 0.0f}, {12.0f, 1.0f, 12.0f});
    Wall({0.0f, -10.0f, 0.0f}, {12.0f, 1.0f, 12.0f});
    Zozu::Action_NPC_Biplane_Avoid record{};
    record.TargetSelector = 2;
    auto* avoid = Make<zNPCBiplaneBTAvoidAction>("Action_NPC_Biplane_Avoid", &record);
    // More draws than the search may make: the side, then u and v of each try.
    Feed({0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u, 0x40000000u});
    avoid->Begin();
    // x and y are exactly 0, so the fallback carries none of the offset of -0.5 x 75 = -37.5 that
    // these draws would give a random point. It is the bare direction of the last try, even though
    // the threat sits that way at z = -60.
    EXPECT_FLOAT_EQ(avoid->curDest.x, 0.0f);
    EXPECT_FLOAT_EQ(avoid->curDest.y, 0.0f);
    EXPECT_FLOAT_EQ(avoid->curDest.z, -150.0f) << "behind the plane, 150 units";
}

TEST_F(zNPCBiplaneBTActionsTest, AttackMoveFollowsAVisibleTarget) {
    StartPlane();
    NPCChooseTest::Player target;
    xEntFrame targetFrame{};
    Player(target, targetFrame, {0.0f, 0.0f, 300.0f}, 0x9200);
    ASSERT_TRUE(Board().Write<xBase*>(NPC_VAR_BIPLANE_CURR_TARGET, &target));
    Zozu::Action_NPC_Biplane_AttackMove record{};
    record.TargetSelector = 2;
    auto* attack = Make<zNPCBiplaneBTAttackMoveAction>("Action_NPC_Biplane_AttackMove", &record);
    attack->Begin();
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionAttacking);
    // Only the frame moves after Begin, so the destination can follow only if Update reads the
    // target's frame anew.
    targetFrame.mat.pos = {50.0f, 0.0f, 300.0f};
    EXPECT_EQ(attack->Update(1.0f / 60.0f), eTaskState_Running);
    EXPECT_FLOAT_EQ(attack->moveControl.curDest.x, 50.0f);
    // At 20 units the target counts as reached, and the chase completes instead of running on into
    // it.
    targetFrame.mat.pos = {0.0f, 0.0f, 20.0f};
    EXPECT_EQ(attack->Update(1.0f / 60.0f), eTaskState_Complete);
}

TEST_F(zNPCBiplaneBTActionsTest, TheGunAnnouncesItsShotAndDamagesTheEntityItHits) {
    StartPlane();
    NPCChooseTest::Player target;
    xEntFrame targetFrame{};
    Player(target, targetFrame, {0.0f, 0.0f, 50.0f}, 0x9300);
    // Assigned rather than added to, so the target carries exactly these two flags when the shot
    // finds it.
    target.baseFlags = kBaseIsEntity | kBaseEnabled;
    target.eventFunc = &BiplaneRecordDamage;
    // The collision shape is registered with the target as its owner. That is how a hit on the
    // geometry leads back to an entity that can receive the damage event.
    Wall({0.0f, 0.0f, 50.0f}, {5.0f, 5.0f, 1.0f}, &target);
    ASSERT_TRUE(zNPCBiplaneActiveArray::AddElement(&plane_.npc));
    auto* fire = Make<zNPCBiplaneBTAttackFireAction>("Action_NPC_Biplane_AttackFire");
    // Two draws from the middle of the range, worth 0 on the scale where 0xC0000000 is 0.5, keep
    // the shot on the straight line to the target.
    Feed({0x80000000u, 0x80000000u});
    EXPECT_EQ(fire->Update(1.0f / 60.0f), eTaskState_Complete);
    unsigned int event = 0, type = 0;
    // Starts at -1 because the expected player index is 0, which could otherwise be mistaken for a
    // variable that was never written.
    int first = -1;
    zEntEventLastOfType(event, type, first);
    EXPECT_EQ(event, 0x6C3360AAu);
    EXPECT_EQ(type, 201u);
    EXPECT_EQ(first, 0) << "the player index";
    ASSERT_EQ(BiplaneDamageReceived().size(), 1u);
    EXPECT_FLOAT_EQ(BiplaneDamageReceived()[0], 0.5f);

    // Geometry with no game object stops the shot and nothing is damaged.
    Wall({0.0f, 0.0f, 30.0f}, {5.0f, 5.0f, 1.0f});
    Feed({0x80000000u, 0x80000000u});
    EXPECT_EQ(fire->Update(1.0f / 60.0f), eTaskState_Complete);
    EXPECT_EQ(BiplaneDamageReceived().size(), 1u);
}

TEST_F(zNPCBiplaneBTActionsTest, SelectTargetTakesTheNearestVisibleEnemyWithinAThousandFirstListedOnATie) {
    StartPlane();
    NPCChooseTest::Player a, b, far;
    xEntFrame fa{}, fb{}, ff{};
    Player(a, fa, {100.0f, 0.0f, 0.0f}, 0xA1);
    Player(b, fb, {-100.0f, 0.0f, 0.0f}, 0xA2);
    Player(far, ff, {0.0f, 0.0f, 1000.0f}, 0xA3);
    auto* select = Make<zNPCBiplaneBTSelectTargetAction>("Action_NPC_Biplane_SelectTarget");
    // With no candidate the action keeps running instead of failing, and it leaves the target
    // empty.
    SetPlayers({&far});
    EXPECT_EQ(select->Update(1.0f / 60.0f), eTaskState_Running) << "1000 units is not within 1000";
    EXPECT_EQ(Target(), nullptr);
    // The far player is listed first and still loses, so distance decides before list order. The
    // other two are both 100 units away, and the first of them wins.
    SetPlayers({&far, &a, &b});
    EXPECT_EQ(select->Update(1.0f / 60.0f), eTaskState_Complete);
    EXPECT_EQ(Target(), &a);
    // Blocks only the line to the first player at x = 100. The next update replaces the target
    // already chosen instead of keeping it.
    Wall({50.0f, 0.0f, 0.0f}, {1.0f, 10.0f, 10.0f});
    EXPECT_EQ(select->Update(1.0f / 60.0f), eTaskState_Complete);
    EXPECT_EQ(Target(), &b) << "a hidden enemy is passed over";
}

TEST_F(zNPCBiplaneBTActionsTest, TheHalfLoopClimbsFromABalloonAndDivesFromAnythingElse) {
    StartPlane();
    zBiplanePlayer player;
    xEntFrame playerFrame{};
    playerFrame.mat = plane_.frame.mat;
    playerFrame.mat.pos = {30.0f, 0.0f, 40.0f};
    // A unit heading with different x and z parts, so that a swapped or unreversed axis would show
    // in the checks below.
    playerFrame.mat.at = {0.6f, 0.0f, 0.8f};
    player.frame = &playerFrame;
    globals.players = {{&player}, 1};
    struct Case {
        SpecialWeaponType weapon;
        bool up;
    };
    for (const Case c : {Case{SW_BALLOON, true}, Case{SW_TENNIS_BALL, false}, Case{SW_HEAVY_DART, false}}) {
        player.swFiredType = c.weapon;
        auto* chase = Make<zNPCBiplaneBTChaseSpecialWeaponAction>("Action_NPC_Biplane_ChaseSpecialWeapon");
        chase->Begin();
        EXPECT_EQ(chase->specialControl.chaseUp, c.up);
        EXPECT_EQ(chase->chaseUp, c.up);
        EXPECT_EQ(plane_.steering.curControl, &chase->specialControl);
        // The final direction is the player's heading reversed on the ground plane, with world z
        // stored in y: (0.6, 0.8) becomes (-0.6, -0.8).
        EXPECT_FLOAT_EQ(chase->finalDir.x, -0.6f);
        EXPECT_FLOAT_EQ(chase->finalDir.y, -0.8f);
        // The weapon's place is taken from the player's position, again with z stored in y: (30,
        // 0, 40) gives 30 and 40.
        EXPECT_FLOAT_EQ(chase->specialControl.weaponPos.x, 30.0f);
        EXPECT_FLOAT_EQ(chase->specialControl.weaponPos.y, 40.0f);
        chase->End();
        EXPECT_EQ(plane_.steering.curControl, nullptr);
    }
    // Emptying the list sets up the case without a player, and also keeps the globals from
    // pointing at the local player once the test returns.
    globals.players = {};
    auto* alone = Make<zNPCBiplaneBTChaseSpecialWeaponAction>("Action_NPC_Biplane_ChaseSpecialWeapon");
    alone->Begin();
    EXPECT_EQ(alone->Update(1.0f / 60.0f), eTaskState_Fail) << "nothing to escape";
}

TEST_F(zNPCBiplaneBTActionsTest, SetAttackedWritesTheFlagAndShowsThePlaneBusy) {
    StartPlane();
    Zozu::Action_NPC_Biplane_SetAttacked record{};
    record.Value = 1;
    auto* set = Make<zNPCBiplaneBTSetAttackedAction>("Action_NPC_Biplane_SetAttacked", &record);
    // Set to something other than eBiplaneActionOther, so that the change made by Begin is
    // visible.
    plane_.npc.currentActionType = eBiplaneActionEvading;
    set->Begin();
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionOther);
    // The action type changes in Begin, but the flag is written in Update, which completes in a
    // single call even with no time passing.
    EXPECT_EQ(set->Update(0.0f), eTaskState_Complete);
    EXPECT_TRUE(plane_.npc.attacked);
    record.Value = 0;
    auto* clear = Make<zNPCBiplaneBTSetAttackedAction>("Action_NPC_Biplane_SetAttacked", &record);
    // Run without Begin, which shows that Update alone is enough to clear the flag.
    EXPECT_EQ(clear->Update(0.0f), eTaskState_Complete);
    EXPECT_FALSE(plane_.npc.attacked);
    auto* special = Make<zNPCBiplaneBTSpecialMoveAction>("Action_NPC_Biplane_SpecialMove");
    plane_.npc.currentActionType = eBiplaneActionAttacking;
    special->Begin();
    EXPECT_EQ(plane_.npc.currentActionType, eBiplaneActionOther);
    EXPECT_EQ(special->Update(0.0f), eTaskState_Complete);
}

} // namespace
