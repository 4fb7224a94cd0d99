// Named parameters read from a model's blob, loaded as the game loads them.
#include "Engine/Game/zEnt.h"

#include "Engine/Core/x/xString.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

namespace {

constexpr uint64_t kModel = 0x40;

class zEntModelParamsTest : public SceneObjectTest {
protected:
    // A raw blob: the "FNIM" tag, the count of 56-byte records and then `rest`.
    bool LoadParams(uint32_t count, const std::string& rest) {
        return LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  u32 0x464E494D " + std::to_string(count) +
                         "\n  pad 12\n" + rest);
    }
};

TEST_F(zEntModelParamsTest, TheRecordsAfterTheSkippedOnesAreFound) {
    const std::string record = "  u32 " + std::to_string(xStrHash("Sound")) + "\n  u8 1\n  u8 0x6F 0x6E 0\n  u8 0 0 0 0\n";
    ASSERT_TRUE(LoadParams(1, "  pad 56\n" + record));
    uint16_t size = 7;
    xModelAssetParam* p = zEntGetModelParams(kModel, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 12);
    EXPECT_STREQ(zParamGetString(p, size, "Sound", "off"), "on");
}

TEST_F(zEntModelParamsTest, ACountRunningPastTheBlobIsRefused) {
    ASSERT_TRUE(LoadParams(1000, "  pad 56\n"));
    ClearCaptured();
    uint16_t size = 7;
    EXPECT_EQ(zEntGetModelParams(kModel, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_NE(Captured().find("parameter block does not fit its blob"), std::string::npos) << Captured();
}

TEST_F(zEntModelParamsTest, ABlobWithoutTheTagHasNoParameters) {
    ASSERT_TRUE(LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  u32 1 2 3 4\n"));
    uint16_t size = 7;
    EXPECT_EQ(zEntGetModelParams(kModel, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(zEntGetModelParams(0x999, &size), nullptr);
}

} // namespace
