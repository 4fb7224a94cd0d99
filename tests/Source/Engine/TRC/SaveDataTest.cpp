/*
 * Runs whole requests (boot check, save, load, space check) against an emulated NAND whose files
 * lie in a host folder, then compares the files, cached headers, results, log and error boxes. A
 * request is started on g_saveData and carried on by Update, frame by frame, until the system is
 * idle. RecordResult collects the results in gResults: in these cases 0 means success, 7 a refused
 * or failed request and 2 too little space. Results and log pile up until cleared, so cases clear
 * them just before the step they check.
 */
#include "Source/Engine/TRC/SaveData.h"

#include "Source/Engine/Scaleform/SFWrap.h"
#include "Source/Engine/TRC/SaveTestSupport.h"

#include <cstring>
#include <vector>

namespace {

using namespace savetest;
using Host::NandCall;

class SaveDataTest : public SaveTest {};

TEST_F(SaveDataTest, BootOnAnEmptyFolderCreatesThreeEmptySlotsAndTheBanner) {
    Boot();
    for (int slot = 1; slot <= 3; ++slot) {
        const std::vector<uint8_t> file = ReadFile(SlotPath(slot));
        ASSERT_EQ(file.size(), static_cast<size_t>(TRC::kSaveFileSize)) << slot;
        EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 12), kEmptyHeader) << slot;
        EXPECT_EQ(HeaderBytes(g_saveData.headerData[slot - 1]), kEmptyHeader);
    }
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    ASSERT_EQ(banner.size(), static_cast<size_t>(TRC::kSaveBannerSize));
    EXPECT_EQ(std::vector<uint8_t>(banner.begin(), banner.begin() + 4), (std::vector<uint8_t>{'V', 'N', 'B', 'N'}));
    EXPECT_EQ(banner[9], 3);     // icon 0 animates, icon 1 ends the animation
    EXPECT_EQ(banner[96 + 1], ' '); // subtitle: one space
    EXPECT_EQ(SafeLeftovers(), 0);
    EXPECT_FALSE(BoxQueued());
    EXPECT_TRUE(g_saveData.lastRequestSucceeded);
}

TEST_F(SaveDataTest, BootCreatesOnlyWhatIsMissingAndReadsTheHeadersOfTheRest) {
    const std::vector<uint8_t> saved = FileImage(Payload(1), 7);
    WriteFile(SlotPath(2), saved);
    Boot();
    EXPECT_EQ(ReadFile(SlotPath(2)), saved);
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[1]), std::vector<uint8_t>(saved.begin(), saved.begin() + 12));
    EXPECT_EQ(g_saveData.headerData[1].sceneIdx, 7);
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[0]), kEmptyHeader);
    EXPECT_EQ(ReadFile(SlotPath(3)).size(), static_cast<size_t>(TRC::kSaveFileSize));
    EXPECT_TRUE(Exists(kBannerPath));

    // With every file there the boot check writes nothing and reads every header.
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    // The first boot created slot 3 empty and cached that header. Putting scene 9 into the file
    // directly shows that the second boot reads the header again instead of keeping its cached
    // copy.
    WriteFile(SlotPath(3), FileImage(Payload(2), 9));
    Boot();
    EXPECT_EQ(ReadFile(SlotPath(2)), saved);
    EXPECT_EQ(ReadFile(kBannerPath), banner);
    EXPECT_EQ(g_saveData.headerData[1].sceneIdx, 7);
    EXPECT_EQ(g_saveData.headerData[2].sceneIdx, 9);
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[0]), kEmptyHeader);
}

