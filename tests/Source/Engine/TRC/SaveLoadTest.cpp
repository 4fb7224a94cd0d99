// The save front end over the NAND save data, as the game calls it with slot numbers.
#include "Source/Engine/TRC/SaveLoad.h"

#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/SaveTestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace savetest;

// Drives the front end with slot numbers and checks what it left in the files, the headers and the
// recorded results. FrontSave only hands a save over; RunUntilIdle then carries a started request
// to its end, while Step runs a fixed number of frames to show that a waiting save stays
// unwritten. The clock moves on only by frames or by AdvanceClock, so a test decides when the save
// interval ends.
class SaveLoadTest : public SaveTest {
protected:
    TRC::SaveLoad& front = TRC::trcModule->saveLoad;

    // A header as the game fills it; the front end sets `empty` and the checksum.
    static SaveDataHeader GameHeader(uint8_t scene) {
        SaveDataHeader h = TRC::EmptySaveDataHeader();
        h.sceneIdx = scene;
        h.percentComplete = 40;
        h.data[3] = 9;
        // A wrong checksum on purpose: the files must come out with the one computed from the
        // payload, which proves that this value is replaced.
        h.saveDataCRC = 0x12345678;
        return h;
    }
    void FrontSave(int slot, const std::vector<uint8_t>& payload, uint8_t scene = 3) {
        front.SaveData(slot, reinterpret_cast<const char*>(payload.data()), static_cast<int>(payload.size()), GameHeader(scene), RecordResult, false);
    }
    // Unlike RunUntilIdle, this does not stop when the system is idle, so it can show that nothing
    // starts during a number of frames.
    static void Step(int frames) {
        for (int i = 0; i < frames; ++i) {
            TRC::trcModule->saveLoad.Update();
            VIWaitForRetrace();
        }
    }
};

TEST_F(SaveLoadTest, StartupGivesTheBuffersAndTheFirstSaveIsWrittenAtOnce) {
    EXPECT_TRUE(front.saveEnabled);
    ASSERT_NE(g_saveData.internalBuffer, nullptr);
    EXPECT_EQ(g_saveData.internalBuffSize, TRC::kSaveFileSize);
    // NAND transfers need buffers aligned to 32 bytes, so a misaligned file buffer would break the
    // reads and writes.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(g_saveData.internalBuffer) % 32, 0u);
    ASSERT_NE(g_saveData.copyBuffer, nullptr);
    EXPECT_EQ(g_saveData.copyBufferSize, TRC::kSaveCopyBufferSize);

    const std::vector<uint8_t> payload = Payload(3);
    ClearCaptured();
    FrontSave(2, payload);
    char log[64];
    std::snprintf(log, sizeof log, "Save data CRC 0x%X\n", Crc(payload.data(), payload.size()));
    EXPECT_EQ(Captured(), log);
    // No boot check and no forced save come before this, so the very first save does not have to
    // wait for an interval.
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(payload)); // empty cleared, the checksum of the payload
    EXPECT_EQ(front.lastSlotIdx, 2);
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(2)), HeaderBytes(HeaderFor(payload, 3)));

    // Ten seconds later the next save of the slot is reported at once and waits for the interval
    // without keeping the save system busy.
    Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(10));
    gResults.clear();
    FrontSave(2, Payload(4));
    EXPECT_EQ(gResults, std::vector<int>{0});
    // The save already reported 0, yet the file must still hold the older payload after 30 frames.
    // A reported save is therefore not necessarily on NAND.
    Step(30);
    EXPECT_FALSE(front.IsSaveSystemBusy());
    EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(payload));
    front.ForceNextSave();
    ASSERT_TRUE(RunUntilIdle());
    // Still a single 0: the forced write finishes a save whose result was given when it was
    // accepted.
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(Payload(4)));
}

