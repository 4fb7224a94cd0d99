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

TEST_F(zEntModelParamsTest, AnEntryRunningPastTheBlockEndsItThereNamingTheModel) {
    const std::string sound = "  u32 " + std::to_string(xStrHash("Sound")) + "\n  u8 0\n  u8 0x6F 0x6E 0\n";
    struct Case {
        uint64_t model;
        std::string rest;
        uint16_t size; // of the entries kept
        const char* message;
    };
    const Case cases[] = {
        {0x41, sound + "  u32 7\n  u8 5\n  u8 0x41 0 0\n", 8, "model 0x0000000000000041: its parameter at byte 8 of 16 runs past"},
        {0x42, sound + "  u32 7\n  u8 0\n  u8 0x41 0x42 0x43\n", 8, "model 0x0000000000000042: its parameter at byte 8 of 16 runs past"},
        {0x43, sound + "  u32 7\n", 8, "model 0x0000000000000043: its parameter at byte 8 of 12 runs past"},
        {0x44, "  u32 7\n  u8 1\n  u8 0x41 0x42 0x43\n", 0, "model 0x0000000000000044: its parameter at byte 0 of 8 runs past"},
    };
    std::string description = "domain models\nparcel P\n";
    for (const Case& c : cases) description += "blob " + std::to_string(c.model) + " RawBlob\n  u32 0x464E494D 0\n  pad 12\n" + c.rest;
    ASSERT_TRUE(LoadScene(description));
    for (const Case& c : cases) {
        ClearCaptured();
        uint16_t size = 7;
        xModelAssetParam* p = zEntGetModelParams(c.model, &size);
        EXPECT_EQ(size, c.size) << c.model;
        EXPECT_EQ(p != nullptr, c.size > 0) << c.model;
        if (p) {
            EXPECT_STREQ(zParamGetString(p, size, "Sound", "off"), "on") << c.model;
        }
        EXPECT_NE(Captured().find(c.message), std::string::npos) << c.model << ": " << Captured();
    }
}

TEST_F(zEntModelParamsTest, ABlobWithoutTheTagHasNoParameters) {
    ASSERT_TRUE(LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  u32 1 2 3 4\n"));
    uint16_t size = 7;
    EXPECT_EQ(zEntGetModelParams(kModel, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(zEntGetModelParams(0x999, &size), nullptr);
}

} // namespace
