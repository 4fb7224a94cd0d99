// Entity triggers over players standing in a sphere trigger: what each update sends.
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zTriggerEntity.h"
#include "MadeOfHandleSupport.h"
#include "Source/Engine/Util/RTTID.h"
#include "TriggerShapeTestSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// The fixture builds a sphere trigger and three players by hand, and WatchWith gives the trigger
// its links, threshold and status records. Tests then move players with Place and run one update
// with Step. Trigger and players share EntHear as their event function, which logs each receiver
// and event in gEntHeard for Count to read. Step empties that log first, so the counts after it
// cover a single update.
constexpr unsigned int kEntEnterAny = 0x8A812DD8, kEntExitAny = 0x36599286, kEntEnterReply = 0xD6BC5172, kEntExitReply = 0x83B16590,
                       kEntEnterThreshold = 0x02CA28A3, kEntExitThreshold = 0x0B28DA21;
constexpr unsigned int kEntReplyAction = 0x1234, kEntLeaveAction = 0x5678;

std::vector<std::pair<const xBase*, unsigned int>> gEntHeard;

// The event is logged before it is handled, so anything the handler sends in turn comes later in
// the log. Only an object of the TriggerEnt type goes on to its real handler; for a player the log
// is the end of the way.
void EntHear(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    gEntHeard.push_back({to, event});
    if (to->typeID == Util::RTTID_IndexOfName("TriggerEnt")) zTriggerEntity::EventHandler(from, to, event, params);
}

/// A watched object: a player (of the player kind by its making) whose frame stands where the test
/// puts it.
struct EntWatched {
    zPlayer ent;
    xEntFrame frame{};
};

class zTriggerEntityTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        xMemInitAllocList();
        // The trigger's record and the link arrays are taken from the heap after this mark and go
        // back together when TearDown pops to it, so nothing frees them one by one.
        level_ = xMemPushBase();
        gEntHeard.clear();
        // A sphere of radius 1 around the origin, watching three players.
        auto* record = static_cast<Zozu::TriggerEntityAsset*>(xMemAlloc(Memory::GlobalHeapMain, sizeof(Zozu::TriggerEntityAsset), 0, eMemMgrTag_Trigger));
        record->trigger.ent.subtype = 1;
        record->trigger.ent.base.baseFlags = kBaseEnabled;
        ShapePutFloats(&record->trigger, 256, {0, 0, 0, 1});
        record_ = record;
        // The trigger is made of an entity trigger's handle, of the kind a level's is.
        t_ = MadeOfHandle<zTriggerEntity>(0x7E00, "TriggerEnt");
        ASSERT_NE(t_, nullptr);
        t_->asset = &record->trigger.ent;
        t_->subType = 1;
        t_->frame = &frame_;
        t_->observers = slots_;
        t_->baseFlags = kBaseEnabled | kBaseIsEntity;
        t_->eventFunc = EntHear;
        t_->SetFrameFromTransform();
        for (EntWatched& w : watched_) {
            w.ent.baseFlags = kBaseEnabled | kBaseIsEntity;
            w.ent.frame = &w.frame;
            w.ent.eventFunc = EntHear;
            // At x = 10 a player is well outside the radius of 1, so each test starts with nobody
            // inside.
            Place(w, 10.0f);
        }
    }
    void TearDown() override {
        // The trigger goes first, while the record and links it points to are still on the heap.
        GiveBackMadeOfHandle(t_);
        xMemPopBase(level_);
        WorldTest::TearDown();
    }
    // Links by source event (each to no object), set up with every watched player as a record.
    void WatchWith(std::initializer_list<std::pair<unsigned int, unsigned int>> links, uint32_t threshold = 0) {
        // The extra element keeps the request above zero bytes for an empty list; the stored count
        // takes in only the real links.
        auto* array = static_cast<Zozu::LinkAssetBaseNew*>(
            xMemAlloc(Memory::GlobalHeapMain, (links.size() + 1) * sizeof(Zozu::LinkAssetBaseNew), 0, eMemMgrTag_Trigger));
        int n = 0;
        for (const auto& [source, action] : links) {
            // Clears what the heap memory held before, since only the two event types are filled
            // in below.
            array[n] = Zozu::LinkAssetBaseNew{};
            array[n].srcEvent.type = static_cast<int32_t>(source);
            array[n].dstEvent.type = static_cast<int32_t>(action);
            ++n;
        }
        record_->trigger.EventLinksNew.EventLinksArray.count = static_cast<uint32_t>(n);
        record_->trigger.EventLinksNew.EventLinksArray.data.Set(reinterpret_cast<unsigned char*>(array));
        record_->Threshold = threshold;
        t_->linkArray = &record_->trigger.EventLinksNew;
        // Set-up has to follow the links and threshold, because it derives flags such as
        // hasAnyLink from them. The status array is put in after it, so the three players are
        // watched whatever set-up left in baseStatus.
        t_->DoSetup();
        for (int i = 0; i < 3; ++i) status_[i].SetBase(&watched_[i].ent);
        t_->baseStatus = status_;
        t_->numberOfBaseStatus = 3;
    }
    // Only the frame moves; the trigger notices at its next update.
    static void Place(EntWatched& w, float x) { w.frame.mat.pos = {x, 0.0f, 0.0f}; }
    // A null `to` counts the event for every receiver.
    int Count(unsigned int event, const xBase* to = nullptr) const {
        int n = 0;
        for (const auto& [who, e] : gEntHeard) n += e == event && (!to || who == to);
        return n;
    }
    void Step() {
        gEntHeard.clear();
        t_->Update(1.0f / 60.0f);
    }

    int level_ = 0;
    Zozu::TriggerEntityAsset* record_ = nullptr;
    zTriggerEntity* t_ = nullptr;
    xEntFrame frame_{};
    zTriggerObserver* slots_[zTrigger::kObserverSlots] = {};
    EntWatched watched_[3];
    zTriggerEntityStatus status_[3];
};

