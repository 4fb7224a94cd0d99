/*
 * Exercises the NAND file calls against a host folder that stands for the console's storage.
 * Synchronous calls are checked by their return value; asynchronous ones go through Await, which
 * issues the call, delivers the callbacks and hands back the result Record stored. The host files
 * are then read directly, so a test sees what really reached the disk and not just what the calls
 * report. Failures come from the harness's plan, which can cut the power, replace a result or
 * limit the free space, and NANDInit plays the next boot after a cut.
 */
#include "Platform/Console/NAND/NAND.h"

#include "NandTestFolder.h"

#include <sys/stat.h>

#include <cstring>

namespace {

using Host::NandCall;

// Turns callback-style calls into ones that return a result. The single command block carries a
// pointer to the fixture as its user data, which is how the static callback finds its way back to
// results_. One block holds one pending call, so a test that wants two in flight brings a second
// block.
class NANDTest : public NandTest {
protected:
    static void Record(int32_t result, NANDCommandBlock* block) {
        auto* self = static_cast<NANDTest*>(NANDGetUserData(block));
        self->results_.push_back(result);
    }

    // Issues through `issue`, then delivers the callbacks; the result the callback got.
    template <typename Issue>
    int32_t Await(Issue issue) {
        // Results of earlier calls would otherwise be counted by the size check below.
        results_.clear();
        // Has to precede the issue, because Record casts the user data without a null check.
        NANDSetUserData(&block_, this);
        const int32_t immediate = issue(&block_);
        // A call refused on the spot is answered by its return value, so no callback is waited
        // for.
        if (immediate != NAND_RESULT_OK) return immediate;
        DeliverCallbacks();
        EXPECT_EQ(results_.size(), 1u);
        // INT32_MIN marks a callback that never came, so a missing answer can't pass for
        // NAND_RESULT_OK.
        return results_.empty() ? INT32_MIN : results_.back();
    }

    int32_t Create(const char* path, uint8_t perm = 0x34) {
        return Await([&](NANDCommandBlock* b) { return NANDCreateAsync(path, perm, 0, Record, b); });
    }
    int32_t GetType(const char* path, uint8_t* type) {
        return Await([&](NANDCommandBlock* b) { return NANDGetTypeAsync(path, type, Record, b); });
    }
    int32_t SafeOpen(const char* path, NANDFileInfo* info) {
        // copy_ is the working buffer for duplicating the file, and it has to stay valid until the
        // callback, which a fixture member does.
        return Await([&](NANDCommandBlock* b) { return NANDSimpleSafeOpenAsync(path, info, NAND_ACCESS_WRITE, copy_, sizeof copy_, Record, b); });
    }
    int32_t Write(NANDFileInfo* info, const void* data, uint32_t n) {
        return Await([&](NANDCommandBlock* b) { return NANDWriteAsync(info, data, n, Record, b); });
    }
    int32_t SafeClose(NANDFileInfo* info) {
        return Await([&](NANDCommandBlock* b) { return NANDSimpleSafeCloseAsync(info, Record, b); });
    }
    uint32_t Check(uint32_t blocks, uint32_t inodes) {
        // Starts with bits no expected answer has, so a check that never writes its answer fails
        // the comparison.
        uint32_t answer = 0xFFFF;
        EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDCheckAsync(blocks, inodes, &answer, Record, b); }), NAND_RESULT_OK);
        return answer;
    }

    // Reused by each Await, which works because the previous call has been delivered by then.
    NANDCommandBlock block_{};
    std::vector<int32_t> results_;
    alignas(32) unsigned char copy_[NAND_FS_BLOCK_SIZE];
};

std::vector<uint8_t> Bytes(const char* text) { return std::vector<uint8_t>(text, text + std::strlen(text)); }