TEST_F(SaveDataTest, SaveWritesTheHeaderWithTheChecksumOfThePayload) {
    Boot();
    const std::vector<uint8_t> payload = Payload(5);
    Save(2, payload);
    const std::vector<uint8_t> file = ReadFile(SlotPath(2));
    ASSERT_EQ(file.size(), static_cast<size_t>(TRC::kSaveFileSize));
    // The file starts with a 12-byte header and the payload follows at byte 12. The checksum
    // covers the payload alone, not the header that stores it.
    const uint32_t crc = Crc(file.data() + 12, TRC::kSavePayloadSize);
    EXPECT_EQ(crc, Crc(payload.data(), payload.size()));
    // The checksum lies in bytes 8 to 11, highest byte first: 0x12345678 would be stored as 12 34
    // 56 78, whatever the byte order of the host.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 8, file.begin() + 12),
              (std::vector<uint8_t>{uint8_t(crc >> 24), uint8_t(crc >> 16), uint8_t(crc >> 8), uint8_t(crc)}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 12, file.begin() + 12 + TRC::kSavePayloadSize), payload);
    EXPECT_EQ(TRC::CheckSaveFile(file.data(), file.size()).status, TRC::SaveFileStatus::Ok);
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[1]), std::vector<uint8_t>(file.begin(), file.begin() + 12));
    EXPECT_EQ(HeaderBytes(g_saveData.headerData[0]), kEmptyHeader);
    EXPECT_EQ(SafeLeftovers(), 0);
    EXPECT_FALSE(g_saveData.isSaving);
}

// Write answers 0 as soon as it accepts the save, but within the interval the file stays as it
// was. Three ways to let it go are tried in turn: the interval running out, ForceNextSave and
// ResetCallback. A finished write starts the interval anew, which is why the next one has to wait
// again.
TEST_F(SaveDataTest, SaveWithinTheIntervalIsReportedAtOnceAndWrittenWhenTheIntervalEnds) {
    Boot(); // the boot check starts the interval
    const std::vector<uint8_t> empty = ReadFile(SlotPath(1));
    auto write = [&](int seed) {
        // The payload dies when the lambda returns, long before the file is written, so the
        // waiting save cannot go on reading from this buffer.
        const std::vector<uint8_t> p = Payload(seed);
        g_saveData.Write("default1.sav", 1, HeaderFor(p, 1), p.data(), static_cast<int>(p.size()), RecordResult, nullptr);
    };
    auto expectWaiting = [&](const std::vector<uint8_t>& before) {
        EXPECT_EQ(gResults, std::vector<int>{0});
        Frames(10);
        EXPECT_FALSE(TRC::IsSaveSystemBusy());
        EXPECT_EQ(ReadFile(SlotPath(1)), before);
        EXPECT_EQ(gResults, std::vector<int>{0});
    };

    // The interval runs out.
    write(1);
    expectWaiting(empty);
    // Frames alone do not end the wait: 10 + 110 = 120 of them leave the file untouched. Once the
    // clock has moved by the whole interval, a single frame starts the save.
    Frames(110);
    EXPECT_EQ(ReadFile(SlotPath(1)), empty);
    Host::GetHarness().AdvanceClock(Host::Harness::SecondsToTicks(TRC::kSaveIntervalSeconds));
    Frames(1);
    EXPECT_TRUE(TRC::IsSaveSystemBusy());
    ASSERT_TRUE(RunUntilIdle());
    // There is still just one 0: the result given on acceptance is not repeated when the file is
    // really written.
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(1), 1));

    // The next save is forced while it waits.
    gResults.clear();
    write(2);
    expectWaiting(FileImage(Payload(1), 1));
    g_saveData.ForceNextSave();
    Frames(1);
    ASSERT_TRUE(RunUntilIdle(60));
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(2), 1));

    // A shut-down does not wait for the interval.
    gResults.clear();
    write(3);
    expectWaiting(FileImage(Payload(2), 1));
    TRC::ResetCallback();
    Frames(1);
    ASSERT_TRUE(RunUntilIdle(60));
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(3), 1));
}

