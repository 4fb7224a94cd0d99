/*
 * Plays authored animation sequences on a player through zPlayerCustomAnim, from the start event
 * to the return to idle. The sequences are written as text, packed, and registered with the
 * running entity manager as if loaded, so the modules must start before Register and Register must
 * come before any start event. Events go in through the player's HandleEvent, Frame or Animate
 * then moves time on, and the tests read the playing state, the buffers' files and the events
 * noted in sSeqHeard. Each buffer state has its own file, so its duration tells which entry was
 * loaded into it.
 */
#include "Engine/Game/zCommonPlayerActionCustomAnim.h"

#include "Engine/Schema/EventAny.h"
#include "Source/Engine/AssetManager/Memory/DynaMemMgr.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemCallbacks.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"
#include "Source/Shared/ByteOrder.h"
#include "tools/PackDescription.h"
#include "zCommonPlayerActionTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kSeqStartEvent = 0x50EDF701;
constexpr uint32_t kSeqNextEvent = 0xEFF8C154;
constexpr uint32_t kSeqStopEvent = 0x5156FF3B;
// No test sends this one; it is only looked for among the heard events, as the sign that a
// sequence has ended.
constexpr uint32_t kSeqFinishedEvent = 0x4F53236B;

// These ids must match the PlayerAnimSeq blobs in the text below. Ids 0x10 to 0x12 there are the
// animations the entries name.
constexpr uint64_t kLoopOnce = 0x20;   // one looping entry: blend -1, speed 1.5, loop time 2 s
constexpr uint64_t kTwoShots = 0x21;   // two one-shot entries of 3 s and 4 s, blends 0 and 0.5
constexpr uint64_t kLoopForever = 0x22; // LoopSeq: one looping entry of loop time 0.5 s
constexpr uint64_t kNoEntries = 0x23;
constexpr uint64_t kMissingAnim = 0x24; // a looping entry whose animation is not loaded

// Animations of 2, 3 and 4 seconds, then the sequences.
const char* const kSequenceBlobs = R"(
blob 0x10 ComboAnimBlob
  f32 2 30
  u32 60
  pad 48
blob 0x11 ComboAnimBlob
  f32 3 30
  u32 90
  pad 48
blob 0x12 ComboAnimBlob
  f32 4 30
  u32 120
  pad 48
blob 0x20 PlayerAnimSeq
  u8 0 0 0 0
  u32 1
  ptr e
  label e
  u64 0x10
  f32 -1 1.5 2
  u8 0
  pad 11
  ptr z
  u32 0
  pad 8
  label z
  u32 0
blob 0x21 PlayerAnimSeq
  u8 0 0 0 0
  u32 2
  ptr e
  label e
  u64 0x11
  f32 0 1 0
  u8 1
  pad 11
  ptr z
  u32 0
  pad 8
  u64 0x12
  f32 0.5 1 0
  u8 1
  pad 11
  ptr z
  u32 0
  pad 8
  label z
  u32 0
blob 0x22 PlayerAnimSeq
  u8 1 0 0 0
  u32 1
  ptr e
  label e
  u64 0x10
  f32 0.25 1 0.5
  u8 0
  pad 11
  ptr z
  u32 0
  pad 8
  label z
  u32 0
blob 0x23 PlayerAnimSeq
  u8 0 0 0 0
  u32 0
  ptr z
  label z
  u32 0
blob 0x24 PlayerAnimSeq
  u8 0 0 0 0
  u32 1
  ptr e
  label e
  u64 0x99
  f32 0 1 2
  u8 0
  pad 11
  ptr z
  u32 0
  pad 8
  label z
  u32 0
)";

struct HeardSeqEvent {
    xBase* from;
    uint32_t event;
};
// Kept outside the fixture because the event callback is a plain function with no way to reach it.
// Clear it before each run, or an earlier finish counts for the next one.
std::vector<HeardSeqEvent> sSeqHeard;

// Notes the event first, then passes it to the usual player callback, so listening does not take
// the player's own handling away.
void RecordSeqEvents(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    sSeqHeard.push_back({from, event});
    zPlayerEventCB(from, to, event, params);
}