TEST_F(NANDTest, HomeDirectoryAndTmpArePreparedInTheFolder) {
    char home[NAND_MAX_PATH];
    ASSERT_EQ(NANDGetHomeDir(home), NAND_RESULT_OK);
    EXPECT_STREQ(home, "/title/vyrn/data");
    uint8_t type = 0;
    EXPECT_EQ(GetType(home, &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_DIR);
    EXPECT_EQ(GetType("/tmp", &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_DIR);
    // Console paths sit directly below folder_, so the home directory is also looked up on the
    // host side.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ + "/title/vyrn/data"));
}

TEST_F(NANDTest, CreatedFileKeepsItsPermissionsAndRoundTrips) {
    ASSERT_EQ(NANDCreate("/tmp/a.bin", 0x34, 0), NAND_RESULT_OK);
    struct stat st;
    ASSERT_EQ(::stat(HostPath("/tmp/a.bin").c_str(), &st), 0);
    // Permission 0x34 turns into host mode 0640: the owner reads and writes, the group reads,
    // others get nothing.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    uint8_t type = 0;
    EXPECT_EQ(GetType("/tmp/a.bin", &type), NAND_RESULT_OK);
    EXPECT_EQ(type, NAND_TYPE_FILE);

    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("/tmp/a.bin", &info, NAND_ACCESS_RW), NAND_RESULT_OK);
    EXPECT_EQ(NANDWrite(&info, "hello world", 11), 11);
    EXPECT_EQ(NANDSeek(&info, 6, NAND_SEEK_SET), 6);
    char back[16] = {};
    // Asks for 16 bytes with 5 left after offset 6; the count is what was really read. The zeroed
    // buffer supplies the terminator for the string comparison.
    EXPECT_EQ(NANDRead(&info, back, sizeof back), 5);
    EXPECT_STREQ(back, "world");
    // Five back from the end of 11 bytes is offset 6 again.
    EXPECT_EQ(NANDSeek(&info, -5, NAND_SEEK_END), 6);
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_OK);
    // Closing clears the file info's open state, so a second close is refused and does not touch
    // another file.
    EXPECT_EQ(NANDClose(&info), NAND_RESULT_INVALID);
    EXPECT_EQ(ReadFile("/tmp/a.bin"), Bytes("hello world"));
}

TEST_F(NANDTest, RefusedCallsAnswerTheirResult) {
    ASSERT_EQ(NANDCreate("/tmp/ro", NAND_PERM_OWNER_READ, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDCreate("/tmp/wo", NAND_PERM_OWNER_WRITE, 0), NAND_RESULT_OK);
    std::string longPath = "/tmp/" + std::string(60, 'x');
    struct Case {
        const char* what;
        int32_t result;
        int32_t expected;
    };
    NANDFileInfo info{};
    // The calls run while this array is being filled, in the order written, and the loop below
    // only compares. The order matters: the last entry needs info to be still closed, which holds
    // because the opens before it are all refused.
    const Case cases[] = {
        {"create existing", NANDCreate("/tmp/ro", 0x30, 0), NAND_RESULT_EXISTS},
        {"create in missing folder", NANDCreate("/nowhere/a", 0x30, 0), NAND_RESULT_NOEXISTS},
        {"relative path", NANDCreate("tmp/a", 0x30, 0), NAND_RESULT_INVALID},
        {"dot-dot", NANDCreate("/tmp/../../escape", 0x30, 0), NAND_RESULT_INVALID},
        {"dot", NANDCreate("/tmp/./a", 0x30, 0), NAND_RESULT_INVALID},
        {"empty component", NANDCreate("/tmp//a", 0x30, 0), NAND_RESULT_INVALID},
        {"trailing slash", NANDCreate("/tmp/a/", 0x30, 0), NAND_RESULT_INVALID},
        {"too long", NANDCreate(longPath.c_str(), 0x30, 0), NAND_RESULT_INVALID},
        {"safe folder", NANDCreate("/.safe/a", 0x30, 0), NAND_RESULT_INVALID},
        {"bad permissions", NANDCreate("/tmp/p", 0x40, 0), NAND_RESULT_INVALID},
        {"write without the owner's write bit", NANDOpen("/tmp/ro", &info, NAND_ACCESS_WRITE), NAND_RESULT_ACCESS},
        {"read without the owner's read bit", NANDOpen("/tmp/wo", &info, NAND_ACCESS_READ), NAND_RESULT_ACCESS},
        {"open missing", NANDOpen("/tmp/none", &info, NAND_ACCESS_READ), NAND_RESULT_NOEXISTS},
        {"open folder", NANDOpen("/tmp", &info, NAND_ACCESS_READ), NAND_RESULT_INVALID},
        {"bad access", NANDOpen("/tmp/ro", &info, 0), NAND_RESULT_INVALID},
        {"read closed", NANDRead(&info, copy_, 4), NAND_RESULT_INVALID},
    };
    for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
}

TEST_F(NANDTest, CallbackComesAtTheNextRetraceNotInsideTheCall) {
    uint8_t type = 0;
    NANDSetUserData(&block_, this);
    ASSERT_EQ(NANDGetTypeAsync("/tmp", &type, Record, &block_), NAND_RESULT_OK);
    EXPECT_TRUE(results_.empty());
    // The block still belongs to the first call, so reusing it before delivery is refused, and
    // that refusal adds no callback of its own.
    EXPECT_EQ(NANDGetTypeAsync("/tmp", &type, Record, &block_), NAND_RESULT_BUSY);
    DeliverCallbacks();
    ASSERT_EQ(results_.size(), 1u);
    EXPECT_EQ(results_[0], NAND_RESULT_OK);
    // A second delivery finds nothing left: a callback fires once.
    DeliverCallbacks();
    EXPECT_EQ(results_.size(), 1u);
    EXPECT_EQ(GetType("/tmp/none", &type), NAND_RESULT_NOEXISTS);
}

// Follows a safe write through its three endings: committed by the close, dropped by the cancel,
// and refused at the open.
TEST_F(NANDTest, SafeWriteReplacesTheFileOnlyAtTheSafeClose) {
    NANDFileInfo info{};
    ASSERT_EQ(NANDCreate("/tmp/s", 0x34, 0), NAND_RESULT_OK);
    ASSERT_EQ(NANDOpen("/tmp/s", &info, NAND_ACCESS_WRITE), NAND_RESULT_OK);
    ASSERT_EQ(NANDWrite(&info, "old contents", 12), 12);
    ASSERT_EQ(NANDClose(&info), NAND_RESULT_OK);
    ASSERT_EQ(SafeOpen("/tmp/s", &info), NAND_RESULT_OK);
    ASSERT_EQ(Write(&info, "NEW", 3), 3);
    // Until the close the write exists only in the working copy, which is the one leftover counted
    // below.
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("old contents"));
    EXPECT_EQ(SafeLeftovers(), 1);
    ASSERT_EQ(SafeClose(&info), NAND_RESULT_OK);
    // What was not written again keeps its old bytes.
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("NEW contents"));
    EXPECT_EQ(SafeLeftovers(), 0);
    struct stat st;
    ASSERT_EQ(::stat(HostPath("/tmp/s").c_str(), &st), 0);
    // The replacement takes over the permissions of the file it replaces.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    ASSERT_EQ(SafeOpen("/tmp/s", &info), NAND_RESULT_OK);
    ASSERT_EQ(Write(&info, "xxxxxxxxxxxx", 12), 12);
    // Cancelling discards the copy, so the twelve x bytes never reach the file.
    ASSERT_EQ(Await([&](NANDCommandBlock* b) { return NANDSimpleSafeCancelAsync(&info, Record, b); }), NAND_RESULT_OK);
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("NEW contents"));
    EXPECT_EQ(SafeLeftovers(), 0);

    EXPECT_EQ(SafeOpen("/tmp/missing", &info), NAND_RESULT_NOEXISTS);
    // A 100-byte copy buffer is refused, where the full block-sized one is accepted.
    EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDSimpleSafeOpenAsync("/tmp/s", &info, NAND_ACCESS_WRITE, copy_, 100, Record, b); }),
              NAND_RESULT_INVALID);
}