// A load must not read the slot before the waiting save has reached it, so the save is started
// without waiting out the interval and the load follows. There is room for one waiting load.
TEST_F(SaveDataTest, LoadWhileASaveWaitsRunsRightAfterTheSave) {
    Boot();
    const std::vector<uint8_t> payload = Payload(8);
    g_saveData.Write("default2.sav", 2, HeaderFor(payload, 2), payload.data(), static_cast<int>(payload.size()), RecordResult, nullptr);
    Frames(5);
    std::vector<uint8_t> into(TRC::kSavePayloadSize);
    // The first Read gives no result yet, while the second is turned away at once with 7. The list
    // therefore grows from {0} to {0, 7} and, when the first load is done, to {0, 7, 0}.
    g_saveData.Read("default2.sav", TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
    g_saveData.Read("default2.sav", TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
    EXPECT_EQ(gResults, (std::vector<int>{0, 7})); // the save is being written, one load waits for it
    ASSERT_TRUE(RunUntilIdle(60));
    EXPECT_EQ(gResults, (std::vector<int>{0, 7, 0}));
    EXPECT_EQ(into, payload);
    EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(payload, 2));
}

TEST_F(SaveDataTest, RequestsAreRefusedWhileOneRunsAndWhenTheyCannotFit) {
    Boot();
    const std::vector<uint8_t> first = Payload(1);
    const std::vector<uint8_t> big(TRC::kSaveFileSize, 0);
    StartSave(1, first);
    g_saveData.Update(0.0f);
    struct Case {
        const char* what;
        int slot;
        int size;
    };
    const Case whileBusy[] = {{"save", 2, TRC::kSavePayloadSize}, {"load", 0, TRC::kSavePayloadSize}, {"boot check", 0, 0}};
    for (const Case& c : whileBusy) {
        gResults.clear();
        ClearCaptured();
        if (std::strcmp(c.what, "save") == 0) g_saveData.Write("default2.sav", c.slot, SaveDataHeader{}, big.data(), c.size, RecordResult, nullptr);
        else if (std::strcmp(c.what, "load") == 0) g_saveData.Read("default1.sav", SaveDataHeader{}, const_cast<uint8_t*>(big.data()), c.size, RecordResult, nullptr);
        else g_saveData.StartBootupCheck(RecordResult);
        // The refusal is reported from inside the call, without any Update. The running save is
        // not disturbed and delivers its own 0 later.
        EXPECT_EQ(gResults, std::vector<int>{7}) << c.what;
        EXPECT_NE(Captured().find(std::string("SaveData: ") + c.what + " refused: another request is running"), std::string::npos) << Captured();
    }
    gResults.clear();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(first));
    EXPECT_EQ(ReadFile(SlotPath(2))[1], 1); // still empty

    // The header takes 12 bytes, so a payload of kSaveFileSize - 11 would need a file of
    // kSaveFileSize + 1 bytes, one too many.
    const Case refused[] = {{"slot 0", 0, TRC::kSavePayloadSize}, {"slot 4", 4, TRC::kSavePayloadSize}, {"slot -1", -1, 16},
                            {"payload beyond the file", 1, TRC::kSaveFileSize - 11}, {"negative payload", 1, -1}};
    for (const Case& c : refused) {
        gResults.clear();
        // Forcing keeps the interval out of play: a save that merely waits would also leave the
        // system not busy.
        g_saveData.ForceNextSave();
        g_saveData.Write("default1.sav", c.slot, SaveDataHeader{}, big.data(), c.size, RecordResult, nullptr);
        EXPECT_EQ(gResults, std::vector<int>{7}) << c.what;
        EXPECT_FALSE(TRC::IsSaveSystemBusy()) << c.what;
    }
    gResults.clear();
    std::vector<uint8_t> into(TRC::kSaveFileSize);
    g_saveData.Read("default1.sav", SaveDataHeader{}, into.data(), TRC::kSaveFileSize - 11, RecordResult, nullptr);
    EXPECT_EQ(gResults, std::vector<int>{7});
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(first));
}

