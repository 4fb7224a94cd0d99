/*
 * Drives the disc commands against a temporary host folder that stands for the disc. The fixture
 * writes and opens a 33-byte file, the tests issue commands on it, and the Record callback leaves
 * each outcome in the shared gCompletion. The controls behind Disc() plan drive states, hold
 * completions and give files faults. Polling the drive status is what moves a planned state on, so
 * the number and order of the polls are part of each test.
 */
#include "Platform/Console/DVD/DVD.h"

#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <cstring>

namespace {

struct Completion {
    // Starts at a value that is neither of the byte counts expected below, 32 and 64, so a
    // callback that never ran can't pass for a finished read.
    long result = 1;
    int calls = 0;
};
Completion gCompletion;

// The callback gets no context pointer of the test's own, hence the global. Only the last result
// is kept; the count tells whether there were more.
void Record(long result, DVDFileInfo*) {
    gCompletion.result = result;
    ++gCompletion.calls;
}

class DVDTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        // The global outlives each fixture, so a count left by an earlier test would otherwise
        // carry over.
        gCompletion = Completion();
        // One byte more than a 32-byte block, so that a read of the whole file has to ask for 64
        // bytes and ends in padding. The base SetUp must have made the folder first.
        Write("boot.ini", std::string(33, 'b'));
        ASSERT_TRUE(DVDOpen("./BOOT.INI", &info));
    }
    void TearDown() override {
        DVDClose(&info);
        DiscTest::TearDown();
    }

    DVDFileInfo info{};
    // Reads need a 32-byte aligned target. The size leaves room past a 64-byte read for a guard
    // byte.
    alignas(32) unsigned char buffer[128];
};

TEST_F(DVDTest, OpenFindsTheFileAndGivesItsLengthAndEntry) {
    EXPECT_EQ(info.length, 33u);
    // An open file's startAddr holds its entry number here, not a position on a disc.
    EXPECT_EQ(static_cast<int32_t>(info.startAddr), DVDConvertPathToEntrynum("boot.ini"));
    EXPECT_EQ(DVDConvertPathToEntrynum("missing.bin"), -1);
    EXPECT_EQ(DVDConvertPathToEntrynum("../boot.ini"), -1);
    DVDFileInfo other{};
    EXPECT_FALSE(DVDOpen("missing.bin", &other));
    EXPECT_FALSE(DVDClose(&other));
}

TEST_F(DVDTest, ReadsCompleteAtOnceOnAHealthyDriveWithTheTailZeroed) {
    // The fill tells a zeroed tail from bytes that were never written: 33 to 63 must turn to 0,
    // and 64 must keep 0xEE.
    std::memset(buffer, 0xEE, sizeof buffer);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 64, 0, Record, 2));
    EXPECT_EQ(gCompletion.calls, 1);
    // The result counts the padding too: 33 bytes of the file and 31 zeros make 64.
    EXPECT_EQ(gCompletion.result, 64);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 33), std::string(33, 'b'));
    for (int i = 33; i < 64; ++i) EXPECT_EQ(buffer[i], 0) << i;
    EXPECT_EQ(buffer[64], 0xEE);
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_END);
    EXPECT_EQ(Log(), "read boot.ini 0 64 64\n");
}

TEST_F(DVDTest, ReadsOutsideTheRulesAreRefused) {
    // In order: a misaligned buffer, a length that is no multiple of 32, a negative length, a read
    // past the end, one starting at the end, and a negative offset. The end is the file's length
    // rounded up to a block, 33 to 64, so 96 bytes from 0 are too many and offset 64 leaves
    // nothing.
    struct Case {
        int offsetIntoBuffer;
        int32_t length;
        int32_t offset;
    } cases[] = {{1, 32, 0}, {0, 33, 0}, {0, -32, 0}, {0, 96, 0}, {0, 32, 64}, {0, 32, -32}};
    for (const Case& c : cases) {
        EXPECT_FALSE(DVDReadAsyncPrio(&info, buffer + c.offsetIntoBuffer, c.length, c.offset, Record, 2))
            << c.offsetIntoBuffer << " " << c.length << " " << c.offset;
    }
    // A refused command reports only through its return value: it neither calls back nor stays
    // queued.
    EXPECT_EQ(gCompletion.calls, 0);
    EXPECT_EQ(Disc().PendingCount(), 0);
}

