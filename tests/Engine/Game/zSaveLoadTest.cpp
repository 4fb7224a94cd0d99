/*
 * Drives the save object's event callback through saving, loading, deleting and the boot check,
 * and compares the answers the requestor receives, in order. A request event records its sender
 * and starts the save system; when that finishes, a result callback turns the outcome into answer
 * events. The state runs through globals: the serializer's buffer, the save slot in globals, and
 * the requestor and flags in zSaveDataNS. Some cases set those flags by hand and call the result
 * callback directly, including the last fixture, which checks when loaded data reaches the scene.
 */
#include "Engine/Game/zSaveLoad.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xSerial.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zMain.h"
#include "Engine/Core/x/xCounter.h"
#include "Engine/Game/zScene.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "tests/Source/Engine/TRC/SaveTestSupport.h"

#include <cstring>
#include <vector>

namespace {

// An object that records the events it receives.
struct SaveEventRecorder : xBase {
    SaveEventRecorder() {
        id = 0x77;
        baseFlags = kBaseEnabled;
        // The cast holds because only a SaveEventRecorder installs this callback, and only on
        // itself.
        eventFunc = [](xBase*, xBase* to, unsigned int event, Zozu::EventAny*) { static_cast<SaveEventRecorder*>(to)->events.push_back(event); };
    }
    std::vector<unsigned int> events;
};

using SaveEvents = std::vector<unsigned int>;

class zSaveLoadTest : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        xMemInitAllocList();
        // The serializer's buffers the case starts live in a memory level of its own, popped when the case ends.
        memoryLevel_ = xMemPushBase();
        xSerialStartup(80, g_xser_sizeinfo);
        ASSERT_NE(g_xserdata.bitbuf, nullptr);
        // Slot 2 is the one whose file the cases read back from disk.
        globals.autoSaveSlot = 2;
        Boot();
    }
    void TearDown() override {
        // The requestor points at a member of the fixture, so it must not outlive the case.
        zSaveDataNS::requestor = nullptr;
        zSaveDataNS::sceneLoad = zSaveDataNS::refreshSlotInfo = zSaveDataNS::reportSuccess = false;
        globals = zGlobals{};
        // The serializer shuts down before the pop, because its buffers live in the level being
        // popped.
        xSerialShutdown();
        xMemPopBase(memoryLevel_);
        SaveTest::TearDown();
    }
    int memoryLevel_ = 0;
    // Only starts a request, which leaves the save system busy until something runs it.
    void Send(xBase* from, unsigned int event, Zozu::EventAny* param = nullptr) { zSaveLoadEventCB(from, &object_, event, param); }
    // Sends a request and runs the save system until it has answered.
    void Request(xBase* from, unsigned int event, Zozu::EventAny* param = nullptr) {
        Send(from, event, param);
        // A fatal assertion ends just this helper; the calling test carries on after it.
        ASSERT_TRUE(RunUntilIdle());
    }
    // Returns a copy, so a snapshot stays as it was when the buffer is changed later.
    static std::vector<unsigned char> SerialBytes() {
        const auto* b = reinterpret_cast<const unsigned char*>(g_xserdata.bitbuf);
        return {b, b + g_xserdata.buf_bytcnt};
    }

    zSaveLoad object_;
    SaveEventRecorder requestor_;
};

TEST_F(zSaveLoadTest, ASaveStartsFromTheEmptyVersionTwoHeader) {
    const TRC::SaveDataHeader h = zSaveLoadNewHeader();
    // Byte 0 is the version and byte 1 the empty mark. The mark is 1 here, 0 once a save has been
    // written, and 1 again after a delete.
    const unsigned char expected[12] = {2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&h, expected, sizeof expected), 0);
}