TEST_F(zTriggerEntityTest, ThreeEnteringTogetherSendEnterAnyThreeTimes) {
    WatchWith({{kEntEnterAny, 0}, {kEntExitAny, 0}});
    ASSERT_TRUE(t_->hasAnyLink);
    ASSERT_FALSE(t_->hasReplyLink || t_->hasThresholdLink);
    Step();
    EXPECT_EQ(Count(kEntEnterAny), 0);
    for (EntWatched& w : watched_) Place(w, 0.5f);
    Step();
    EXPECT_EQ(Count(kEntEnterAny, t_), 3);
    // The number inside falls from 3 to 1, which must send one exit for each player that left, not
    // one for the change as a whole.
    Place(watched_[0], 5.0f);
    Place(watched_[2], 5.0f);
    Step();
    EXPECT_EQ(Count(kEntExitAny, t_), 2);
    EXPECT_EQ(Count(kEntEnterAny), 0);
}

TEST_F(zTriggerEntityTest, OneInOneOutSendsNoAnyButAReplyToEachObjectForced) {
    WatchWith({{kEntEnterAny, 0}, {kEntEnterReply, kEntReplyAction}, {kEntExitReply, kEntLeaveAction}});
    Place(watched_[0], 0.0f);
    Step();
    EXPECT_EQ(Count(kEntReplyAction, &watched_[0].ent), 1);
    // A disabled object still hears its reply.
    watched_[1].ent.baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    // One leaves as the other enters, so the number inside stays at 1 and no "any" event goes out.
    // Each of the two records still changed, so each object gets its own reply.
    Place(watched_[0], 5.0f);
    Place(watched_[1], 0.0f);
    Step();
    EXPECT_EQ(Count(kEntEnterAny), 0);
    EXPECT_EQ(Count(kEntExitAny), 0);
    EXPECT_EQ(Count(kEntReplyAction, &watched_[1].ent), 1);
    EXPECT_EQ(Count(kEntLeaveAction, &watched_[0].ent), 1);
    EXPECT_EQ(gEntHeard.size(), 2u);
}

TEST_F(zTriggerEntityTest, ThresholdFiresOnCrossingAndZeroNeverFires) {
    // With threshold 2 the number inside runs 1, 2, 3, 1. Enter fires at the step from 1 to 2, the
    // step to 3 is silent, and the fall from 3 to 1 fires exit once.
    WatchWith({{kEntEnterThreshold, 0}, {kEntExitThreshold, 0}}, 2);
    Place(watched_[0], 0.0f);
    Step();
    EXPECT_EQ(Count(kEntEnterThreshold), 0);
    Place(watched_[1], 0.0f);
    Step();
    EXPECT_EQ(Count(kEntEnterThreshold, t_), 1);
    Place(watched_[2], 0.0f);
    Step();
    EXPECT_TRUE(gEntHeard.empty());
    Place(watched_[0], 5.0f);
    Place(watched_[1], 5.0f);
    Step();
    EXPECT_EQ(Count(kEntExitThreshold, t_), 1);

    // The players now all go out, in and out again. With threshold 0 even the change from 0 to 3
    // and back must send nothing.
    WatchWith({{kEntEnterThreshold, 0}, {kEntExitThreshold, 0}}, 0);
    for (float x : {5.0f, 0.0f, 5.0f}) {
        for (EntWatched& w : watched_) Place(w, x);
        Step();
        EXPECT_TRUE(gEntHeard.empty()) << x;
    }
}

TEST_F(zTriggerEntityTest, ADisabledTriggerKeepsItsStateAndComparesWithItWhenEnabled) {
    WatchWith({{kEntEnterAny, 0}, {kEntExitAny, 0}});
    Place(watched_[0], 0.0f);
    Step();
    t_->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);
    for (EntWatched& w : watched_) Place(w, 0.0f);
    Step();
    EXPECT_TRUE(gEntHeard.empty());
    EXPECT_EQ(t_->numberOfEntitiesWasInside, 1);
    EXPECT_TRUE(status_[0].isInside);
    EXPECT_FALSE(status_[1].isInside);
    // Three players are inside now while the trigger still remembers 1, so the first enabled
    // update sends two enters.
    t_->baseFlags |= kBaseEnabled;
    Step();
    EXPECT_EQ(Count(kEntEnterAny, t_), 2);
}

TEST_F(zTriggerEntityTest, ResetForgetsTheCountButNotWhoIsInside) {
    WatchWith({{kEntEnterAny, 0}, {kEntEnterReply, kEntReplyAction}});
    Place(watched_[0], 0.0f);
    Step();
    // The remembered count drops to 0 while the player's record stays marked inside. The next
    // update therefore sees 0 become 1 and sends the "any" event, but finds no change in the
    // record and sends no reply. Whatever the reset itself logs is gone by then, as Step empties
    // the log.
    zEntEvent(nullptr, 0, t_, 0xA8B93047, nullptr, FE_YES); // "Reset"
    Step();
    EXPECT_EQ(Count(kEntEnterAny, t_), 1);
    EXPECT_EQ(Count(kEntReplyAction), 0);
}

} // namespace