TEST_F(DVDTest, APlannedErrorHoldsCommandsUntilThePollThatFindsTheDriveRecovered) {
    // The second argument is how many drive polls the state lasts, and planned states follow one
    // another. Asking for the command block's status uses up none of them.
    Disc().PlanDriveState(DVD_STATE_WRONG_DISK, 2);
    Disc().PlanDriveState(DVD_STATE_COVER_OPEN, 1);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_WAITING);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_WRONG_DISK);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_WRONG_DISK);
    EXPECT_EQ(gCompletion.calls, 0);
    // The last planned poll still reports the open cover, yet the waiting read completes during
    // it, so the callback has run before the next poll says END.
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_COVER_OPEN);
    EXPECT_EQ(gCompletion.calls, 1);
    EXPECT_EQ(gCompletion.result, 32);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
}

TEST_F(DVDTest, AStateUntilClearedLastsUntilClearedAndAFatalStateFailsCommands) {
    // A count of 0 keeps the state until it is cleared, however often the drive is polled.
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 0);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    Disc().ClearDriveState();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(gCompletion.result, 32);

    Disc().PlanDriveState(DVD_STATE_FATAL_ERROR, 1);
    // The call itself still succeeds; the failure arrives through the callback, and without a
    // poll.
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    EXPECT_EQ(gCompletion.result, DVD_RESULT_FATAL_ERROR);
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_FATAL_ERROR);
}

TEST_F(DVDTest, FileFaults) {
    Write("other.bin", std::string(64, 'o'));
    // A fault is found by name without regard to case and acts on a file that is already open. The
    // short read delivers 32 of the 64 bytes asked for.
    ASSERT_TRUE(Disc().SetFileFault("BOOT.ini", DVDControls::Fault::ShortRead));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 64, 0, Record, 2));
    EXPECT_EQ(gCompletion.result, 32);
    ASSERT_TRUE(Disc().SetFileFault("boot.ini", DVDControls::Fault::ReadError));
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 64, 0, Record, 2));
    EXPECT_EQ(gCompletion.result, DVD_RESULT_FATAL_ERROR);
    ASSERT_TRUE(Disc().SetFileFault("other.bin", DVDControls::Fault::OpenFails));
    DVDFileInfo other{};
    EXPECT_FALSE(DVDOpen("other.bin", &other));
    ASSERT_TRUE(Disc().SetFileFault("other.bin", DVDControls::Fault::None));
    EXPECT_TRUE(DVDOpen("other.bin", &other));
    EXPECT_TRUE(DVDClose(&other));
}

TEST_F(DVDTest, HeldCommandsCompleteInPriorityOrderOrAreCancelled) {
    Write("a.bin", std::string(32, 'a'));
    Write("c.bin", std::string(32, 'c'));
    DVDFileInfo a{}, c{};
    ASSERT_TRUE(DVDOpen("a.bin", &a));
    ASSERT_TRUE(DVDOpen("c.bin", &c));
    Disc().SetHoldCompletions(true);
    alignas(32) unsigned char other[2][32];
    // A lower number goes first: this read has priority 2 and is issued before the one with
    // priority 1, yet the log shows c.bin ahead of a.bin.
    ASSERT_TRUE(DVDReadAsyncPrio(&a, other[0], 32, 0, Record, 2));
    ASSERT_TRUE(DVDReadAsyncPrio(&c, other[1], 32, 0, Record, 1));
    ASSERT_TRUE(DVDSeekAsyncPrio(&info, 0, Record, 3));
    EXPECT_FALSE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2)); // one command per file
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetCommandBlockStatus(&a.cb), DVD_STATE_BUSY);
    // Cancelling runs the callback with the cancelled result and takes the seek out of the queue,
    // leaving two of the three commands.
    EXPECT_EQ(DVDCancel(&info.cb), 0);
    EXPECT_EQ(gCompletion.result, DVD_RESULT_CANCELED);
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_CANCELED);
    EXPECT_EQ(Disc().PendingCount(), 2);
    EXPECT_EQ(Disc().CompletePending(), 2);
    EXPECT_EQ(Log(), "read c.bin 0 32 32\nread a.bin 0 32 32\n");
    EXPECT_TRUE(DVDClose(&a));
    EXPECT_TRUE(DVDClose(&c));
}

