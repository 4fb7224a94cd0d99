// Slide slopes made from their records through the loading road: the record's values, trigger ids
// that name nothing, a trigger table past the blob's end, a missing curve, and the slope's events.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zInteractionManager.h"
#include "Engine/Game/zSlope.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/InteractionDeviceRecords.h"
#include "SceneObjectTestSupport.h"
#include "zSlopeTestSupport.h"

namespace {

// Every scene in this file contains the curves kCurve and kAICurve, because Load puts them in.
// kSlopeMissing is the id of no curve, for the slope that is to lack one.
constexpr uint64_t kSlope = 0x5100, kCurve = 0x5200, kAICurve = 0x5201, kSlopeMissing = 0x5999;

// A straight curve of one segment, 100 long down +z.
std::string SlopeCurveBlob(uint64_t uid) {
    // The position along the segment is half of the first coefficient plus half of the second
    // times u. With 0 and 200 in z it runs from 0 at u = 0 to 100 at u = 1, which agrees with the
    // segment length of 100 written after it.
    std::ostringstream d;
    d << "blob " << uid << " Curve\n  s32 0\n  f32 -1 -1 -1 1 1 101\n  u32 4\n  ptr c" << uid << "\n  u32 1\n  ptr l" << uid
      << "\n  u32 2\n  ptr p" << uid << "\n  label c" << uid << "\n  f32 0 0 0  0 0 200  0 0 0  0 0 0\n  label l" << uid
      << "\n  f32 100\n  label p" << uid << "\n  f32 0 1\n";
    return d.str();
}

// The slope's record: its trigger ids (the table `count` long, whatever the ids listed), its curves,
// SlideSpeed 8, MoveSpeed 3, MoveAccel 2, alive, no animation packages.
TestRecord SlopeRecord(uint64_t id, uint32_t count, const std::string& triggerIds, uint64_t aiCurve = kAICurve) {
    TestRecord r;
    r.id = id;
    r.type = "Slope";
    std::ostringstream before;
    // The layout follows the record: the count and table pointer, the two curve ids, the three
    // speeds in the order slide, move, acceleration, then the alive byte padded to four. Swapping
    // two of the floats would still load and only show up in the value checks.
    before << "u32 " << count << "\n  ptr trig" << id << "\n  u64 " << kCurve << " " << aiCurve << "\n  f32 8 3 2\n  u8 1\n  pad 3\n  u64 0 0 0 0";
    r.before = before.str();
    r.tail = "label trig" + std::to_string(id) + "\n  u64 " + triggerIds;
    return r;
}

class SlopeRider : public zVYRNPlayer {
public:
    float GetCapsuleHeight() override { return 1.8f; }
};

class zSlopeTest : public SceneObjectTest {
protected:
    bool Load(const std::vector<TestRecord>& slopes) {
        // Both curves and all slopes go into one description, so the ids in the slope records can
        // be resolved within the same scene.
        std::string description = "domain logic\nparcel P\n" + SlopeCurveBlob(kCurve) + SlopeCurveBlob(kAICurve);
        for (const TestRecord& r : slopes) description += Describe(r);
        return LoadScene(description);
    }
};

TEST_F(zSlopeTest, ASlopeTakesItsValuesFromItsRecordAndTriggerIdsThatNameNothingLeaveEmptyEntries) {
    ASSERT_TRUE(Load({SlopeRecord(kSlope, 2, "24576 24577")}));
    auto* slope = Find<zSlope>(kSlope);
    ASSERT_NE(slope, nullptr);
    EXPECT_EQ(slope->baseType, 155u);
    slope->Setup();
    ASSERT_EQ(slope->triggerCount, 2u);
    EXPECT_EQ(slope->triggers[0], nullptr);
    EXPECT_EQ(slope->triggers[1], nullptr);
    EXPECT_NE(slope->SlopeCurve, nullptr);
    EXPECT_NE(slope->AICurve, nullptr);
    EXPECT_EQ(slope->SlideSpeed, 8.0f);
    EXPECT_EQ(slope->MoveLRSpeed, 3.0f);
    EXPECT_EQ(slope->MoveLRAccel, 2.0f);
    EXPECT_TRUE(slope->Alive);
    EXPECT_EQ(slope->GetAnimPackage(PLAYER_OSRIC), nullptr);
    // The point lies halfway along the curve, so the missing triggers and not the position make
    // the answer false.
    EXPECT_FALSE(slope->Contains({0, 0, 50})) << "no trigger, no slope";
}

TEST_F(zSlopeTest, ATriggerTablePastTheBlobsEndIsRefusedAndAMissingCurveLeavesTheSlopeUnusable) {
    // One scene holds both cases: the slope with the oversized table is dropped, and the one
    // beside it still loads. That second slope names a loaded curve as its own line and lacks only
    // the AI curve.
    ASSERT_TRUE(Load({SlopeRecord(kSlope, 100000, "1"), SlopeRecord(kSlope + 1, 0, "0", kSlopeMissing)}));
    EXPECT_EQ(Find(kSlope), nullptr) << "refused";
    auto* curveless = Find<zSlope>(kSlope + 1);
    ASSERT_NE(curveless, nullptr);
    curveless->Setup();
    EXPECT_EQ(curveless->triggers, nullptr) << "no table for no trigger";
    EXPECT_EQ(curveless->AICurve, nullptr);
    EXPECT_FALSE(curveless->Usable());
}

TEST_F(zSlopeTest, TheSlopesEventsSwitchItSetItsSpeedResetItAndTakeItsRecordAgain) {
    ASSERT_TRUE(Load({SlopeRecord(kSlope, 1, "0")}));
    auto* slope = Find<zSlope>(kSlope);
    ASSERT_NE(slope, nullptr);
    slope->Setup();
    auto send = [slope](uint32_t event, Zozu::EventAny* params = nullptr) { slope->eventFunc(nullptr, slope, event, params); };
    send(0x15E9C9EB); // "DeactivateSlope"
    EXPECT_FALSE(slope->Alive);
    send(0xAB54D968); // "ActivateSlope"
    EXPECT_TRUE(slope->Alive);
    Zozu::EventActionOneFloat speed{};
    speed.param0 = 12.5f;
    // The handler takes the new speed from param0 of the event's parameters. Sent without
    // parameters, the same event leaves 12.5 in place.
    send(0x30B74A1C, &speed); // "SetSlideSpeed"
    EXPECT_EQ(slope->SlideSpeed, 12.5f);
    send(0x30B74A1C); // without its parameter: nothing
    EXPECT_EQ(slope->SlideSpeed, 12.5f);
    send(0x15E9C9EB);
    send(0xA8B93047); // "Reset"
    EXPECT_TRUE(slope->Alive);
    EXPECT_EQ(slope->SlideSpeed, 12.5f) << "a reset keeps the speed the level set";
    // Unlike the reset, which only brings Alive back, this event reads the speed again and so
    // replaces the 12.5 with the record's 8.
    send(0x389E01C0); // the record again
    EXPECT_EQ(slope->SlideSpeed, 8.0f);
    EXPECT_EQ(slope->triggerCount, 1u);
}

TEST_F(zSlopeTest, ThePlayersInteractionManagerLetsTheSlopeOfTheSceneLinkThePlayerInItsTrigger) {
    ASSERT_TRUE(Load({SlopeRecord(kSlope, 1, "0")}));
    auto* slope = Find<zSlope>(kSlope);
    ASSERT_NE(slope, nullptr);
    slope->Setup();
    // The box is centred on z 50 and 200 long, so it covers z from -50 to 150, with the player at
    // its centre.
    SlopeBoxTrigger box({0, 0, 50}, {40, 40, 200});
    slope->triggers[0] = &box; // no level trigger object is made from a record yet

    SlopeRider player;
    xEntFrame frame{};
    frame.mat.pos = {0, 0, 50};
    player.frame = &frame;
    player.eName = PLAYER_BOSK;
    xMemInitAllocList();
    player.actionManager.Init(0x28);
    ASSERT_NE(player.actionManager.enableFlags, nullptr);
    // The flags are packed 32 to a word. Action 0x20 is number 32, so it falls in word 1 at bit 0,
    // and the 0x28 actions passed to Init need that second word.
    player.actionManager.enableFlags[0x20 / 32] = 1u << (0x20 % 32); // the slide alone
    player.actionManager.contextManager.SceneSetup();
    player.actionManager.contextManager.CollectionBegin();
    // The slope is never handed to the player: the interaction manager has to find it in the
    // loaded scene, ask it, and so set the link and the one offer.
    player.interactionManager.ContextCollect();
    EXPECT_EQ(player.slideSurface, slope);
    EXPECT_EQ(player.actionManager.contextManager.actionPoolTotal, 1);

    // The link from the first pass is removed, otherwise the null check below could not tell
    // whether the second pass had set it.
    player.slideSurface = nullptr;
    player.actionManager.enableFlags[0x20 / 32] = 0;
    player.interactionManager.ContextCollect();
    EXPECT_EQ(player.slideSurface, nullptr) << "not while the slide is disabled";
    player.actionManager.contextManager.SceneExit();
    // `frame` was declared after `player` and goes first, so the player must stop pointing at it
    // before the test ends.
    player.frame = nullptr;
}

} // namespace