TEST_F(SaveDataTest, FailedSaveKeepsTheOldFileAndTheOldHeader) {
    Boot();
    const std::vector<uint8_t> good = Payload(1);
    Save(1, good);
    const std::vector<uint8_t> goodFile = ReadFile(SlotPath(1));
    const SaveDataHeader goodHeader = g_saveData.headerData[0];
    struct Case {
        const char* what;
        NandCall call;
        int32_t result;
        int box; // -1: none
        const char* log;
    };
    // A count can be a failure too: a write that returns 100 instead of the full size is logged as
    // a bare number and raises no box. The data goes to a safe copy that takes the slot file's
    // place on close, so an error at any of these steps leaves the old file intact.
    const Case cases[] = {
        {"unreadable flash", NandCall::Write, NAND_RESULT_ECC_CRIT, TRC::eSEMBT_NAND07, "NAND_RESULT_ECC_CRIT\n"},
        {"short write", NandCall::Write, 100, -1, "Result: 100\nNAND Failed somewhere\n"},
        {"close fails", NandCall::SafeClose, NAND_RESULT_UNKNOWN, -1, "NAND_RESULT_UNKNOWN\nNAND Failed somewhere\n"},
        {"corrupt file system", NandCall::SafeOpen, NAND_RESULT_CORRUPT, TRC::eSEMBT_NAND08, "NAND_RESULT_CORRUPT\nNAND Failed somewhere\n"},
        {"busy", NandCall::GetType, NAND_RESULT_BUSY, TRC::eSEMBT_NAND11, "NAND_RESULT_BUSY\nNAND Failed somewhere\n"},
    };
    for (const Case& c : cases) {
        // A planned failure is spent by the call it hits, so each case plans its own and the save
        // after the loop meets none.
        ASSERT_TRUE(Host::GetHarness().Nand().Fail(c.call, SlotPath(1).c_str(), c.result));
        ClearCaptured();
        // Payload and scene both differ from the good save (scene 7 against the default 3), so any
        // part of the failed save that got through to the file or to headerData would show.
        Save(1, Payload(2), 7);
        EXPECT_EQ(ReadFile(SlotPath(1)), goodFile) << c.what;
        EXPECT_EQ(HeaderBytes(g_saveData.headerData[0]), HeaderBytes(goodHeader)) << c.what;
        EXPECT_EQ(SafeLeftovers(), 0) << c.what;
        EXPECT_FALSE(g_saveData.isSaving);
        EXPECT_FALSE(g_saveData.lastRequestSucceeded);
        EXPECT_EQ(TakeBox(), c.box) << c.what;
        EXPECT_EQ(Captured(), c.log) << c.what;
    }
    // The NAND works again: the next save goes through.
    Save(1, Payload(3));
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(3)));
}

TEST_F(SaveDataTest, CompletionCallbacksOnlyPostAndTheMainThreadQueuesTheBox) {
    Boot();
    ASSERT_TRUE(Host::GetHarness().Nand().Fail(NandCall::Write, SlotPath(1).c_str(), NAND_RESULT_ECC_CRIT));
    StartSave(1, Payload(1));
    // The step is checked between Update and the retrace, because the write's callback runs during
    // the retrace. Checking after it would miss the moment when the write is issued but not yet
    // answered.
    for (int i = 0; i < 20; ++i) {
        g_saveData.Update(0.0f);
        if (g_saveData.curRequest == 26 && !g_saveData.stepDone) break; // the write is issued
        VIWaitForRetrace();
    }
    ASSERT_EQ(g_saveData.curRequest, 26);
    VIWaitForRetrace(); // the write's callback runs here
    EXPECT_TRUE(g_saveData.resultPosted);
    EXPECT_FALSE(BoxQueued());
    EXPECT_EQ(g_saveData.curRequest, 26);
    g_saveData.Update(0.0f);
    EXPECT_EQ(TakeBox(), TRC::eSEMBT_NAND07);
}