TEST_F(zSaveLoadTest, ASaveAndALoadReportSuccessAndTheLoadRestoresTheBuffer) {
    g_xserdata.bitbuf[5] = 0x12345678u;
    const std::vector<unsigned char> saved = SerialBytes();
    // Brings no answer of its own: the two events expected below both belong to the save.
    Request(&requestor_, kEventSaveLoadForceNextSave);
    Request(&requestor_, kEventSaveLoadSave);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultSuccess, kEventSaveResultOtherDone}));
    EXPECT_FALSE(globals.AutoSaving);
    EXPECT_FALSE(g_bufferLock);
    EXPECT_EQ(zSaveDataNS::requestor, nullptr);
    // The slot file holds the serializer's buffer under a written header.
    const std::vector<uint8_t> file = ReadFile(savetest::SlotPath(2));
    // Checked first, because the comparison below reads 12 header bytes plus the whole buffer from
    // the file.
    ASSERT_GE(file.size(), 12 + saved.size());
    EXPECT_EQ(file[0], 2);
    EXPECT_EQ(file[1], 0);
    EXPECT_TRUE(std::equal(saved.begin(), saved.end(), file.begin() + 12));

    requestor_.events.clear();
    // Wiping the marker word makes sure that the matching bytes afterwards come from the slot
    // file.
    g_xserdata.bitbuf[5] = 0;
    Request(&requestor_, kEventSaveLoadLoadToo);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultSuccess, kEventSaveResultLoadDone, kEventSaveResultLoadFinished}));
    EXPECT_EQ(SerialBytes(), saved);
    EXPECT_FALSE(zSaveDataNS::sceneLoad);
}

TEST_F(zSaveLoadTest, FailuresTellTheRequestorWhetherTheUserCancelled) {
    // Slot 0 is refused by the save system at once.
    globals.autoSaveSlot = 0;
    // A marker in the buffer, so that a refused load which cleared or overwrote it would be
    // noticed.
    g_xserdata.bitbuf[3] = 0xABCDu;
    const std::vector<unsigned char> before = SerialBytes();
    struct Case {
        unsigned int request;
        bool cancelled;
        SaveEvents expected;
    } cases[] = {
        {kEventSaveLoadLoad, false, {kEventSaveResultFailure, kEventSaveResultLoadFailed, kEventSaveResultLoadFinished}},
        {kEventSaveLoadLoad, true, {kEventSaveResultFailure, kEventSaveResultLoadCancelled, kEventSaveResultLoadFinished}},
        {kEventSaveLoadSave, false, {kEventSaveResultFailure, kEventSaveResultOtherFailed}},
        {kEventSaveLoadAutosave, true, {kEventSaveResultFailure, kEventSaveResultOtherCancelled}},
    };
    for (const Case& c : cases) {
        requestor_.events.clear();
        // Set anew for each request, since the completion is expected to reset it to 0. Without
        // that reset, one cancellation would colour the answer to the next failure.
        TRC::trcModule->saveLoad.userCancelled = c.cancelled ? 1 : 0;
        Request(&requestor_, c.request);
        // A failed load gives three answers, ending with the finished event; a failed save gives
        // two.
        EXPECT_EQ(requestor_.events, c.expected) << std::hex << c.request << " cancelled " << c.cancelled;
        EXPECT_EQ(TRC::trcModule->saveLoad.userCancelled, 0);
        EXPECT_FALSE(globals.AutoSaving);
        EXPECT_FALSE(g_bufferLock);
    }
    // A failed load leaves the state where it was.
    EXPECT_EQ(SerialBytes(), before);
}

TEST_F(zSaveLoadTest, ResultTenIsASuccessAnnouncedFirst) {
    // The state a running save would have left is set by hand, then the callback is called
    // directly. With sceneLoad false, the answers are those of a save.
    zSaveDataNS::requestor = &requestor_;
    zSaveDataNS::reportSuccess = true;
    globals.AutoSaving = true;
    zSaveDataResultCB(TRC::kSaveResultContinueWithoutSaving);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultSpecial, kEventSaveResultSuccess, kEventSaveResultOtherDone}));
}

TEST_F(zSaveLoadTest, ARequestWhileBusyChangesNothing) {
    SaveEventRecorder other;
    other.id = 0x78;
    Request(&requestor_, kEventSaveLoadForceNextSave);
    // Sent without running the save system, so that the second request arrives while the first is
    // under way.
    Send(&requestor_, kEventSaveLoadSave);
    ASSERT_TRUE(TRC::IsSaveSystemBusy());
    Send(&other, kEventSaveLoadLoad);
    // The requestor, the last event and the load flag all still describe the first request, so its
    // completion answers the right object with the right events.
    EXPECT_EQ(zSaveDataNS::requestor, &requestor_);
    EXPECT_EQ(zSaveDataNS::lastEvent, kEventSaveLoadSave);
    EXPECT_FALSE(zSaveDataNS::sceneLoad);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultSuccess, kEventSaveResultOtherDone}));
    EXPECT_TRUE(other.events.empty());
}

