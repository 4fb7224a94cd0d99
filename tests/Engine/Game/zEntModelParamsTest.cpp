// Named parameters read from a model's blob, loaded as the game loads them.
#include "Engine/Game/zEnt.h"

#include "Engine/Core/x/xString.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"

namespace {

constexpr uint64_t kModel = 0x40;

class zEntModelParamsTest : public SceneObjectTest {
protected:
    // A raw blob: the "FNIM" tag, the count of 56-byte records, the bytes of the entries after
    // them, and then `rest`.
    bool LoadParams(uint32_t count, uint32_t entryBytes, const std::string& rest) {
        return LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  u32 0x464E494D " + std::to_string(count) + " " +
                         std::to_string(entryBytes) + "\n  pad 8\n" + rest);
    }
};

TEST_F(zEntModelParamsTest, TheRecordsAfterTheSkippedOnesAreFound) {
    const std::string record = "  u32 " + std::to_string(xStrHash("Sound")) + "\n  u8 1\n  u8 0x6F 0x6E 0\n  u8 0 0 0 0\n";
    ASSERT_TRUE(LoadParams(1, 12, "  pad 56\n" + record));
    uint16_t size = 7;
    xModelAssetParam* p = zEntGetModelParams(kModel, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 12);
    EXPECT_STREQ(zParamGetString(p, size, "Sound", "off"), "on");
}

TEST_F(zEntModelParamsTest, ACountOrLengthRunningPastTheBlobRefusesIt) {
    for (const auto& [count, entryBytes] : {std::pair{1000u, 0u}, std::pair{1u, 9u}}) {
        ClearCaptured();
        ASSERT_TRUE(LoadParams(count, entryBytes, "  pad 56\n  u32 7 0\n"));
        EXPECT_NE(Captured().find("RawBlob refused: its 'FNIM' prefix runs past its 84 bytes"), std::string::npos) << Captured();
        uint16_t size = 7;
        EXPECT_EQ(zEntGetModelParams(kModel, &size), nullptr);
        EXPECT_EQ(size, 0);
    }
}

TEST_F(zEntModelParamsTest, AnEntryRunningPastTheBlockEndsItThereNamingTheModel) {
    const std::string sound = "  u32 " + std::to_string(xStrHash("Sound")) + "\n  u8 0\n  u8 0x6F 0x6E 0\n";
    struct Case {
        uint64_t model;
        uint32_t entryBytes;
        std::string rest;
        uint16_t size; // of the entries kept
        const char* message;
    };
    const Case cases[] = {
        {0x41, 16, sound + "  u32 7\n  u8 5\n  u8 0x41 0 0\n", 8, "model 0x0000000000000041: its parameter at byte 8 of 16 runs past"},
        {0x42, 16, sound + "  u32 7\n  u8 0\n  u8 0x41 0x42 0x43\n", 8, "model 0x0000000000000042: its parameter at byte 8 of 16 runs past"},
        {0x43, 12, sound + "  u32 7\n", 8, "model 0x0000000000000043: its parameter at byte 8 of 12 runs past"},
        {0x44, 8, "  u32 7\n  u8 1\n  u8 0x41 0x42 0x43\n", 0, "model 0x0000000000000044: its parameter at byte 0 of 8 runs past"},
    };
    std::string description = "domain models\nparcel P\n";
    for (const Case& c : cases)
        description += "blob " + std::to_string(c.model) + " RawBlob\n  u32 0x464E494D 0 " + std::to_string(c.entryBytes) + "\n  pad 8\n" + c.rest;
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

TEST_F(zEntModelParamsTest, ThePackToolsPrefixHoldsTheEntriesAndEndsBeforeTheRecord) {
    // Entries of 8 and 12 bytes ("on" fits the first word, "0.25" needs one more), padded to 48
    // bytes; the record after them names a parameter that is not one.
    const std::string record = "  u32 " + std::to_string(xStrHash("Record")) + "\n  u8 0\n  u8 0x31 0 0\n";
    ASSERT_TRUE(LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  fnim Sound \"on\" Volume \"0.25\"\n" +
                          "  label record\n  ptr record\n" + record));
    uint16_t size = 7;
    xModelAssetParam* p = zEntGetModelParams(kModel, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(size, 20);
    EXPECT_STREQ(zParamGetString(p, size, "Sound", "off"), "on");
    EXPECT_FLOAT_EQ(zParamGetFloat(p, size, "Volume", 1.0f), 0.25f);
    EXPECT_EQ(zParamGetInt(p, size, "Record", 5), 5);
    const auto* blob = static_cast<const unsigned char*>(World::GetEntityManager()->FindAsset(kModel));
    EXPECT_EQ(Shared::LoadBE<uint32_t>(blob + 48), 0u); // the record's own offsets count from its start
}

TEST_F(zEntModelParamsTest, ABlobWithoutTheTagHasNoParameters) {
    ASSERT_TRUE(LoadScene("domain models\nparcel P\nblob " + std::to_string(kModel) + " RawBlob\n  u32 1 2 3 4\n"));
    uint16_t size = 7;
    EXPECT_EQ(zEntGetModelParams(kModel, &size), nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(zEntGetModelParams(0x999, &size), nullptr);
}

} // namespace