TEST_F(SaveDataTest, LoadChecksThePayload) {
    Boot();
    const std::vector<uint8_t> payload = Payload(4);
    Save(3, payload);
    std::vector<uint8_t> into(TRC::kSavePayloadSize);
    gResults.clear();
    g_saveData.Read("default3.sav", TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{0});
    EXPECT_EQ(into, payload);
    EXPECT_EQ(HeaderBytes(g_saveData.curHeader), HeaderBytes(HeaderFor(payload, 3)));

    struct Case {
        const char* what;
        bool truncate;
        const char* log;
    };
    std::vector<uint8_t> file = ReadFile(SlotPath(3));
    const uint32_t stored = Crc(payload.data(), payload.size());
    std::vector<uint8_t> damaged = file;
    damaged[12 + 5000] ^= 0x10;
    char mismatch[128];
    std::snprintf(mismatch, sizeof mismatch, "Save data CRC mismatch. 0x%08X (Header) != 0x%08X (Data)\n", stored, Crc(damaged.data() + 12, TRC::kSavePayloadSize));
    // The 1000 bytes that are kept still contain the whole header, yet the expected log shows a
    // stored checksum of 0xFFFFFFFF and data made of 0xFF bytes. A short file counts as not read
    // at all, not as partly valid.
    std::vector<uint8_t> ff(TRC::kSavePayloadSize, 0xFF);
    char shortLog[128];
    std::snprintf(shortLog, sizeof shortLog, "Save data CRC mismatch. 0xFFFFFFFF (Header) != 0x%08X (Data)\n", Crc(ff.data(), ff.size()));
    const Case cases[] = {{"a damaged byte", false, mismatch}, {"a short file", true, shortLog}};
    for (const Case& c : cases) {
        WriteFile(SlotPath(3), c.truncate ? std::vector<uint8_t>(file.begin(), file.begin() + 1000) : damaged);
        gResults.clear();
        ClearCaptured();
        // With the buffer zeroed first, the zeros found afterwards prove that rejected data did
        // not reach the caller.
        std::fill(into.begin(), into.end(), 0);
        g_saveData.Read("default3.sav", TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
        ASSERT_TRUE(RunUntilIdle()) << c.what;
        EXPECT_TRUE(gResults.empty()) << c.what; // the answer to the box completes the request
        EXPECT_EQ(Captured(), c.log) << c.what;
        EXPECT_EQ(TakeBox(), TRC::eSEMBT_NAND07) << c.what;
        EXPECT_EQ(into, std::vector<uint8_t>(into.size(), 0)) << c.what;
    }

    // Without the banner there is no save set to load from.
    ASSERT_TRUE(std::filesystem::remove(HostPath(kBannerPath)));
    gResults.clear();
    // Slot 3 still holds the short file of the last case, which would raise a box and give no
    // result. The 7 therefore shows that the load ended at the missing banner, before the payload
    // was judged.
    g_saveData.Read("default3.sav", TRC::EmptySaveDataHeader(), into.data(), static_cast<int>(into.size()), RecordResult, nullptr);
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(gResults, std::vector<int>{7});
}

TEST_F(SaveDataTest, TooLittleSpaceShowsItsBoxSwitchesSavingOffAndFails) {
    struct Case {
        const char* what;
        uint32_t freeBlocks;
        uint32_t freeInodes;
        TRC::eSaveErrorMsgBoxType box;
    };
    // A first boot needs 20 blocks and 4 inodes, one inode for each of its four files. So 19
    // blocks or 3 inodes are one too few, while exactly 20 and 4 pass below. When both are short,
    // the box about blocks is the one shown.
    const Case cases[] = {{"blocks", 19, 100, TRC::eSEMBT_NAND02}, {"inodes", 100, 3, TRC::eSEMBT_NAND03}, {"both", 1, 1, TRC::eSEMBT_NAND02}};
    for (const Case& c : cases) {
        Host::NandPlan& plan = Host::GetHarness().Nand();
        plan.systemFreeBlocks = c.freeBlocks;
        plan.systemFreeInodes = c.freeInodes;
        // Each case ends with saving switched off, so it must be switched on again for the next
        // case to show the change.
        TRC::trcModule->saveLoad.SetSaveEnabled(true);
        gResults.clear();
        g_saveData.StartBootupCheck(RecordResult);
        ASSERT_TRUE(RunUntilIdle()) << c.what;
        // One request reports twice here: 2 for the lack of space, then 7 for the boot check that
        // failed because of it.
        EXPECT_EQ(gResults, (std::vector<int>{2, 7})) << c.what;
        EXPECT_EQ(TakeBox(), c.box) << c.what;
        EXPECT_FALSE(SavingEnabled()) << c.what;
        EXPECT_FALSE(Exists(SlotPath(1)));
    }
    // The boot check asks only for what is missing: 20 blocks and 4 inodes for everything.
    Host::GetHarness().Nand().systemFreeBlocks = 20;
    Host::GetHarness().Nand().systemFreeInodes = 4;
    Boot();
}

TEST_F(SaveDataTest, NewSlotFileBesideAnExistingBannerIsASuccess) {
    Boot();
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    ASSERT_TRUE(std::filesystem::remove(HostPath(SlotPath(2))));
    ClearCaptured();
    Save(2, Payload(6));
    EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(Payload(6)));
    EXPECT_EQ(ReadFile(kBannerPath), banner);
    // A failed NAND result leaves a line in the log, so empty output shows that a banner already
    // in place was not treated as an error.
    EXPECT_EQ(Captured(), "");
}

