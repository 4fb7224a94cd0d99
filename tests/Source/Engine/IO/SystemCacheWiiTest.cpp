/*
 * Checks a cache that lends out a block of memory by writing its contents to a temporary NAND file
 * and reading them back later. Each test parks a block of the fixture's buffer, overwrites it as a
 * borrower would, and compares the restored bytes with a copy taken before. One global cache
 * object holds the parked address, and only one block fits at a time. Planned NAND failures show
 * what stays parked when a call goes wrong.
 */
#include "Source/Engine/IO/SystemCacheWii.h"

#include "NandTestFolder.h"

#include <cstring>

namespace {

using Host::NandCall;
using IO::wiiSystemCache;

class SystemCacheWiiTest : public NandTest {
protected:
    // A block a test left parked is its own: it comes back before the block goes.
    void TearDown() override {
        if (wiiSystemCache.cachedMemory) wiiSystemCache.RestoreMemory();
        NandTest::TearDown();
    }
    // Gives each of the 256 bytes a different value, wrapping past 255, so a shifted or partly
    // restored block cannot pass for the original.
    void Fill(uint8_t seed) {
        for (size_t i = 0; i < sizeof block_; ++i) block_[i] = static_cast<uint8_t>(seed + i);
    }
    std::vector<uint8_t> Block(size_t n) const { return {block_, block_ + n}; }

    // The cache refuses blocks that are not aligned to 32 bytes. The alignment also makes an
    // offset of 16 a sure misaligned case.
    alignas(32) uint8_t block_[256];
};

TEST_F(SystemCacheWiiTest, ParkedBlockComesBack) {
    EXPECT_EQ(IO::SystemCacheWii::GetSystemCache(), &wiiSystemCache);
    Fill(1);
    const std::vector<uint8_t> original = Block(64);
    ASSERT_TRUE(wiiSystemCache.CacheMemory(block_, 64));
    EXPECT_EQ(ReadFile("/tmp/memcache"), original);
    std::memset(block_, 0xEE, sizeof block_); // the borrower uses the memory
    ASSERT_TRUE(wiiSystemCache.RestoreMemory());
    EXPECT_EQ(Block(64), original);
    EXPECT_EQ(wiiSystemCache.cachedMemory, nullptr);
    // Restoring leaves the file in place, and the next parking writes over it.
    EXPECT_TRUE(Exists("/tmp/memcache"));
    EXPECT_TRUE(wiiSystemCache.RestoreMemory()); // nothing parked: nothing to do
    EXPECT_EQ(Block(64), original);
}

TEST_F(SystemCacheWiiTest, RefusedBlocksParkNothing) {
    struct Case {
        const char* what;
        int offset;
        int size;
    };
    // A size of 40 fails because it is not a multiple of 32, while the other tests park 64, 96 and
    // 128 bytes.
    const Case cases[] = {{"40 bytes", 0, 40}, {"not 32-byte aligned", 16, 64}, {"no bytes", 0, 0}, {"negative", 0, -32}};
    for (const Case& c : cases) {
        EXPECT_FALSE(wiiSystemCache.CacheMemory(block_ + c.offset, c.size)) << c.what;
        EXPECT_EQ(wiiSystemCache.cachedMemory, nullptr) << c.what;
    }
    // The refusals come before any NAND work, so not even an empty file is left.
    EXPECT_FALSE(Exists("/tmp/memcache"));
    ASSERT_TRUE(wiiSystemCache.CacheMemory(block_, 64));
    EXPECT_FALSE(wiiSystemCache.CacheMemory(block_ + 64, 64)); // one block at a time
    // The second request must not replace the address of the first block, or the first could no
    // longer be restored.
    EXPECT_EQ(wiiSystemCache.cachedMemory, block_);
    EXPECT_TRUE(wiiSystemCache.RestoreMemory());
}

TEST_F(SystemCacheWiiTest, FileOfAnEarlierRunIsReused) {
    // The old file is longer than the block, so only its first 96 bytes are compared. What lies
    // behind them does not matter.
    WriteFile("/tmp/memcache", std::vector<uint8_t>(1000, 0x55));
    Fill(9);
    const std::vector<uint8_t> original = Block(96);
    ASSERT_TRUE(wiiSystemCache.CacheMemory(block_, 96));
    const std::vector<uint8_t> file = ReadFile("/tmp/memcache");
    EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + 96), original);
    std::memset(block_, 0, sizeof block_);
    ASSERT_TRUE(wiiSystemCache.RestoreMemory());
    EXPECT_EQ(Block(96), original);
}

TEST_F(SystemCacheWiiTest, FailedParkingLeavesNothingParked) {
    Host::NandPlan& plan = Host::GetHarness().Nand();
    struct Case {
        NandCall call;
        int32_t result;
    };
    // The third case is a short write: 32 of 64 bytes is a positive result and still has to count
    // as a failure.
    const Case cases[] = {{NandCall::Create, NAND_RESULT_ACCESS}, {NandCall::Open, NAND_RESULT_CORRUPT}, {NandCall::Write, 32}, {NandCall::Write, NAND_RESULT_MAXBLOCKS}};
    for (const Case& c : cases) {
        ASSERT_TRUE(plan.Fail(c.call, "/tmp/memcache", c.result));
        EXPECT_FALSE(wiiSystemCache.CacheMemory(block_, 64)) << c.result;
        EXPECT_EQ(wiiSystemCache.cachedMemory, nullptr) << c.result;
        // The file has to be closed on every failing path, otherwise the next attempt would start
        // with it open.
        EXPECT_FALSE(wiiSystemCache.fileInfo.open) << c.result;
    }
    // Each planned failure was used up by its own attempt, so this one goes through and shows that
    // no bad state was left behind.
    EXPECT_TRUE(wiiSystemCache.CacheMemory(block_, 64));
}

TEST_F(SystemCacheWiiTest, FailedRestoreIsReportedAndTheBlockStaysParked) {
    Fill(3);
    const std::vector<uint8_t> original = Block(128);
    ASSERT_TRUE(wiiSystemCache.CacheMemory(block_, 128));
    std::memset(block_, 0, sizeof block_);
    Host::NandPlan& plan = Host::GetHarness().Nand();
    ASSERT_TRUE(plan.Fail(NandCall::Read, "/tmp/memcache", NAND_RESULT_ECC_CRIT));
    // The 2 aims at the second seek. The first restore gets past its seek and fails in the read
    // with -5, and the second fails in the seek with -8.
    ASSERT_TRUE(plan.Fail(NandCall::Seek, "/tmp/memcache", NAND_RESULT_INVALID, 2));
    EXPECT_FALSE(wiiSystemCache.RestoreMemory());
    EXPECT_NE(Captured().find("SystemCacheWii: the parked block of 128 bytes could not be read back from /tmp/memcache (-5)"), std::string::npos);
    EXPECT_FALSE(wiiSystemCache.RestoreMemory());
    EXPECT_NE(Captured().find("(-8)"), std::string::npos);
    EXPECT_EQ(wiiSystemCache.cachedMemory, block_);
    // The block still counts as parked after the failures, so a new request is refused until a
    // restore succeeds.
    EXPECT_FALSE(wiiSystemCache.CacheMemory(block_, 128));
    ASSERT_TRUE(wiiSystemCache.RestoreMemory());
    EXPECT_EQ(Block(128), original);
}

} // namespace
