// The bird: its table, weight and heights, the three-capsule proxy and the bent-over box, the bones
// its head, jaw and beak need, the higher jump, and where it reaches for a dangle point.
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"

#include "Engine/Core/x/xHavok.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zQuibPlayerActions.h"
#include "Engine/Game/zStandInPlayer.h"
#include "Engine/Game/zVYRNPlayerActionFainted.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsBody.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Platform/Physics/PhysicsWorld.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

namespace {

// Fixture for the bird on the shared player rig, with physics and the clock running besides. A
// phantom exists only once a test has run Init, so a test that skips it sees the bird without its
// shapes.
class zQuibPlayerTest : public PlayerRigTest<zQuibPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
    }
    void TearDown() override {
        // The bird goes first, while physics is still up, because after Init it holds a phantom
        // and a character proxy that belong to that world.
        p_.Exit();
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    // Starts from a zeroed record and builds the bird's shapes through Init. Model and frame are
    // attached only afterwards, so a test of what Init finds on the model has to set `ogModel`
    // before its own call, as the bones test does.
    void InitQuib() {
        record_ = Zozu::xEntPlayerAsset{};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
    }
    Zozu::xEntPlayerAsset record_{};
};

TEST_F(zQuibPlayerTest, ItsTableHasFortyThreeActionsEachUnderItsOwnId) {
    p_.InitActions();
    const zPlayerActionManager& m = p_.actionManager;
    ASSERT_EQ(m.listSize, 43u);
    for (uint32_t id = 0; id < 43; ++id) {
        ASSERT_NE(m.actionList[id], nullptr) << id;
        EXPECT_EQ(m.actionList[id]->GetID(), id);
        EXPECT_FALSE(m.actionList[id]->IsPending()) << id;
    }
}

TEST_F(zQuibPlayerTest, InitMakesTheHeavyBirdWithThreeCapsulesAndNobodySwitchesToIt) {
    InitQuib();
    EXPECT_EQ(p_.eName, 3);
    EXPECT_EQ(p_.pWeight, 80.0f);
    EXPECT_TRUE(p_.IsSwitchLock());
    EXPECT_EQ(p_.combat->maximumHitPoints, 4.0f);
    // 4.95 is also the top of the third capsule below: its axis lies at 4.7 and its radius is
    // 0.25.
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 4.95f);
    EXPECT_EQ(p_.capRadius, 0.6f);
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    EXPECT_EQ(phantom->filterInfo(), 13u);
    EXPECT_EQ(phantom->getProperty(6666), 1u);
    const PhysicsKit::PhysicsShape* list = phantom->shape();
    ASSERT_EQ(list->type(), PhysicsKit::ShapeType::List);
    ASSERT_EQ(list->childCount(), 3);
    struct Capsule {
        float aY, aZ, bY, bZ, radius;
    };
    // Only y and z are compared. With its radius the first capsule spans y 0.04 to 3.04, set 0.5
    // behind the origin. The second rises above it to 4.7. The third lies flat at that height and
    // reaches z 1.25, which is why a turn in place can push it into something.
    const Capsule expected[] = {{0.64f, -0.5f, 2.44f, -0.5f, 0.6f}, {2.5f, 0.1f, 4.7f, 0.1f, 0.3f}, {4.7f, 0.1f, 4.7f, 1.0f, 0.25f}};
    for (int i = 0; i < 3; ++i) {
        const PhysicsKit::PhysicsShape* c = list->child(i);
        EXPECT_EQ(c->type(), PhysicsKit::ShapeType::Capsule) << i;
        EXPECT_FLOAT_EQ(c->vertexA().y, expected[i].aY) << i;
        EXPECT_FLOAT_EQ(c->vertexA().z, expected[i].aZ) << i;
        EXPECT_FLOAT_EQ(c->vertexB().y, expected[i].bY) << i;
        EXPECT_FLOAT_EQ(c->vertexB().z, expected[i].bZ) << i;
        EXPECT_FLOAT_EQ(c->radius(), expected[i].radius) << i;
    }
    ASSERT_NE(p_.pCharacterProxy, nullptr);
    // The square root of a half is the cosine of 45 degrees, the steepest slope the proxy takes.
    EXPECT_FLOAT_EQ(p_.pCharacterProxy->maxSlopeCosine(), std::sqrt(0.5f));
}