TEST_F(SaveDataTest, ABannerFileThatHoldsNoBannerIsReportedAndWrittenAnew) {
    Boot();
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    ASSERT_EQ(banner.size(), static_cast<size_t>(TRC::kSaveBannerSize));
    // A saved game in slot 2 lets each case check that repairing the banner leaves the slot file
    // and its cached header alone.
    Save(2, Payload(2));
    std::vector<uint8_t> unmarked = banner;
    unmarked[0] = 'X';
    const std::string path = "SaveData: /title/vyrn/data/banner.bin ";
    const struct {
        const char* what;
        bool folder;
        std::vector<uint8_t> file; ///< with `folder` false; empty and `missing`: no file
        bool missing;
        std::string log;
    } cases[] = {
        {"missing", false, {}, true, path + "is missing beside the slot files: it is written anew\n"},
        {"empty", false, {}, false, path + "holds only 0 bytes: it is written anew\n"},
        {"short", false, std::vector<uint8_t>(banner.begin(), banner.begin() + 100), false, path + "holds only 100 bytes: it is written anew\n"},
        {"without its mark", false, unmarked, false, path + "lacks the banner's mark: it is written anew\n"},
        {"a folder", true, {}, false, path + "is a folder: it is written anew\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(HostPath(kBannerPath));
        // The file inside makes the folder non-empty, so the repair has to clear its contents
        // before a banner file can take the path.
        if (c.folder) WriteFile(kBannerPath + "/inside.bin", {1, 2, 3});
        else if (!c.missing) WriteFile(kBannerPath, c.file);
        ClearCaptured();
        gResults.clear();
        g_saveData.StartBootupCheck(RecordResult);
        ASSERT_TRUE(RunUntilIdle()) << c.what;
        EXPECT_EQ(gResults, std::vector<int>{0}) << c.what;
        EXPECT_EQ(Captured(), c.log) << c.what;
        EXPECT_EQ(ReadFile(kBannerPath), banner) << c.what;
        EXPECT_EQ(ReadFile(SlotPath(2)), FileImage(Payload(2))) << c.what;
        EXPECT_EQ(HeaderBytes(g_saveData.headerData[1]), HeaderBytes(HeaderFor(Payload(2), 3))) << c.what;
        EXPECT_EQ(TakeBox(), -1) << c.what;
    }
    // A sound banner is read and left as it is.
    ClearCaptured();
    Boot();
    EXPECT_EQ(Captured(), "");
    EXPECT_EQ(ReadFile(kBannerPath), banner);
}

TEST_F(SaveDataTest, AFullNandAtAnyWriteOfTheFirstBootLeavesNoEmptyFileOnceThereIsRoomAgain) {
    Boot();
    const std::vector<uint8_t> banner = ReadFile(kBannerPath);
    ASSERT_EQ(banner.size(), static_cast<size_t>(TRC::kSaveBannerSize));
    // The first boot writes the three slot files, then the banner.
    for (int write = 1; write <= 4; ++write) {
        for (const auto& entry : std::filesystem::directory_iterator(HostPath("/title/vyrn/data"))) std::filesystem::remove_all(entry.path());
        // The last argument picks the write that fails, counted from 1: with 4 the three slot
        // files are complete and the banner is hit. A file that was created but not filled must be
        // written by the next boot, not taken as present because its name exists.
        ASSERT_TRUE(Host::GetHarness().Nand().Fail(NandCall::Write, "", NAND_RESULT_MAXBLOCKS, write));
        gResults.clear();
        g_saveData.StartBootupCheck(RecordResult);
        ASSERT_TRUE(RunUntilIdle()) << write;
        EXPECT_EQ(gResults, std::vector<int>{7}) << write;
        EXPECT_EQ(TakeBox(), TRC::eSEMBT_NAND05) << write;

        Boot();
        for (const auto& entry : std::filesystem::directory_iterator(HostPath("/title/vyrn/data")))
            EXPECT_GT(std::filesystem::file_size(entry.path()), 0u) << write << ": " << entry.path();
        for (int slot = 1; slot <= 3; ++slot) {
            EXPECT_EQ(ReadFile(SlotPath(slot)), EmptyImage()) << write << ": slot " << slot;
            EXPECT_EQ(HeaderBytes(g_saveData.headerData[slot - 1]), kEmptyHeader) << write << ": slot " << slot;
        }
        EXPECT_EQ(ReadFile(kBannerPath), banner) << write;
        EXPECT_EQ(SafeLeftovers(), 0) << write;
        EXPECT_EQ(TakeBox(), -1) << write;
    }
}

TEST_F(SaveDataTest, PowerCutDuringASaveKeepsTheLastSave) {
    Boot();
    Save(1, Payload(1));
    // The power goes at the close of the safe copy, the step that would put it in place of the
    // slot file. The slot keeps Payload(1), and the unfinished copy stays behind as the one
    // leftover.
    ASSERT_TRUE(Host::GetHarness().Nand().CutPower(NandCall::SafeClose, SlotPath(1).c_str()));
    gResults.clear();
    StartSave(1, Payload(2));
    // The program would be gone; here every later NAND call finds the power off.
    ASSERT_TRUE(RunUntilIdle(60));
    EXPECT_EQ(gResults, std::vector<int>{7});
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(1)));
    EXPECT_EQ(SafeLeftovers(), 1);

    NANDInit(); // the next boot
    uint8_t type = 0;
    NANDCommandBlock block{};
    // Once NANDInit has brought the power back and the path has been looked up, the leftover must
    // be gone and the last complete save still in place.
    ASSERT_EQ(NANDGetTypeAsync(SlotPath(1).c_str(), &type, nullptr, &block), NAND_RESULT_OK);
    EXPECT_EQ(SafeLeftovers(), 0);
    EXPECT_EQ(ReadFile(SlotPath(1)), FileImage(Payload(1)));
}