TEST_F(NANDTest, DeleteRemovesAFileOrAFolderWithWhatItHolds) {
    WriteFile("/tmp/file", Bytes("x"));
    WriteFile("/tmp/folder/inner/deep.bin", Bytes("y"));
    WriteFile("/tmp/folder/top.bin", Bytes("z"));
    ASSERT_TRUE(std::filesystem::is_directory(HostPath("/tmp/folder/inner")));
    // Run in order against the same folder: the third entry expects a missing file because the
    // first one deleted it.
    const struct {
        const char* path;
        int32_t result;
    } cases[] = {
        {"/tmp/file", NAND_RESULT_OK},
        {"/tmp/folder", NAND_RESULT_OK},
        {"/tmp/file", NAND_RESULT_NOEXISTS},
        {"/tmp/../escape", NAND_RESULT_INVALID},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Await([&](NANDCommandBlock* b) { return NANDDeleteAsync(c.path, Record, b); }), c.result) << c.path;
        EXPECT_FALSE(Exists(c.path)) << c.path;
    }
    // Deleting children, or being refused a path that climbs out, leaves the parent in place.
    EXPECT_TRUE(std::filesystem::is_directory(HostPath("/tmp")));
}

TEST_F(NANDTest, ASafeOpenForReadingReadsTheFileItself) {
    WriteFile("/tmp/s", Bytes("old"));
    NANDFileInfo info{};
    ASSERT_EQ(Await([&](NANDCommandBlock* b) { return NANDSimpleSafeOpenAsync("/tmp/s", &info, NAND_ACCESS_READ, copy_, sizeof copy_, Record, b); }),
              NAND_RESULT_OK);
    // Reading needs no working copy, so there is nothing to replace at the close.
    EXPECT_EQ(SafeLeftovers(), 0);
    char text[8] = {};
    EXPECT_EQ(NANDRead(&info, text, sizeof text), 3);
    EXPECT_STREQ(text, "old");
    EXPECT_EQ(SafeClose(&info), NAND_RESULT_OK);
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("old"));
}

