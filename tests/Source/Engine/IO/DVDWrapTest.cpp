/*
 * Runs blocking disc reads, seeks, opens and closes on one file handle against a test drive that
 * can hold or fail requests. Before each test the fixture writes a 100-byte file and opens it. The
 * tests then compare return codes, the handle's curPos and the drive's log.
 */
#include "Source/Engine/IO/DVDWrap.h"

#include "Source/Engine/TRC/TRCModule.h"
#include "tests/Platform/Console/DVD/DiscTestSupport.h"

#include <thread>

namespace {

using IO::DVDWrap;

class DVDWrapTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        Write("data.bin", std::string(100, 'd'));
        ASSERT_TRUE(DVDWrap::Open("data.bin", &handle));
    }
    void TearDown() override {
        DVDWrap::Close(&handle);
        DiscTest::TearDown();
    }
    IO::FileHandleData handle;
    alignas(32) char buffer[128];
};

TEST_F(DVDWrapTest, ReadsAdvanceThePositionOnlyByWhatWasRead) {
    EXPECT_EQ(DVDWrap::Read(&handle, buffer, 64, 0), 64);
    EXPECT_EQ(handle.curPos, 64);
    EXPECT_EQ(DVDWrap::Read(&handle, buffer, 64, handle.curPos), 64); // the last sector reads whole
    // The 100 bytes round up to 128 in 32-byte units, so the second 64-byte read succeeds and
    // curPos ends beyond the real file size.
    EXPECT_EQ(handle.curPos, 128);
    EXPECT_EQ(DVDWrap::Read(&handle, buffer, 32, handle.curPos), -1); // past the last sector
    EXPECT_EQ(DVDWrap::Read(&handle, buffer + 4, 32, 0), -1);          // not aligned
    Disc().SetFileFault("data.bin", DVDControls::Fault::ReadError);
    EXPECT_EQ(DVDWrap::Read(&handle, buffer, 32, 0), -1);
    // Failed reads leave curPos alone, so it still holds the 128 set by the last good read.
    EXPECT_EQ(handle.curPos, 128);
    EXPECT_EQ(DVDWrap::ReadPrio(&handle, buffer, 32, 0, 1), -1);
}

TEST_F(DVDWrapTest, SeeksMoveThePositionAndOnlyALaserSeekMovesTheDrive) {
    EXPECT_TRUE(DVDWrap::Seek(&handle, 40, false));
    EXPECT_EQ(handle.curPos, 40);
    EXPECT_EQ(Log(), "");
    EXPECT_TRUE(DVDWrap::Seek(&handle, 64, true));
    EXPECT_EQ(handle.curPos, 64);
    EXPECT_EQ(Log(), "seek data.bin 64\n");
}

TEST_F(DVDWrapTest, OpeningAMissingFileFailsOnAHealthyDrive) {
    IO::FileHandleData other;
    EXPECT_FALSE(DVDWrap::Open("missing.bin", &other));
    EXPECT_FALSE(DVDWrap::Close(&other));
}

TEST_F(DVDWrapTest, AShutDownDuringAReadCancelsItAndReturnsMinusThree) {
    Disc().SetHoldCompletions(true);
    long result = 0;
    std::thread reader([&] { result = DVDWrap::Read(&handle, buffer, 64, 0); });
    // The shutdown must arrive while the read is outstanding, so the test waits until the drive
    // holds its request.
    Eventually([] { return Disc().PendingCount() == 1; });
    TRC::PowerCallback();
    reader.join();
    EXPECT_EQ(result, -3);
    EXPECT_EQ(handle.curPos, 0);
    EXPECT_EQ(Disc().PendingCount(), 0);
    EXPECT_EQ(Log(), "");
}

} // namespace
