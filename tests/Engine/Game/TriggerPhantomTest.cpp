/*
 * Checks how a trigger notices what enters and leaves it and which events it sends: count and
 * weight thresholds, include and exclude lists, per-player events, reply links, disabling,
 * resetting and the limit on tracked collidables. A test loads trigger records, places or moves
 * bodies and phantoms, runs a frame, and compares the captured event lines, often in exact order,
 * with the trigger's own counters. Movement is noticed when a frame runs, so each change of
 * position is followed by one before anything is checked. The last tests cover changes made during
 * a physics step and the global table of autotarget objects.
 */
#include "tests/Engine/Game/TriggerPhantomTestSupport.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/AutotargetObject.h"
#include "Engine/Game/zPOWGroup.h"
#include "Engine/Game/zPOWManager.h"
#include "Engine/Game/zPhysicsObject.h"
#include "Source/Engine/World/EntityManager.h"

#include <cmath>

namespace {

// The lists follow the count after each move: 1, 2, 3 on the way in and 2, 1, 0 on the way out.
// The enter event repeats for each entry that leaves the count at or above the threshold, while
// the exit event comes once, when the count drops to one below it. With threshold 2 that is the
// second exit, and with threshold 0 it does not come at all.
struct ThresholdCase {
    uint32_t threshold;
    std::vector<bool> enterThresholdOnEntry; // per entry, 1st to 3rd
    std::vector<bool> exitThresholdOnExit;   // per exit, 1st to 3rd
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << "threshold " << c.threshold; }

class TriggerThresholdTest : public TriggerPhantomTest, public testing::WithParamInterface<std::tuple<ThresholdCase, int>> {};

TEST_P(TriggerThresholdTest, EachEntryAndExitIsTestedAgainstTheCountAfterIt) {
    const auto& [c, type] = GetParam();
    TriggerRecord r;
    r.type = type;
    r.threshold = c.threshold;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    TriggerTestOwner owners[3] = {Owner(0xA1), Owner(0xA2), Owner(0xA3)};
    PhysicsKit::PhysicsBody* bodies[3];
    // The bodies start well above the trigger and 5 units apart, so the frame before the loop
    // finds none inside and each later frame sees a single entry.
    for (int i = 0; i < 3; ++i) bodies[i] = Body(&owners[i], {0.0f, 50.0f + 5.0f * static_cast<float>(i), 0.0f});
    Frame();
    for (int i = 0; i < 3; ++i) {
        MoveTo(bodies[i], kInside);
        // The order matters: the general event comes before the threshold event.
        std::vector<std::string> expected{Ev(kEventEnterAnyTrigger)};
        if (c.enterThresholdOnEntry[i]) expected.push_back(Ev(kEventEnterThreshold));
        EXPECT_EQ(Own(EventsOf([&] { Frame(); })), expected) << "entry " << i + 1;
    }
    for (int i = 0; i < 3; ++i) {
        MoveTo(bodies[i], {40.0f, 0.0f, 0.0f});
        std::vector<std::string> expected{Ev(kEventExitAny)};
        if (c.exitThresholdOnExit[i]) expected.push_back(Ev(kEventExitThreshold));
        EXPECT_EQ(Own(EventsOf([&] { Frame(); })), expected) << "exit " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(ThresholdsZeroOneTwo, TriggerThresholdTest,
                         testing::Combine(testing::Values(ThresholdCase{0, {true, true, true}, {false, false, false}},
                                                          ThresholdCase{1, {true, true, true}, {false, false, true}},
                                                          ThresholdCase{2, {false, true, true}, {false, true, false}}),
                                          testing::Values(TRIGGER_AABBOX, TRIGGER_BOX)));

// Each weight is cut to a whole number before it is added: 0.9 gives 0 and 2.7 gives 2, so the sum
// is 2, where cutting the sum of 3.6 would give 3. The NPC phantom then adds 1000, and 1002
// reaches the weight threshold of 1000.
TEST_F(TriggerPhantomTest, WeightsAreWholeNumbersAndAnNPCPhantomWeighsAThousand) {
    TriggerRecord r;
    r.weightThreshold = 1000.0f;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    TriggerTestOwner light = Owner(0xB1), heavy = Owner(0xB2);
    zNPCEntity npc;
    npc.id = 0xB3;
    Body(&light, kInside, 0.9f);
    Frame();
    EXPECT_EQ(T()->penetrationWeight, 0.0f) << "0.9 counts as 0";
    Body(&heavy, kInside, 2.7f);
    Frame();
    EXPECT_EQ(T()->penetrationWeight, 2.0f);
    PhysicsKit::PhysicsPhantom* p = Phantom(&npc, kInside);
    const auto events = Own(EventsOf([&] { Frame(); }));
    EXPECT_EQ(T()->penetrationWeight, 1002.0f);
    EXPECT_EQ(events, (std::vector<std::string>{Ev(kEventEnterAnyTrigger), Ev(kEventEnterThreshold), Ev(kEventEnterWeightThreshold)}));
    MoveTo(p, kOutside);
    // Two bodies remain, so the count threshold is still met and no exit event is sent for it; the
    // weight falls from 1002 to 2 and crosses its own threshold.
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), (std::vector<std::string>{Ev(kEventExitAny), Ev(kEventExitWeightThreshold)}));
    EXPECT_EQ(T()->penetrationWeight, 2.0f);
}

class TriggerKindTest : public TriggerPhantomTest, public testing::WithParamInterface<int> {};

// The second trigger and the fixed body both share the space of the first trigger. Neither may
// send an event, raise the count or stay in the listener's list of overlaps.
TEST_P(TriggerKindTest, AnotherTriggerAndAFixedBodyNeverCount) {
    TriggerRecord r;
    r.type = GetParam();
    TriggerRecord other;
    other.type = TRIGGER_SPHERE;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r), Trigger(kTrigger + 1, other)}));
    TriggerTestOwner wall = Owner(0xC1);
    Body(&wall, kInside, 0.0f, PhysicsKit::MotionType::Fixed);
    const auto events = EventsOf([&] {
        Frame();
        Frame();
    });
    EXPECT_EQ(Own(events), std::vector<std::string>{});
    EXPECT_EQ(T()->penetrationCount, 0);
    EXPECT_EQ(T()->listener.overlapCount, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryKind, TriggerKindTest, testing::Values(TRIGGER_AABBOX, TRIGGER_BOX, TRIGGER_SPHERE, TRIGGER_CAPSULE));