TEST_F(SaveLoadTest, WhileASaveWaitsANewerOneReplacesItAndEveryOtherRequestRuns) {
    Boot();
    front.ForceNextSave();
    FrontSave(1, Payload(1));
    FrontSave(2, Payload(2)); // refused: the first one is being written
    ASSERT_TRUE(RunUntilIdle());
    // The refusal is reported during the call and the accepted save only when its write ends, so
    // the 7 of the second request comes before the 0 of the first.
    ASSERT_EQ(gResults, (std::vector<int>{7, 0}));
    // Slot 2 needs its own write here, as the refused save was dropped and not queued. This write
    // also starts the interval that the next two saves fall into.
    front.ForceNextSave();
    FrontSave(2, Payload(2));
    ASSERT_TRUE(RunUntilIdle());

    // Two saves of slot 1 within the interval: both are reported at once, the newer one replaces
    // the older one.
    gResults.clear();
    FrontSave(1, Payload(3));
    FrontSave(1, Payload(4));
    EXPECT_EQ(gResults, (std::vector<int>{0, 0}));
    EXPECT_FALSE(front.IsSaveSystemBusy());

    // A space check, an enumeration and a delete of another slot run meanwhile; they use the file
    // buffer, the waiting save keeps its own image.
    gResults.clear();
    front.CheckSpace(3, TRC::kSavePayloadSize, RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(front.EnumerateFiles(RecordResult), 0);
    ASSERT_TRUE(RunUntilIdle());
    // The enumeration reads the headers again from the files, so slot 1 shows Payload(1) although
    // Payload(4) is already accepted and waiting.
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(1)), HeaderBytes(HeaderFor(Payload(1), 3))); // what NAND holds
    front.DeleteData(2, RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(2)), kEmptyHeader);
    Step(30);
    // Three requests have used the shared file buffer by now, and none of them may have pushed the
    // waiting save out early.
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(1)));

    // The interval runs out: the newest state is written, and reported no second time.
    Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(TRC::kSaveIntervalSeconds));
    // One update after the interval is enough to start the write, and from then on the system
    // counts as busy, which it did not while the save was waiting.
    Step(1);
    EXPECT_TRUE(front.IsSaveSystemBusy());
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(4)));
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(1)), HeaderBytes(HeaderFor(Payload(4), 3)));
    const std::vector<uint8_t> deleted = ReadFile(SlotPath(2));
    EXPECT_EQ(std::vector<uint8_t>(deleted.begin(), deleted.begin() + 12), kEmptyHeader);
}

TEST_F(SaveLoadTest, DeletingTheWaitingSavesSlotCancelsIt) {
    Boot();
    front.ForceNextSave();
    FrontSave(2, Payload(1));
    ASSERT_TRUE(RunUntilIdle());
    gResults.clear();
    FrontSave(2, Payload(2));
    // Deletes the slot while its save still waits. The two zeros are that save's early report and
    // the delete's own; the save is then dropped, or it would bring the deleted slot back to life.
    front.DeleteData(2, RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, (std::vector<int>{0, 0}));
    const std::vector<uint8_t> emptied = ReadFile(SlotPath(2));
    EXPECT_EQ(std::vector<uint8_t>(emptied.begin(), emptied.begin() + 12), kEmptyHeader);

    // Neither the end of the interval nor a shut-down writes it back.
    Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(TRC::kSaveIntervalSeconds));
    Step(30);
    // Starts a shut-down, the other moment at which a save still waiting could reach NAND.
    TRC::ResetCallback();
    Step(30);
    EXPECT_FALSE(front.IsSaveSystemBusy());
    EXPECT_EQ(ReadFile(SlotPath(2)), emptied);
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(2)), kEmptyHeader);
    EXPECT_EQ(gResults, (std::vector<int>{0, 0}));
}

TEST_F(SaveLoadTest, ASaveOfAnotherSlotWithinTheIntervalWritesTheWaitingOneFirst) {
    Boot();
    front.ForceNextSave();
    FrontSave(1, Payload(1));
    ASSERT_TRUE(RunUntilIdle());
    gResults.clear();
    FrontSave(1, Payload(2));
    // Only one save can wait. Slot 1's data is written now, ahead of its interval, and slot 3
    // takes over the waiting place; replacing it as for the same slot would lose slot 1's newest
    // state.
    FrontSave(3, Payload(3));
    EXPECT_EQ(gResults, (std::vector<int>{0, 0}));
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(2))); // not lost
    EXPECT_EQ(ReadFile(SlotPath(3))[1], 1);                   // slot 3 waits its turn
    // Slot 3 still has to sit out an interval of its own after slot 1's write, hence the clock
    // step before it appears.
    Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(TRC::kSaveIntervalSeconds));
    Step(1);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(ReadFile(SlotPath(3)), FileImage(Payload(3)));
    EXPECT_EQ(gResults, (std::vector<int>{0, 0}));
}