TEST_F(DVDTest, OnlyPollsOfADriveHeldUntilReleasedCountAsHeld) {
    // A healthy drive, and a planned state that passes by itself: no poll waits on a test control.
    const uint64_t start = Disc().HeldPolls();
    Disc().PlanDriveState(DVD_STATE_COVER_OPEN, 2);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    DVDGetCommandBlockStatus(&info.cb);
    DVDGetDriveStatus();
    DVDGetDriveStatus();
    EXPECT_EQ(gCompletion.calls, 1);
    EXPECT_EQ(Disc().HeldPolls(), start);

    // A state kept until cleared holds every poll of the drive and of a pending command.
    Disc().PlanDriveState(DVD_STATE_NO_DISK, 0);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_NO_DISK);
    EXPECT_EQ(Disc().HeldPolls(), start + 1);
    DVDGetCommandBlockStatus(&info.cb); // nothing pending on this file: it does not wait
    EXPECT_EQ(Disc().HeldPolls(), start + 1);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    DVDGetCommandBlockStatus(&info.cb);
    EXPECT_EQ(Disc().HeldPolls(), start + 2);
    // The poll after the clear finds a released drive, so it finishes the read without adding to
    // the count.
    Disc().ClearDriveState();
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_END);
    EXPECT_EQ(gCompletion.calls, 2);
    EXPECT_EQ(Disc().HeldPolls(), start + 2);

    // Held completions hold the polls only while a command waits.
    Disc().SetHoldCompletions(true);
    DVDGetDriveStatus();
    EXPECT_EQ(Disc().HeldPolls(), start + 2);
    ASSERT_TRUE(DVDReadAsyncPrio(&info, buffer, 32, 0, Record, 2));
    EXPECT_EQ(DVDGetCommandBlockStatus(&info.cb), DVD_STATE_BUSY);
    EXPECT_EQ(DVDGetDriveStatus(), DVD_STATE_BUSY);
    // Both polls count, the command's and the drive's: start + 2 becomes start + 4.
    EXPECT_EQ(Disc().HeldPolls(), start + 4);
    // Finishes the held read, so that TearDown closes a file with no command outstanding.
    EXPECT_EQ(Disc().CompletePending(), 1);
}

TEST(DVDRootTest, TheContentRootOfTheCommandLineIsTheDisc) {
    // No fixture resets the shared harness here, so the test does it before and after; otherwise
    // the root would leak into later tests.
    Host::GetHarness().Reset();
    char program[] = "vyrn", path[] = "-path=/srv/disc", frames[] = "--frames=1";
    char* argv[] = {program, path, frames};
    int argc = 3;
    ASSERT_TRUE(Host::GetHarness().ParseOptions(argc, argv));
    // Only the frames option is taken out of the arguments; the path is read but left in place for
    // others.
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(argv[1], "-path=/srv/disc");
    EXPECT_STREQ(Host::GetHarness().Disc().Root(), "/srv/disc");
    Host::GetHarness().Reset();
    EXPECT_STREQ(Host::GetHarness().Disc().Root(), ".");
}

} // namespace
