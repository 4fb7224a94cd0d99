#include "Source/Engine/World/Fixup.h"

#include "Source/Shared/ByteOrder.h"
#include "TestSupport.h"

#include <cstdint>
#include <vector>

namespace {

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
    };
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
    EXPECT_EQ(gFixed.size(), 1u);
}

} // namespace