// An empty include list lets everyone through, while a filled one shuts out whoever it does not
// name. With 0xA in both lists nobody is notified: 0xA is excluded and 0xB is not included.
struct ListCase {
    std::vector<uint64_t> include, exclude;
    bool aNotified, bNotified;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "include " << c.include.size() << " exclude " << c.exclude.size(); }

class TriggerListTest : public TriggerPhantomTest, public testing::WithParamInterface<ListCase> {};

TEST_P(TriggerListTest, ExcludeWinsOverIncludeAndAnIncludeListNamesTheOnlyOnesNotified) {
    const ListCase& c = GetParam();
    TriggerRecord r;
    r.include = c.include;
    r.exclude = c.exclude;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    TriggerTestOwner a = Owner(0xA), b = Owner(0xB);
    // The filter is asked directly first and then through real entries, so the events and the
    // count must agree with what Notify answers.
    EXPECT_EQ(T()->Notify(&a), c.aNotified);
    EXPECT_EQ(T()->Notify(&b), c.bNotified);
    Body(&a, kInside);
    Body(&b, kInside);
    const auto events = Own(EventsOf([&] { Frame(); }));
    EXPECT_EQ(std::count(events.begin(), events.end(), Ev(kEventEnterAnyTrigger)), (c.aNotified ? 1 : 0) + (c.bNotified ? 1 : 0));
    EXPECT_EQ(T()->penetrationCount, (c.aNotified ? 1 : 0) + (c.bNotified ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(IncludeExclude, TriggerListTest,
                         testing::Values(ListCase{{}, {}, true, true}, ListCase{{0xA}, {0xA}, false, false}, ListCase{{0xA}, {}, true, false},
                                         ListCase{{}, {0xB}, true, false}, ListCase{{0xA, 0xB}, {0xB}, true, false}));

TEST_F(TriggerPhantomTest, PlayersAreReportedPerCollidableAndAllFourSetTheLastBit) {
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, TriggerRecord{})}));
    zPlayer players[4];
    PhysicsKit::PhysicsPhantom* phantoms[4];
    for (int i = 0; i < 4; ++i) {
        MakePlayer(players[i], 0xD0 + static_cast<uint64_t>(i), i);
        phantoms[i] = Phantom(&players[i], kOutside);
    }
    // A second collidable with the same owner as the first phantom. It makes a full entry of its
    // own, so the first player's events come twice, yet the player still takes a single bit in the
    // flags.
    PhysicsKit::PhysicsBody* second = Body(&players[0], kOutside);
    Frame();
    MoveTo(phantoms[0], kInside);
    MoveTo(second, kInside);
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })),
              (std::vector<std::string>{Ev(kEventEnterAnyTrigger), Ev(kEventEnterP1), Ev(kEventEnterThreshold), Ev(kEventEnterAnyTrigger), Ev(kEventEnterP1),
                                        Ev(kEventEnterThreshold)}));
    EXPECT_EQ(T()->playersEnteredFlag, 1u);
    for (int i = 1; i < 4; ++i) MoveTo(phantoms[i], kInside);
    const auto all = Own(EventsOf([&] { Frame(); }));
    // The event for all four players comes before the threshold event of the same entry, so it is
    // counted separately below instead of being looked for at the end.
    EXPECT_EQ(all.back(), Ev(kEventEnterThreshold));
    EXPECT_EQ(std::count(all.begin(), all.end(), Ev(kEventEnterAll)), 1);
    // Player i holds bit i, so four players give 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(T()->playersEnteredFlag, 15u);
    for (int i = 0; i < 4; ++i) MoveTo(phantoms[i], kOutside);
    MoveTo(second, kOutside);
    const auto out = Own(EventsOf([&] { Frame(); }));
    // Four phantoms and the extra body make five exits, though there are only four players.
    EXPECT_EQ(std::count(out.begin(), out.end(), Ev(kEventExitAny)), 5) << "two that leave in one frame both report";
    EXPECT_EQ(out.back(), Ev(kEventExitAll));
    EXPECT_EQ(std::count(out.begin(), out.end(), Ev(kEventExitAll)), 1);
    EXPECT_EQ(T()->playersEnteredFlag, 0u);
}

