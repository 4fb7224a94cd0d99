/*
 * Installs a table of callbacks for typed records and checks how Fixup::Typed uses it on a small
 * big-endian blob. The table is process-wide, so the fixture saves the previous one, starts from
 * none and puts it back afterwards. One test follows the record offset handed to the callback, the
 * other the size limit at the blob's end.
 */
#include "Source/Engine/World/Fixup.h"

#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <cstdint>
#include <vector>

namespace {

// The callbacks capture nothing, so the offsets they see are recorded here; a test clears it
// before use.
std::vector<uint32_t> gFixed;

class FixupTypedDispatchTest : public EngineTest {
protected:
    // A typed pointer {type 7, v 8} followed by the 8-byte record it points to.
    void SetUp() override {
        EngineTest::SetUp();
        saved_ = World::Fixup::SetTypedDispatch(nullptr);
        Shared::StoreBE<uint32_t>(record_, 7);
        Shared::StoreBE<uint32_t>(record_ + 4, 8);
    }
    void TearDown() override {
        World::Fixup::SetTypedDispatch(saved_);
        EngineTest::TearDown();
    }

    const World::TypedRecordDispatch* saved_ = nullptr;
    unsigned char record_[16] = {};
};

TEST_F(FixupTypedDispatchTest, TheRegisteredDispatchFixesTheRecordsItKnowsAndWithoutOneTheyStayAsStored) {
    static const World::TypedRecordDispatch kDispatch{
        [](int type) { return type == 7; },
        [](World::Fixup&, int, uint32_t at) {
            gFixed.push_back(at);
            return true;
        },
        nullptr,
    };
    // The pointer at offset 0 names type 7 and offset 8, so one call should record exactly 8.
    gFixed.clear();
    World::Fixup::SetTypedDispatch(&kDispatch);
    {
        World::Fixup fixup(record_, sizeof record_, "Test", World::Fixup::Mode::Check);
        EXPECT_TRUE(fixup.Typed(0, "typed"));
    }
    EXPECT_EQ(gFixed, std::vector<uint32_t>{8});

    World::Fixup::SetTypedDispatch(nullptr);
    {
        World::Fixup fixup(record_, sizeof record_, "Test", World::Fixup::Mode::Check);
        EXPECT_TRUE(fixup.Typed(0, "typed"));
        EXPECT_TRUE(fixup.Ok());
    }
    // Still one entry: with no table installed, the second Typed call succeeds without reaching
    // the callback.
    EXPECT_EQ(gFixed.size(), 1u);
}

unsigned int gTypeSevenBytes = 0;

TEST_F(FixupTypedDispatchTest, ATypedRecordMustHoldItsBytesBeforeTheBlobsEnd) {
    static const World::TypedRecordDispatch kDispatch{
        [](int) { return false; },
        [](World::Fixup&, int, uint32_t) { return true; },
        [](int type) { return type == 7 ? gTypeSevenBytes : 0u; },
    };
    World::Fixup::SetTypedDispatch(&kDispatch);
    struct Case {
        unsigned int bytes;
        // The record starts at 8 in a 16-byte blob: 8 + 8 = 16 just fits, 8 + 9 = 17 does not. The
        // size applies even though the first callback knows no type.
        const char* refusal; // null: fits
    } cases[] = {{0, nullptr}, {8, nullptr}, {9, "Test: typed (+4) holds a record of 9 bytes at 0x8, past the blob's end (16 bytes)"}};
    for (const Case& c : cases) {
        gTypeSevenBytes = c.bytes;
        World::Fixup fixup(record_, sizeof record_, "Test", World::Fixup::Mode::Check);
        EXPECT_EQ(fixup.Typed(0, "typed"), c.refusal == nullptr) << c.bytes;
        EXPECT_STREQ(fixup.Error(), c.refusal ? c.refusal : "") << c.bytes;
    }
}

} // namespace