TEST_F(zQuibPlayerTest, BentOverItIsABoxOneAndThreeQuartersHighAndUprightAgainItsCapsules) {
    InitQuib();
    PhysicsKit::PhysicsPhantom* phantom = p_.pPhantomObject;
    ASSERT_NE(phantom, nullptr);
    PhysicsKit::PhysicsWorld* world = phantom->world();
    ASSERT_NE(world, nullptr);
    p_.SwapCapsule(true);
    EXPECT_TRUE(p_.isBentOver);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.75f);
    EXPECT_EQ(phantom->world(), world);
    const PhysicsKit::PhysicsShape* placed = phantom->shape();
    ASSERT_EQ(placed->type(), PhysicsKit::ShapeType::ConvexTransform);
    // A centre at 0.9 and a half height of 0.85 put the top of the box at 1.75, the height
    // reported above. Along z it runs from 0.7 - 1.75 = -1.05 to 2.45, so it reaches further to
    // the front than to the back.
    EXPECT_FLOAT_EQ(placed->childPlacement().translation.y, 0.9f);
    EXPECT_FLOAT_EQ(placed->childPlacement().translation.z, 0.7f);
    const PhysicsKit::PhysicsShape* box = placed->child(0);
    EXPECT_FLOAT_EQ(box->halfExtents().x, 0.65f);
    EXPECT_FLOAT_EQ(box->halfExtents().y, 0.85f);
    EXPECT_FLOAT_EQ(box->halfExtents().z, 1.75f);
    EXPECT_FLOAT_EQ(box->convexRadius(), 0.05f);
    p_.SwapCapsule(false);
    EXPECT_FALSE(p_.isBentOver);
    EXPECT_EQ(phantom->shape()->type(), PhysicsKit::ShapeType::List);
    EXPECT_EQ(phantom->world(), world);

    // A linked springboard counts at once, before any swap.
    zQuibSpringboard springboard;
    // The link alone gives the bent height, though `isBentOver` is still false. It must be cleared
    // again because the springboard is local to this test while the bird outlives it.
    p_.sbLink = &springboard;
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.75f);
    p_.sbLink = nullptr;

    // Out of the world the swap does nothing.
    world->removePhantom(phantom);
    p_.SwapCapsule(true);
    EXPECT_FALSE(p_.isBentOver);
    EXPECT_EQ(phantom->shape()->type(), PhysicsKit::ShapeType::List);
}

TEST_F(zQuibPlayerTest, ItFloatsDownOnABalloonBentOverAndStandsUpAsTheBalloonLetsGo) {
    InitQuib();
    p_.InitActions();
    auto* faint = static_cast<zPlayerFainted*>(p_.actionManager.GetAction(zVYRNActionID::Fainted));
    ASSERT_NE(faint, nullptr);
    p_.balloonTimeLeft = -2.0f; // a respawn in place, with a balloon
    ASSERT_TRUE(faint->BalloonRespawnCheck());
    EXPECT_TRUE(p_.isBentOver);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 1.75f);
    faint->BalloonCB();
    EXPECT_FALSE(p_.isBentOver);
    EXPECT_FLOAT_EQ(p_.GetCapsuleHeight(), 4.95f);
}

TEST_F(zQuibPlayerTest, WithoutAPhantomTheShapeCallsDoNothing) {
    // Init has not run, so `pPhantomObject` is null and each call has to return before using it.
    // `isBentOver` must stay false too, or the flag would disagree with the shape.
    p_.SwapCapsule(true);
    EXPECT_FALSE(p_.isBentOver);
    p_.ChangeCapsule();
    p_.RotateCharacterProxy(1.0f / 60.0f);
    EXPECT_EQ(p_.pPhantomObject, nullptr);
}