TEST_F(zSaveLoadTest, ABootupCheckMakesEveryLaterCompletionRefreshTheSlots) {
    // Sets refreshSlotInfo, which stays set; that is why the later save gains a third answer.
    Request(&requestor_, kEventSaveLoadBootupCheck);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultRefreshSlots}));
    requestor_.events.clear();
    // A request from no sender keeps the requestor of the last one: here one that has no completion.
    Request(&requestor_, kEventSaveLoadForceNextSave);
    Request(nullptr, kEventSaveLoadSave);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultSuccess, kEventSaveResultOtherDone, kEventSaveResultRefreshSlots}));
    EXPECT_TRUE(zSaveDataNS::refreshSlotInfo);
}

TEST_F(zSaveLoadTest, DeleteEmptiesTheSlotGivenInItsParameter) {
    Request(&requestor_, kEventSaveLoadForceNextSave);
    Request(&requestor_, kEventSaveLoadSave);
    requestor_.events.clear();
    Zozu::EventActionOneInt slot;
    // The slot number travels in the event's first parameter.
    slot.param0 = 2;
    Request(&requestor_, kEventSaveLoadDelete, &slot);
    EXPECT_EQ(requestor_.events, (SaveEvents{kEventSaveResultRefreshSlots})); // success goes unreported
    const std::vector<uint8_t> file = ReadFile(savetest::SlotPath(2));
    ASSERT_GE(file.size(), 2u);
    EXPECT_EQ(file[1], 1); // empty
    // Without its parameter the request is refused.
    requestor_.events.clear();
    // Called directly, because Send would pass the save object, and here that is missing as well
    // as the parameter.
    zSaveLoadEventCB(&requestor_, nullptr, kEventSaveLoadDelete, nullptr);
    EXPECT_FALSE(TRC::IsSaveSystemBusy());
    EXPECT_NE(Captured().find("without its parameter record"), std::string::npos) << Captured();
}

} // namespace

namespace {

// The completion of a load applies the loaded state to the current scene only when it succeeded.
class zSaveLoadSceneTest : public LogicTest {
protected:
    void SetUp() override {
        LogicTest::SetUp();
        xSerialStartup(80, g_xser_sizeinfo);
        ASSERT_NE(g_xserdata.bitbuf, nullptr);
    }
    void TearDown() override {
        // The requestor is a local of the test body and is already gone here, so the global
        // pointer to it has to be cleared.
        zSaveDataNS::requestor = nullptr;
        zSaveDataNS::sceneLoad = false;
        xSerialShutdown();
        LogicTest::TearDown();
    }
};

TEST_F(zSaveLoadSceneTest, ALoadedStateReachesTheSceneOnlyAfterASuccessfulLoad) {
    constexpr uint64_t kCounter = 0x51;
    ASSERT_TRUE(LoadRecords({Counter(kCounter, 5, {}, kBaseEnabled | kBaseGlobalPersistent)}));
    xCounter* counter = Find<xCounter>(kCounter);
    // Writes the counter's value of 5 into the serializer's buffer, which then stands for what a
    // load has read.
    zSceneSave(globals.sceneCur, false);
    SaveEventRecorder requestor;
    struct Case {
        int result;
        int16_t count;
    } cases[] = {{TRC::kSaveResultFailed, 9}, {TRC::kSaveResultOk, 5}};
    for (const Case& c : cases) {
        // The live count is moved away from the saved one. A failed load must leave the 9, and a
        // successful one must bring back the 5.
        counter->count = 9;
        requestor.events.clear();
        // Set again in each round, because a completion uses up the requestor and its flags.
        zSaveDataNS::requestor = &requestor;
        zSaveDataNS::reportSuccess = true;
        zSaveDataNS::sceneLoad = true;
        zSaveDataResultCB(c.result);
        EXPECT_EQ(counter->count, c.count) << c.result;
        ASSERT_FALSE(requestor.events.empty());
        EXPECT_EQ(requestor.events.back(), kEventSaveResultLoadFinished);
    }
}

} // namespace