class zPlayerCustomAnimTest : public CommonActionTest {
protected:
    void SetUp() override {
        CommonActionTest::SetUp();
        Memory::InitializePhysicalMemory();
        Util::RTTID_TableInit();
        // Register takes its handles from the entity manager and its memory from a volume, so
        // these modules have to be up first.
        ASSERT_TRUE(System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule}));
        ASSERT_TRUE(Register(kSequenceBlobs));
        // Each buffer state plays a file of its own, into which the sequence loads its animations.
        for (int i = 0; i < 4; ++i) {
            files_[i].NumAnims[0] = files_[i].NumAnims[1] = files_[i].NumAnims[2] = 1;
            files_[i].RawData = &raw_[i];
            // One second is a marker: the loadable animations last 2, 3 and 4 seconds, so a state
            // still showing 1 has had nothing loaded into it.
            files_[i].Duration = 1.0f;
        }
        // Files 0 and 1 serve the two one-shot buffers, files 2 and 3 the two looping ones, so
        // loading one buffer cannot change what another shows.
        for (int i = 0; i < 2; ++i) {
            custom_.tranStates[i]->Data = &files_[i];
            custom_.loopStates[i]->Data = &files_[2 + i];
        }
        // Gives Idle01 its way into the custom animation; the tests start from the idle and need
        // this to leave it.
        M().AddStandardTransitionsTo(zCommonActionID::CustomAnim, table_, "Idle01");
        sSeqHeard.clear();
        p_.eventFunc = RecordSeqEvents;
        p_.baseFlags |= kBaseEnabled;
        M().Reset();
    }
    void TearDown() override {
        System::ModuleManager::StopModules();
        CommonActionTest::TearDown();
    }
    void AddActionsUnderTest() override { M().Add(&p_, &custom_); }

    // Adds the domain and parcel header, so callers write blobs alone and all of them are found in
    // the first group of the first parcel. A failure is reported here and returned as false, which
    // makes SetUp stop.
    bool Register(const std::string& blobs) {
        PackTool::Pack pack;
        std::string error;
        if (!PackTool::ParsePackDescription("domain d\nparcel P\n" + blobs, ".", "test", pack, error)) {
            ADD_FAILURE() << error;
            return false;
        }
        for (const PackTool::Blob& b : pack.domains[0].parcels[0].groups[0].blobs) {
            World::EntityHandleBase* h = World::GetEntityManager()->InsertHandle(b.uid);
            Domains::MemHandle* block = Domains::DynaMemMgr::GetVolume(Domains::MEMVOL_IDX_MAIN)->Acquire(static_cast<int>(b.data.size()), -1, &owner_);
            // The packed bytes belong to the local pack and die with it, so each blob is copied
            // into a block of its own.
            std::memcpy(block->Data(), b.data.data(), b.data.size());
            Domains::BlobAddArg arg{static_cast<int32_t>(b.wmlTypeID), static_cast<int32_t>(b.data.size()), block, 0, 1, 0, nullptr};
            if (!h || !h->InitForBlobloid(&arg)) {
                ADD_FAILURE() << "blob " << b.uid << " refused: " << Captured();
                return false;
            }
        }
        return true;
    }
    void Send(uint32_t event, uint64_t id = 0) {
        unsigned char params[8];
        // The record starts with the sequence id as eight big-endian bytes. Events that need no id
        // carry 0.
        Shared::StoreBE<uint64_t>(params, id);
        p_.HandleEvent(nullptr, event, reinterpret_cast<Zozu::EventAny*>(params));
    }
    /// One frame: the action's update, then the animation's choice and time step.
    void Frame(float dt) {
        // The update comes first, so that an ending decided there is acted on by the same frame's
        // animation step. The one-shot test uses Animate alone, as those entries end with their
        // animation's length.
        custom_.Update(dt);
        Animate(dt);
    }
    bool Finished() const {
        for (const HeardSeqEvent& h : sSeqHeard)
            if (h.event == kSeqFinishedEvent) return true;
        return false;
    }

    // The fixture keeps no pointer into a block, so a move asks nothing of it. The object is a
    // member because the blocks refer to it until the modules stop.
    class BlobOwner : public Domains::MemCallbacks {
    public:
        void Relocating(Domains::MemHandle*) override {}
    } owner_;
    zPlayerCustomAnim custom_;
    xAnimFile files_[4]{};
    void* raw_[4] = {};
};