TEST_F(TriggerPhantomTest, ReplyLinksGoToTheObjectThatEnteredButAPooledObjectGetsNoExitReply) {
    // The pooled object is the one prop of a physics object group, made by the group's pool under
    // the id of its object record (0xE2), at a point outside the trigger.
    const std::string object = "blob 226 POWObject\n  u64 226\n  type POWObject\n  u16 0 1\n  u64 0\n  u8 0\n  pad 3\n"
                               "  f32 1.0 0.5 0.2 0.0 0.05 5.0\n  pad 60\n  u32 0 0\n";
    const std::string group = "blob 227 POWGroup\n  u64 227\n  type POWGroup\n  u16 0 0\n  u32 0 0\n  u32 1\n  pad 4\n  u64 226\n"
                              "  u8 0 2\n  pad 6\n  u64 0\n  pad 20\n  u32 0 0\n  u32 0x20\n  pad 8\n  f32 20.0 0.0 0.0\n  pad 52\n";
    // Both reply links name 0x999, but the expected lines below carry the ids of the objects that
    // entered: a reply goes to the visitor and not to the link's own target.
    ASSERT_TRUE(LoadScene("domain logic\nparcel P\n" +
                          Describe(Trigger(kTrigger, TriggerRecord{}, {Link("EnterReply", "Reset", 0x999), Link("ExitReply", "Reset", 0x999)})) +
                          object + group));
    gPOWManager.ScenePrepare();
    zPOWGroup* pool = Find<zPOWGroup>(227);
    ASSERT_NE(pool, nullptr);
    // The pool has to be set up and activated before its object can be used; the asserts that
    // follow stop the test if the object or its body was not made.
    pool->Setup();
    pool->Activate();
    ASSERT_EQ(pool->numObjs, 1);
    ASSERT_NE(pool->objPtrs[0], nullptr);
    PhysicsKit::PhysicsBody* b = pool->objPtrs[0]->Body();
    ASSERT_NE(b, nullptr);
    TriggerTestOwner prop = Owner(0xE1);
    PhysicsKit::PhysicsBody* a = Body(&prop, kInside);
    MoveTo(b, kInside);
    const auto in = EventsOf([&] { Frame(); });
    EXPECT_EQ(std::count(in.begin(), in.end(), Line(kTrigger, 0xE1, Ev(kEventReset) + " param 0x00000000 ignored")), 1);
    // The prop answers the reset itself.
    const std::string toPooled = Line(kTrigger, 0xE2, Ev(kEventReset) + " param 0x00000000");
    EXPECT_EQ(std::count(in.begin(), in.end(), toPooled), 1);
    MoveTo(a, kOutside);
    MoveTo(b, kOutside);
    const auto out = EventsOf([&] { Frame(); });
    EXPECT_EQ(std::count(out.begin(), out.end(), Line(kTrigger, 0xE1, Ev(kEventReset) + " param 0x00000000 ignored")), 1);
    // The pooled object gets no reply on leaving, although the next check shows that its exit was
    // reported like the other one.
    EXPECT_EQ(std::count(out.begin(), out.end(), toPooled), 0);
    EXPECT_EQ(std::count(out.begin(), out.end(), Line(0, kTrigger, Ev(kEventExitAny))), 2);
}