TEST_F(NANDTest, PowerCutBetweenSafeOpenAndCloseKeepsTheOldFile) {
    WriteFile("/tmp/s", Bytes("old"));
    // Arms the cut for the safe close of this path; the open and the write before it still work
    // normally.
    ASSERT_TRUE(Host::GetHarness().Nand().CutPower(NandCall::SafeClose, "/tmp/s"));
    NANDFileInfo info{};
    ASSERT_EQ(SafeOpen("/tmp/s", &info), NAND_RESULT_OK);
    ASSERT_EQ(Write(&info, "new", 3), 3);

    // A call issued before the cut never answers; every later call finds the power gone.
    uint8_t type = 0;
    // A separate block keeps this call pending while block_ issues the close.
    NANDCommandBlock other{};
    // The write above left its result here, and the emptiness check below needs a clean start.
    results_.clear();
    NANDSetUserData(&other, this);
    ASSERT_EQ(NANDGetTypeAsync("/tmp/s", &type, Record, &other), NAND_RESULT_OK);
    EXPECT_EQ(NANDSimpleSafeCloseAsync(&info, Record, &block_), NAND_RESULT_FATAL_ERROR);
    DeliverCallbacks();
    EXPECT_TRUE(results_.empty());
    EXPECT_EQ(NANDCreate("/tmp/t", 0x30, 0), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("old"));
    // The new bytes are stranded in the working copy, and the file itself was never touched.
    EXPECT_EQ(SafeLeftovers(), 1);

    // The next boot clears what the interrupted write left.
    NANDInit();
    EXPECT_EQ(GetType("/tmp/s", &type), NAND_RESULT_OK);
    EXPECT_EQ(SafeLeftovers(), 0);
    EXPECT_EQ(ReadFile("/tmp/s"), Bytes("old"));
}

TEST_F(NANDTest, PowerCutAtTheNthCallWhateverItIs) {
    Host::NandPlan& plan = Host::GetHarness().Nand();
    // Calls are counted from one, so zero names no call and is turned down.
    EXPECT_FALSE(plan.CutPowerAtCall(0));
    // Setup may have made calls already, so the counts below are differences from here.
    const int before = plan.CallCount();
    ASSERT_EQ(NANDCreate("/tmp/a", 0x30, 0), NAND_RESULT_OK);
    uint8_t type = 0;
    ASSERT_EQ(GetType("/tmp/a", &type), NAND_RESULT_OK);
    // Synchronous and asynchronous calls each count once.
    EXPECT_EQ(plan.CallCount() - before, 2);

    // The third call from here is the cut: the create and the write before it do their work.
    ASSERT_TRUE(plan.CutPowerAtCall(3));
    // Create is call 1, the safe open call 2 and the write call 3, which is where the power goes.
    ASSERT_EQ(Create("/tmp/b"), NAND_RESULT_OK);
    NANDFileInfo info{};
    ASSERT_EQ(SafeOpen("/tmp/b", &info), NAND_RESULT_OK);
    EXPECT_EQ(NANDWriteAsync(&info, "new", 3, Record, &block_), NAND_RESULT_FATAL_ERROR);
    // The call that hits the cut is counted as well: 2 + 3 = 5.
    EXPECT_EQ(plan.CallCount() - before, 5);
    EXPECT_EQ(NANDCreate("/tmp/c", 0x30, 0), NAND_RESULT_FATAL_ERROR);
    EXPECT_EQ(plan.CallCount() - before, 5); // nothing arrives while the power is off
    EXPECT_TRUE(Exists("/tmp/b"));
    EXPECT_EQ(ReadFile("/tmp/b").size(), 0u); // created, never written
    EXPECT_EQ(SafeLeftovers(), 1);

    NANDInit();
    EXPECT_EQ(Create("/tmp/c"), NAND_RESULT_OK); // a cut happens once
    EXPECT_EQ(SafeLeftovers(), 0);
}