TEST_F(zQuibPlayerTest, HeadJawAndBeakNeedTheirBonesOnItsModel) {
    struct Case {
        int bones;
        bool beak, jaw, head;
    };
    // Bones count from 0, so bone n needs a count of at least n + 1: bone 6 needs 7, bone 10 needs
    // 11 and bone 14 needs 15. Each row has just enough for one feature more than the row before.
    const Case cases[] = {{0, false, false, false}, {7, true, false, false}, {11, true, true, false}, {15, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bones);
        // Tracker, flapper and captured log start afresh in each case, so that nothing left by an
        // earlier Init can pass for a result of this one.
        p_.headTracker = zBoneTracker{};
        p_.jawFlapper = zPlayerJawFlapper{};
        play_.BoneCount = static_cast<uint16_t>(c.bones);
        ClearCaptured();
        record_ = Zozu::xEntPlayerAsset{};
        p_.ogModel = &model_;
        p_.Init(&record_);
        EXPECT_EQ(p_.headTracker.model, c.head ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 14; switched off: head tracking") != std::string::npos, !c.head) << Captured();
        EXPECT_EQ(p_.jawFlapper.ogModel, c.jaw ? &model_ : nullptr);
        EXPECT_EQ(Captured().find("none numbered 10; switched off: the jaw's moves") != std::string::npos, !c.jaw) << Captured();
        EXPECT_EQ(Captured().find("swings bone 6") != std::string::npos, !c.beak) << Captured();
    }
}

TEST_F(zQuibPlayerTest, ItsJumpPeaksTwoAndAHalfUpAfterThreeHundredEightySevenMilliseconds) {
    zQuibPlayerJump jump;
    jump.y = 1.0f;
    EXPECT_FLOAT_EQ(jump.GetY(0.0f), 1.0f);
    // From 1.0 up by 2.5 gives 3.5. The two checks after it, 0.0175 seconds to either side, show
    // that the bird is lower both before and after this moment.
    EXPECT_NEAR(jump.GetY(0.3875f), 3.5f, 1e-5f);
    EXPECT_LT(jump.GetY(0.37f), jump.GetY(0.3875f));
    EXPECT_LT(jump.GetY(0.405f), jump.GetY(0.3875f));
}

TEST_F(zQuibPlayerTest, ItReachesForADanglePointOneUnitAboveItself) {
    frame_.mat.pos = {1.0f, 2.0f, 3.0f};
    const xVec3 dangle = p_.GetInteractionTestPos(23);
    EXPECT_EQ(dangle.y, 3.0f);
    EXPECT_EQ(dangle.x, 1.0f);
    EXPECT_EQ(p_.GetInteractionTestPos(2).y, 2.0f);
}

std::vector<const xBase*>& QuibChaseHeard() {
    // Static because the event callback is a lambda without captures and can reach nothing local
    // to the test. The list outlasts a test, so it must be cleared before use.
    static std::vector<const xBase*> heard;
    return heard;
}

TEST_F(zQuibPlayerTest, StartChasePutsTheBirdInAChaseAndTellsTheHumansOnly) {
    zStandInPlayer osric, jory, bosk;
    osric.eName = PLAYER_OSRIC;
    jory.eName = PLAYER_JORY;
    bosk.eName = PLAYER_BOSK;
    // The three are enabled and listen alike, so Bosk's silence comes from the choice of receivers
    // and not from a deaf one.
    for (zStandInPlayer* p : {&osric, &jory, &bosk}) {
        p->baseFlags |= kBaseEnabled;
        p->eventFunc = [](xBase*, xBase* to, unsigned int, Zozu::EventAny*) { QuibChaseHeard().push_back(to); };
    }
    globals.players = {{&p_, &osric, &jory, &bosk}, 4};
    QuibChaseHeard().clear();
    p_.HandleEvent(nullptr, xWMLTypesEventID("Start Chase"), nullptr);
    EXPECT_TRUE(p_.inChase);
    EXPECT_EQ(QuibChaseHeard(), (std::vector<const xBase*>{&osric, &jory}));
    globals.players = {{&p_}, 1};
}

// Turned to face +x, the head capsule would reach into a block beside it.
TEST_F(zQuibPlayerTest, TheProxyTurnsWithTheBirdUnlessTheTurnPenetratesThenTheBirdStepsBack) {
    InitQuib();
    ASSERT_NE(p_.pPhantomObject, nullptr);
    PhysicsKit::PhysicsShape* block = PhysicsKit::PhysicsShape::createBox({0.3f, 0.3f, 0.3f});
    PhysicsKit::BodyInfo info;
    info.shape = block;
    // The block spans x 0.7 to 1.3 at the height of the third capsule. Facing +z that capsule
    // reaches only x 0.25; turned to +x its tip comes to 1.0 + 0.25 = 1.25, inside the block.
    info.position = {1.0f, 4.7f, 0.0f};
    info.motionType = PhysicsKit::MotionType::Fixed;
    PhysicsKit::PhysicsBody* body = PhysicsKit::PhysicsBody::create(info);
    block->removeReference();
    ASSERT_NE(body, nullptr);
    for (bool blocked : {true, false}) {
        SCOPED_TRACE(blocked);
        if (blocked) xHavok_GetWorld()->addBody(body);
        else xHavok_GetWorld()->removeBody(body);
        // Both passes start from an unturned phantom and a frame at the origin, or the step back
        // of the first would carry over into the second.
        p_.pPhantomObject->setTransform(PhysicsKit::Transform{});
        frame_.oldmat = frame_.mat = Identity();
        frame_.mat.right = {0.0f, 0.0f, -1.0f};
        frame_.mat.at = {1.0f, 0.0f, 0.0f};
        p_.RotateCharacterProxy(0.5f);
        const PhysicsKit::Quat q = p_.pPhantomObject->transform().rotation;
        // A quarter turn about y has the y part sin 45° = √0.5. The sign is dropped because a
        // quaternion and its negative are the same rotation.
        EXPECT_NEAR(std::fabs(q.y), blocked ? 0.0f : std::sqrt(0.5f), 1e-4f);
        // When blocked, the facing goes back to the old frame's +z and the bird moves along -x,
        // against the way it wanted to face.
        EXPECT_EQ(frame_.mat.at.z, blocked ? 1.0f : 0.0f);
        if (blocked) EXPECT_LT(frame_.mat.pos.x, -0.5f);
        else EXPECT_EQ(frame_.mat.pos.x, 0.0f);
    }
    body->removeReference();
}

} // namespace