TEST_F(SaveLoadTest, DeletingASlotLeavesNoOtherSlotsDataBehind) {
    Boot();
    front.ForceNextSave();
    FrontSave(2, Payload(2));
    ASSERT_TRUE(RunUntilIdle());
    front.DeleteData(1, RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    // Compares the whole file and not just the header. Slot 2 was saved just before, so a delete
    // that writes out a buffer it has not cleared would leave slot 2's payload here.
    EXPECT_EQ(ReadFile(SlotPath(1)), EmptyImage());

    // A slot emptied with something else behind its empty header (as deletes used to leave them)
    // is an empty slot to the boot check and to a load, and hands none of that over.
    std::vector<uint8_t> emptiedBefore = FileImage(Payload(2));
    // Overwrites only the 12 header bytes and leaves a full payload behind them.
    std::copy(kEmptyHeader.begin(), kEmptyHeader.end(), emptiedBefore.begin());
    WriteFile(SlotPath(3), emptiedBefore);
    Boot();
    EXPECT_EQ(ReadFile(SlotPath(3)), emptiedBefore);
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(3)), kEmptyHeader);
    for (int slot : {1, 3}) {
        // The buffer is filled with 'x' so that zeros afterwards prove the load cleared all of it,
        // and did not merely leave it untouched.
        std::vector<char> into(TRC::kSavePayloadSize, 'x');
        gResults.clear();
        front.LoadData(slot, into.data(), static_cast<int>(into.size()), RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(gResults, std::vector<int>{0}) << slot;
        EXPECT_EQ(into, std::vector<char>(into.size(), 0)) << slot;
        EXPECT_EQ(HeaderBytes(g_saveData.curHeader), kEmptyHeader) << slot;
        EXPECT_EQ(TakeBox(), -1) << slot;
    }
}

TEST_F(SaveLoadTest, DeleteRightAfterASaveEmptiesTheSlotAtOnce) {
    Boot();
    g_saveData.ForceNextSave();
    FrontSave(2, Payload(1));
    ASSERT_TRUE(RunUntilIdle());
    gResults.clear();
    front.DeleteData(2, RecordResult);
    // The save has just started an interval, but a delete does not wait for it; the clock is not
    // moved forward here.
    ASSERT_TRUE(RunUntilIdle(30));
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(2)), kEmptyHeader);
    const std::vector<uint8_t> file = ReadFile(SlotPath(2));
    ASSERT_EQ(file.size(), static_cast<size_t>(TRC::kSaveFileSize));
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12), kEmptyHeader);
}

TEST_F(SaveLoadTest, SaveAndLoadBySlot) {
    Boot();
    const std::vector<uint8_t> payload = Payload(7);
    front.ForceNextSave();
    FrontSave(3, payload, 5);
    ASSERT_TRUE(RunUntilIdle());
    std::vector<char> into(TRC::kSavePayloadSize);
    gResults.clear();
    front.LoadData(3, into.data(), static_cast<int>(into.size()), RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    // The front end must return the payload without the header, which arrives separately in
    // curHeader. Scene 5 differs from the helper's default of 3, so a header left from elsewhere
    // would show.
    EXPECT_EQ(std::vector<uint8_t>(into.begin(), into.end()), payload);
    EXPECT_EQ(g_saveData.curHeader.sceneIdx, 5);
    EXPECT_EQ(front.lastSlotIdx, 3);
}

TEST_F(SaveLoadTest, SlotsOutsideOneToThreeAndOversizedPayloadsAreRefused) {
    Boot();
    // As large as a whole file, so that even the oversized requests name memory that exists if one
    // of them were wrongly carried out.
    const std::vector<uint8_t> big(TRC::kSaveFileSize, 1);
    std::vector<char> into(TRC::kSaveFileSize);
    struct Case {
        const char* what;
        int slot;
        int size;
    };
    // The limit lies at the file size less the 12-byte header. A payload of kSaveFileSize - 11
    // would need kSaveFileSize + 1 bytes, so it is the smallest one that no longer fits.
    const Case cases[] = {
        {"save", 0, TRC::kSavePayloadSize},  {"save", 4, TRC::kSavePayloadSize}, {"save", -2, 16},
        {"save", 1, TRC::kSaveFileSize - 11}, {"save", 1, -1},                   {"load", 0, TRC::kSavePayloadSize},
        {"load", 4, TRC::kSavePayloadSize},  {"load", 1, TRC::kSaveFileSize - 11}, {"delete", 0, 0},
        {"delete", 4, 0},                     {"copy", 0, 0},                     {"copy", 4, 0},
        {"space check", 4, TRC::kSavePayloadSize}, {"space check", 1, TRC::kSaveFileSize}, {"space check", 1, -5},
    };
    const std::vector<uint8_t> before = ReadFile(SlotPath(1));
    for (const Case& c : cases) {
        gResults.clear();
        const std::string what = c.what;
        if (what == "save") front.SaveData(c.slot, reinterpret_cast<const char*>(big.data()), c.size, GameHeader(1), RecordResult, false);
        else if (what == "load") front.LoadData(c.slot, into.data(), c.size, RecordResult);
        else if (what == "delete") front.DeleteData(c.slot, RecordResult);
        else if (what == "copy") front.CopyData(1, c.slot, RecordResult);
        else front.CheckSpace(c.slot, c.size, RecordResult);
        // No frame runs before this check: a refusal calls back within the request itself and
        // leaves the system idle, so the next case starts from the same state.
        EXPECT_EQ(gResults, std::vector<int>{7}) << c.what << " " << c.slot << " " << c.size;
        EXPECT_FALSE(front.IsSaveSystemBusy()) << c.what << " " << c.slot;
    }
    EXPECT_EQ(ReadFile(SlotPath(1)), before);

    EXPECT_EQ(front.GetSaveDesc(0), nullptr);
    EXPECT_EQ(front.GetSaveDesc(4), nullptr);
    for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(front.GetSaveDesc(slot), &g_saveData.headerData[slot - 1]);
}

TEST_F(SaveLoadTest, EnumerationReadsEveryHeaderAndWaitsForNothingDuringAShutdown) {
    Boot();
    // Written past the save system, so the headers in memory know nothing of it until the
    // enumeration reads the file.
    WriteFile(SlotPath(1), FileImage(Payload(1), 8));
    gResults.clear();
    EXPECT_EQ(front.EnumerateFiles(RecordResult), 0);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(front.GetSaveDesc(1)->sceneIdx, 8);
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(2)), kEmptyHeader);

    TRC::ResetCallback();
    gResults.clear();
    EXPECT_EQ(front.EnumerateFiles(RecordResult), 0);
    // Once a shut-down has begun, the call still returns 0 but reads nothing: the headers are
    // reset to empty, and the callback does not come, neither now nor in later frames.
    EXPECT_EQ(HeaderBytes(*front.GetSaveDesc(1)), kEmptyHeader);
    EXPECT_FALSE(front.IsSaveSystemBusy());
    Step(10);
    EXPECT_TRUE(gResults.empty());
}