// The body does not move in this test. Disabling takes effect as exits in the next frame, once,
// and enabling makes the same body enter again.
TEST_F(TriggerPhantomTest, ADisabledShapeTriggerLetsGoOfWhatIsInsideAndTakesItBackWhenEnabled) {
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, TriggerRecord{})}));
    TriggerTestOwner a = Owner(0xF1);
    Body(&a, kInside);
    Frame();
    ASSERT_EQ(T()->penetrationCount, 1);
    zEntEvent(T(), kEventTriggerDisable, nullptr);
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), (std::vector<std::string>{Ev(kEventExitAny), Ev(kEventExitThreshold)}));
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), std::vector<std::string>{});
    zEntEvent(T(), kEventTriggerEnable, nullptr);
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), (std::vector<std::string>{Ev(kEventEnterAnyTrigger), Ev(kEventEnterThreshold)}));
}

// The mass of 3.5 is traced as weight 3, the whole number that the trigger counts. On exit the
// line shows the count and weight that remain, not those of the body that left.
TEST_F(TriggerPhantomTest, TheTraceShowsEveryCountedEntryAndExitWithCountAndWeight) {
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, TriggerRecord{})}));
    TriggerTestOwner a = Owner(0x1234);
    PhysicsKit::PhysicsBody* body = Body(&a, kInside, 3.5f);
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Physics));
    testing::internal::CaptureStdout();
    Frame();
    MoveTo(body, kOutside);
    Frame();
    Host::GetHarness().SetTraces(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("physics trigger 0x0000000000007001 enter 0x0000000000001234 count 1 weight 3\n"), std::string::npos) << out;
    EXPECT_NE(out.find("physics trigger 0x0000000000007001 exit 0x0000000000001234 count 0 weight 0\n"), std::string::npos) << out;
}

TEST_F(TriggerPhantomTest, MoreThanAHundredCollidablesAreCappedWithAMessage) {
    TriggerRecord r;
    r.m[0][0] = r.m[1][1] = r.m[2][2] = 20.0f;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    std::vector<TriggerTestOwner> owners;
    owners.reserve(101);
    // The bodies are given pointers into this vector, so it is filled completely before the first
    // address is taken; growing it later could move the owners.
    for (int i = 0; i < 101; ++i) owners.push_back(Owner(0x100 + static_cast<uint64_t>(i)));
    // Rows of ten, one unit apart: x runs from -4.5 to 4.5 and y from -5 to 5, which keeps all 101
    // bodies inside the enlarged trigger.
    for (int i = 0; i < 101; ++i) Body(&owners[static_cast<size_t>(i)], {static_cast<float>(i % 10) - 4.5f, static_cast<float>(i / 10) - 5.0f, 0.0f});
    ClearCaptured();
    Frame();
    Frame();
    EXPECT_EQ(T()->penetrationCount, 100);
    const std::string said = Captured();
    EXPECT_NE(said.find("more than 100 collidables"), std::string::npos) << said;
    // The first and the last occurrence are at the same place, so the second frame did not repeat
    // the message.
    EXPECT_EQ(said.find("more than 100 collidables"), said.rfind("more than 100 collidables")) << "said once";
}

TEST_F(TriggerPhantomTest, ARecordOfAnUnknownKindMakesNoPhantomAndItsUpdateDoesNothing) {
    TriggerRecord r;
    // None of the four kinds has this value, so no shape is made, and neither a frame nor a reset
    // may make a phantom later.
    r.type = 4;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r)}));
    EXPECT_EQ(T()->collector, nullptr);
    EXPECT_EQ(xHavok_GetWorld()->phantomCount(), 0);
    TriggerTestOwner a = Owner(0x11);
    Body(&a, kInside);
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), std::vector<std::string>{});
    zEntEvent(T(), kEventReset, nullptr);
    EXPECT_EQ(xHavok_GetWorld()->phantomCount(), 0);
}