TEST_F(SaveDataTest, SpaceCheckStartedByTheFrontEnd) {
    Boot();
    struct Case {
        int slot;
        bool removeFile;
        uint32_t freeBlocks;
        std::vector<int> results;
        bool found;
    };
    // The result tells whether there is room, the event whether the slot file was there. Slot 1
    // exists, so even 0 free blocks give 0. Slot 2 is missing but has room, so 0 comes with
    // CheckSaveFailed. Slot 3 is missing with 3 blocks free, so it gives 2 and raises the box
    // taken after the loop.
    const Case cases[] = {{1, false, 0, {0}, true}, {2, true, 100, {0}, false}, {3, true, 3, {2}, false}};
    for (const Case& c : cases) {
        if (c.removeFile) std::filesystem::remove(HostPath(SlotPath(c.slot)));
        Host::GetHarness().Nand().systemFreeBlocks = c.freeBlocks;
        gResults.clear();
        g_saveData.StartSpaceCheck(SlotName(c.slot).c_str(), TRC::kSavePayloadSize, RecordResult);
        ASSERT_TRUE(RunUntilIdle());
        EXPECT_EQ(gResults, c.results) << c.slot;
        EXPECT_EQ(Scaleform::SFWrap_LastBroadcastEvent(), c.found ? Scaleform::eSFEvent_CheckSaveSuccessful : Scaleform::eSFEvent_CheckSaveFailed)
            << c.slot;
    }
    EXPECT_EQ(TakeBox(), TRC::eSEMBT_NAND02);
}