TEST_F(NANDTest, PlannedResultsHitTheNamedCallAndPathOnly) {
    Host::NandPlan& plan = Host::GetHarness().Nand();
    // The trailing 2 picks the second create of this path; creating /tmp/a does not use up a turn.
    ASSERT_TRUE(plan.Fail(NandCall::Create, "/tmp/b", NAND_RESULT_ECC_CRIT, 2));
    ASSERT_TRUE(plan.Fail(NandCall::Read, "", 3));
    EXPECT_EQ(NANDCreate("/tmp/a", 0x30, 0), NAND_RESULT_OK);
    EXPECT_EQ(NANDCreate("/tmp/b", 0x30, 0), NAND_RESULT_OK);
    // Removed on the host so the next create would succeed without the plan; otherwise it could
    // fail with NAND_RESULT_EXISTS.
    ASSERT_EQ(std::filesystem::remove(HostPath("/tmp/b")), true);
    EXPECT_EQ(NANDCreate("/tmp/b", 0x30, 0), NAND_RESULT_ECC_CRIT);
    EXPECT_FALSE(Exists("/tmp/b"));
    // The plan is spent after one hit, and the failed create left no file behind.
    EXPECT_EQ(NANDCreate("/tmp/b", 0x30, 0), NAND_RESULT_OK);

    WriteFile("/tmp/r", Bytes("abcdefgh"));
    NANDFileInfo info{};
    ASSERT_EQ(NANDOpen("/tmp/r", &info, NAND_ACCESS_READ), NAND_RESULT_OK);
    char buffer[8];
    EXPECT_EQ(NANDRead(&info, buffer, 8), 3); // a planned short read
    EXPECT_EQ(std::string(buffer, 3), "abc");
    // The short read moved the position by 3 only, so the remaining 5 bytes follow.
    EXPECT_EQ(NANDRead(&info, buffer, 8), 5);
    NANDClose(&info);
}

TEST_F(NANDTest, FreeSpaceCheckSetsOneBitPerShortage) {
    WriteFile("/title/vyrn/data/f", std::vector<uint8_t>(NAND_FS_BLOCK_SIZE + 1)); // 2 blocks, 1 inode
    Host::NandPlan& plan = Host::GetHarness().Nand();
    // The file already uses 2 blocks and 1 inode, so the home directory has room for 8 blocks and
    // 2 inodes, while the system has 6 and 1.
    plan.homeBlockLimit = 10;
    plan.homeInodeLimit = 3;
    plan.systemFreeBlocks = 6;
    plan.systemFreeInodes = 1;
    struct Case {
        uint32_t blocks, inodes, answer;
    };
    // Exactly filling a limit passes: 8 blocks bring home to 10 of 10 and only exceed the system's
    // 6, while 9 make 11 and set both block bits.
    const Case cases[] = {
        {0, 0, 0},
        {6, 1, 0},
        {7, 1, NAND_CHECK_SYS_NOSPACE},
        {8, 1, NAND_CHECK_SYS_NOSPACE},
        {9, 1, NAND_CHECK_HOME_NOSPACE | NAND_CHECK_SYS_NOSPACE},
        {1, 2, NAND_CHECK_SYS_NOINODES},
        {1, 3, NAND_CHECK_HOME_NOINODES | NAND_CHECK_SYS_NOINODES},
        {20, 20, 0xF},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.blocks, c.inodes), c.answer) << c.blocks << " blocks, " << c.inodes << " inodes";
}

TEST_F(NANDTest, BannerLayout) {
    static NANDBanner banner;
    // A non-zero fill shows that the zeros found below were written by the init and were not there
    // by chance.
    std::memset(&banner, 0xAB, sizeof banner);
    uint16_t title[40];
    // Forty units with no terminator, so the copy has to stop by the size of the field.
    for (int i = 0; i < 40; ++i) title[i] = static_cast<uint16_t>(0x100 + i);
    const uint16_t subtitle[] = {' ', 0};
    NANDInitBanner(&banner, 0, title, subtitle);
    NANDSetIconSpeed(&banner, 0, NAND_BANNER_SPEED_SLOW);
    NANDSetIconSpeed(&banner, 1, NAND_BANNER_SPEED_END);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&banner);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 10), (std::vector<uint8_t>{'V', 'N', 'B', 'N', 0, 0, 0, 0, 0, 3}));
    EXPECT_EQ(bytes[32], 0x01); // title unit 0 big-endian
    EXPECT_EQ(bytes[33], 0x00);
    // 0x100 + 31 = 0x11F, the last unit that fits.
    EXPECT_EQ(banner.title[31].Get(), 0x11F); // at most 32 units
    EXPECT_EQ(banner.subtitle[0].Get(), ' ');
    EXPECT_EQ(banner.subtitle[1].Get(), 0);
    EXPECT_EQ(bytes[160], 0);
    // The last byte of a one-icon banner is cleared too.
    EXPECT_EQ(bytes[NANDBannerSize(1) - 1], 0);
}

} // namespace