TEST_F(TriggerPhantomTest, EventsFromTheStepRunThereButTheWorldChangesTheyCauseWaitForItsEnd) {
    // Entering resets the trigger: a new phantom replaces the old one while the world steps.
    TriggerRecord r;
    r.type = TRIGGER_AABBOX;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, r, {Link("EnterAny", "Reset", kTrigger)})}));
    // Kept just to compare addresses. The phantom may be gone after the step, so it must not be
    // read through this pointer.
    PhysicsKit::PhysicsPhantom* first = T()->collector;
    TriggerTestOwner a = Owner(0x21);
    Body(&a, kInside);
    const auto events = EventsOf([&] {
        xHavok_BSPVisibilityChecked();
        xHavok_UpdateSimWorld(1.0f / 60.0f);
    });
    EXPECT_EQ(std::count(events.begin(), events.end(), Line(kTrigger, kTrigger, Ev(kEventReset) + " param 0x00000000 link 0")), 1);
    EXPECT_NE(T()->collector, first);
    EXPECT_EQ(xHavok_GetWorld()->phantomCount(), 1) << "the old phantom went and the new one came at the step's end";
    EXPECT_EQ(T()->collector->world(), xHavok_GetWorld());
    EXPECT_TRUE(T()->collector->hasProperty(kPropertyTriggerPhantom));
}

// Reset differs from disabling: the count drops to zero at once and no exit is reported, the reset
// itself being the one event seen. It also undoes the earlier disable, as the record says enabled.
TEST_F(TriggerPhantomTest, ResetTakesTheRecordsStateAgainWithoutExitEvents) {
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, TriggerRecord{})}));
    TriggerTestOwner a = Owner(0x31);
    Body(&a, kInside);
    Frame();
    zEntEvent(T(), kEventTriggerDisable, nullptr);
    const auto events = Own(EventsOf([&] { zEntEvent(T(), kEventReset, nullptr); }));
    EXPECT_EQ(events, std::vector<std::string>{Ev(kEventReset)});
    EXPECT_EQ(T()->penetrationCount, 0);
    EXPECT_TRUE(T()->enabled);
    EXPECT_EQ(Own(EventsOf([&] { Frame(); })), (std::vector<std::string>{Ev(kEventEnterAnyTrigger), Ev(kEventEnterThreshold)}))
        << "what is still inside enters the new phantom";
}

TEST_F(TriggerPhantomTest, ATargettableTriggerIsRegisteredOnceAsAPhantomAndAPlainOneNot) {
    // The table is global and may still hold entries from earlier tests, while the checks below
    // use fixed slots.
    numAutotargetObjects = 0;
    TriggerRecord targettable;
    targettable.targettable = true;
    ASSERT_TRUE(LoadRecords({Trigger(kTrigger, targettable), Trigger(0x7002, TriggerRecord{})}));
    // This runs on top of the load, and the trigger must still hold one slot and not two. The
    // plain trigger in the same scene takes none.
    T()->DebugReset();
    ASSERT_EQ(numAutotargetObjects, 1u);
    EXPECT_EQ(autotargetObjects[0].object, T());
    EXPECT_EQ(autotargetObjects[0].type, 2u);
    // A second object of the same record registers too, and going away empties only its own slot.
    World::EntityManager* manager = World::GetEntityManager();
    // Makes another object from the same handle and asset, which takes slot 1 while the scene's
    // own trigger stays in slot 0.
    World::Entity* copy = Zozu::TriggerPhantomAsset::Create(manager->FindHandle(kTrigger),
                                                            static_cast<Zozu::TriggerPhantomAsset*>(manager->FindAsset(kTrigger)));
    ASSERT_EQ(numAutotargetObjects, 2u);
    static_cast<TriggerPhantom*>(copy)->Deactivate();
    EXPECT_EQ(numAutotargetObjects, 2u) << "the slot stays, so the players' target indices keep their meaning";
    EXPECT_EQ(autotargetObjects[0].object, T());
    EXPECT_EQ(autotargetObjects[1].object, nullptr);
}

} // namespace