TEST_F(SaveDataTest, ResultEvaluation) {
    struct Case {
        int32_t result;
        const char* log;
        int box; // -1: none
    };
    // A known failure is logged by name and an unknown one, such as -77, by number. ECC_CRIT and
    // AUTHENTICATION leave out the second line. Codes without a box are failures all the same:
    // they too move the request to step 40.
    const Case cases[] = {
        {NAND_RESULT_ACCESS, "NAND_RESULT_ACCESS\nNAND Failed somewhere\n", -1},
        {NAND_RESULT_ALLOC_FAILED, "NAND_RESULT_ALLOC_FAILED\nNAND Failed somewhere\n", TRC::eSEMBT_NAND11},
        {NAND_RESULT_BUSY, "NAND_RESULT_BUSY\nNAND Failed somewhere\n", TRC::eSEMBT_NAND11},
        {NAND_RESULT_CORRUPT, "NAND_RESULT_CORRUPT\nNAND Failed somewhere\n", TRC::eSEMBT_NAND08},
        {NAND_RESULT_ECC_CRIT, "NAND_RESULT_ECC_CRIT\n", TRC::eSEMBT_NAND07},
        {NAND_RESULT_AUTHENTICATION, "NAND_RESULT_AUTHENTICATION\n", TRC::eSEMBT_NAND07},
        {NAND_RESULT_EXISTS, "NAND_RESULT_EXISTS\nNAND Failed somewhere\n", -1},
        {NAND_RESULT_MAXBLOCKS, "NAND_RESULT_MAXBLOCKS\nNAND Failed somewhere\n", TRC::eSEMBT_NAND05},
        {NAND_RESULT_MAXFILES, "NAND_RESULT_MAXFILES\nNAND Failed somewhere\n", TRC::eSEMBT_NAND06},
        {NAND_RESULT_NOEXISTS, "NAND_RESULT_NOEXISTS\nNAND Failed somewhere\n", -1},
        {NAND_RESULT_FATAL_ERROR, "NAND_RESULT_FATAL_ERROR\nNAND Failed somewhere\n", -1},
        {-77, "Result: -77\nNAND Failed somewhere\n", -1},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        g_saveData.curRequest = 21;
        g_saveData.NANDEvalRetVal(c.result);
        EXPECT_EQ(Captured(), c.log);
        EXPECT_EQ(g_saveData.curRequest, 40) << c.result;
        EXPECT_EQ(TakeBox(), c.box) << c.result;
    }
    // A success must leave the step as it is. Setting it to 0 first also keeps the failure step 40
    // from staying behind in the shared object.
    g_saveData.curRequest = 0;
    g_saveData.NANDEvalRetVal(NAND_RESULT_OK);
    EXPECT_EQ(g_saveData.curRequest, 0);
}

} // namespace