// The loop time is 2 s of frame time: 1.0 + 0.5 still plays and the next 0.5 ends it exactly. The
// entry's speed of 1.5 does not shorten it.
TEST_F(zPlayerCustomAnimTest, OneLoopingEntryPlaysForItsLoopTimeThenThePlayerIdlesAndItsLinksHearTheEnd) {
    Send(kSeqStartEvent, kLoopOnce);
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "CustomLoop01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::CustomAnim);
    EXPECT_EQ(State("CustomLoop01")->Data->Duration, 2.0f);
    EXPECT_EQ(State("CustomLoop01")->Speed, 1.5f);
    // A blend of -1 in the entry gives the usual 0.15 s, stored as its reciprocal, about 6.67.
    EXPECT_FLOAT_EQ(Between("Idle01", "CustomLoop01", false).at(0)->BlendRecip, 1.0f / 0.15f);
    EXPECT_EQ(custom_.loopTime, 2.0f);

    Frame(1.0f);
    Frame(0.5f);
    EXPECT_STREQ(Playing(), "CustomLoop01");
    EXPECT_FALSE(Finished());
    Frame(0.5f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_EQ(M().GetCurrentActionID(), zCommonActionID::Idle);
    EXPECT_TRUE(Finished());
    EXPECT_EQ(custom_.currSeq, nullptr);
}

TEST_F(zPlayerCustomAnimTest, OneShotEntriesAlternateBetweenTheTwoBuffersWithEachEntrysBlend) {
    Send(kSeqStartEvent, kTwoShots);
    Animate(0.0f);
    EXPECT_STREQ(Playing(), "CustomTran01");
    EXPECT_EQ(Between("Idle01", "CustomTran01", false).at(0)->BlendRecip, 0.0f); // blend 0: a cut
    EXPECT_EQ(State("CustomTran01")->Data->Duration, 3.0f);
    EXPECT_EQ(State("CustomTran02")->Data->Duration, 4.0f); // the second entry waits in the other buffer

    // 2.9 s is short of the first shot's 3 s; the next 0.2 s passes it and brings in the second,
    // whose 4 s the last step of 4.1 s outlasts.
    Animate(2.9f);
    EXPECT_STREQ(Playing(), "CustomTran01");
    Animate(0.2f);
    EXPECT_STREQ(Playing(), "CustomTran02");
    const std::vector<xAnimTransition*> on = Between("CustomTran01", "CustomTran02", true);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_FLOAT_EQ(on[0]->BlendRecip, 2.0f); // blend 0.5 s
    EXPECT_EQ(on[0]->Priority, 1010);
    EXPECT_FALSE(Finished());

    Animate(4.1f);
    EXPECT_STREQ(Playing(), "Idle01");
    EXPECT_TRUE(Finished());
}

TEST_F(zPlayerCustomAnimTest, ALoopingSequenceNeverRunsOutAndEndsOnlyOnStopOrAChangeOfControl) {
    for (const char* how : {"stop", "ai"}) {
        SCOPED_TRACE(how);
        // The round before leaves a finished event in the list and may leave the AI's pad in
        // place, so both are put back before the next start.
        M().Reset();
        p_.playerInput = &human_;
        sSeqHeard.clear();
        Send(kSeqStartEvent, kLoopForever);
        Animate(0.0f);
        ASSERT_STREQ(Playing(), "CustomLoop01");
        // Past its loop time the entry moves on into the other buffer, loaded with the first again.
        Frame(0.6f);
        EXPECT_STREQ(Playing(), "CustomLoop02");
        // The "next" event moves on at once.
        Send(kSeqNextEvent);
        Animate(0.0f);
        EXPECT_STREQ(Playing(), "CustomLoop01");
        EXPECT_FALSE(Finished());
        if (std::string(how) == "stop") Send(kSeqStopEvent);
        else p_.playerInput = &ai_;
        // A frame of no length shows that the stop or the new pad ended the sequence, not time
        // running out.
        Frame(0.0f);
        EXPECT_STREQ(Playing(), "Idle01");
        EXPECT_TRUE(Finished());
    }
}

TEST_F(zPlayerCustomAnimTest, AStartNamingNoSequenceOneOfNoEntriesOrAnotherKindOfRecordStartsNothing) {
    // In turn: a sequence with a count of 0, an id no blob was registered under, and an animation
    // where a sequence is expected.
    for (uint64_t id : {kNoEntries, uint64_t{0x77}, uint64_t{0x10}}) {
        SCOPED_TRACE(id);
        Send(kSeqStartEvent, id);
        EXPECT_EQ(custom_.currSeq, nullptr);
        EXPECT_FALSE(custom_.startNewState);
        Animate(0.0f);
        EXPECT_STREQ(Playing(), "Idle01");
    }
}

// The sequence itself is found and has one entry, but that entry names 0x99, which is not
// registered. The buffer index stays at 0 and the state keeps its marker duration of 1 s.
TEST_F(zPlayerCustomAnimTest, AnEntryWhoseAnimationIsMissingLeavesItsBufferAsItWas) {
    Send(kSeqStartEvent, kMissingAnim);
    EXPECT_EQ(custom_.loopBackBuffer, 0u);
    EXPECT_FALSE(custom_.looping);
    EXPECT_EQ(State("CustomLoop01")->Data->Duration, 1.0f);
}

} // namespace