TEST_F(SaveLoadTest, SpaceCheckTellsTheMoviesWhetherTheSlotFileIsThere) {
    Boot();
    ASSERT_TRUE(std::filesystem::remove(HostPath(SlotPath(3))));
    struct Case {
        int slot;
        Scaleform::eSFEventType event;
    };
    for (const Case& c : {Case{1, Scaleform::eSFEvent_CheckSaveSuccessful}, Case{3, Scaleform::eSFEvent_CheckSaveFailed}}) {
        gResults.clear();
        front.CheckSpace(c.slot, TRC::kSavePayloadSize, RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        // The result is 0 whether or not the slot file exists, as the check itself succeeded. Only
        // the broadcast event tells the two cases apart.
        EXPECT_EQ(gResults, std::vector<int>{0}) << c.slot;
        EXPECT_EQ(Scaleform::SFWrap_LastBroadcastEvent(), c.event) << c.slot;
        EXPECT_EQ(front.lastSlotIdx, c.slot);
    }
}

TEST_F(SaveLoadTest, CopyTakesTheSourceFileAsItIs) {
    Boot();
    std::vector<uint8_t> image = FileImage(Payload(2), 6);
    // Byte 500 lies in the payload, so the header stays readable and scene 6 can be checked in the
    // copy.
    image[500] ^= 0xFF; // a copy does not test the checksum
    WriteFile(SlotPath(1), image);
    gResults.clear();
    front.CopyData(1, 3, RecordResult);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(3)), image);
    EXPECT_EQ(ReadFile(SlotPath(1)), image);
    EXPECT_EQ(front.GetSaveDesc(3)->sceneIdx, 6);
    EXPECT_EQ(front.lastSlotIdx, 3);
    EXPECT_FALSE(g_saveData.isCopying);
    // A load of this image would raise the corrupt data box; the copy must finish without queueing
    // it.
    EXPECT_FALSE(TRC::MsgBoxManager::Instance().Contains(&g_saveData.saveErrorMsgBox));
}

TEST_F(SaveLoadTest, TheBaseIsASaveSystemWithoutStorage) {
    TRC::SaveLoadBase base;
    std::vector<char> data(16);
    base.StartBootupCheck(RecordResult);
    EXPECT_EQ(base.EnumerateFiles(RecordResult), 0);
    base.LoadData(1, data.data(), 16, RecordResult);
    base.SaveData(1, data.data(), 16, TRC::EmptySaveDataHeader(), RecordResult, false);
    base.CopyData(1, 2, RecordResult);
    base.DeleteData(1, RecordResult);
    // Six calls were given the callback but only four results arrive, each of them 0 and without a
    // single update in between.
    EXPECT_EQ(gResults, (std::vector<int>{0, 0, 0, 0}));
    // A boot check without a callback must also be accepted.
    base.StartBootupCheck(nullptr);
    EXPECT_EQ(base.GetSaveDesc(1), nullptr);
    EXPECT_FALSE(base.IsSaveSystemBusy());
    EXPECT_FALSE(base.IsFreeingResources());
    base.SetSaveEnabled(true);
    EXPECT_TRUE(base.saveEnabled);
}

} // namespace
