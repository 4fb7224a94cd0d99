/*
 * Builds gesture tables byte by byte, has zVyrnGestureTableRead convert them into a map of
 * gestures by context action, and checks what arrived. The map is first filled with a marker
 * value, so an entry the reader left alone can be told from one it wrote. Three outcomes are kept
 * apart: a good entry is converted, an entry with an unknown value is skipped with a message while
 * the rest applies, and a table with a bad count or offset is refused whole. A table whose in-use
 * bit is clear is accepted without being looked at further.
 */
#include "Engine/Game/zVYRNContextActionGestureAsset.h"

#include "TestSupport.h"

#include <bit>
#include <cmath>
#include <vector>

namespace {

// A gesture table as stored: the record (count, entries pointer, flags at 14), then its entries of
// 12 bytes, then the gesture input records; pointers count from `base`.
struct TableBytes {
    // Starts as a zeroed record of 16 bytes, which has no entries and is not in use.
    std::vector<unsigned char> bytes = std::vector<unsigned char>(16, 0);
    uint32_t base = 0;

    // Writes the low `width` bytes of the value, highest first, as the stored data is big-endian:
    // 0x0103 in two bytes becomes 01 03. The bytes grow when the write passes their end, so
    // `width` must be at most 4 and nothing else limits `at`.
    void Put(uint32_t at, uint32_t value, int width) {
        if (bytes.size() < at + width) bytes.resize(at + width, 0);
        for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<unsigned char>(value >> (8 * (width - 1 - i)));
    }
    uint32_t End() const { return static_cast<uint32_t>(bytes.size()); }
    // A table in use with room for `count` entries right after the record.
    static TableBytes Used(int32_t count, uint32_t base = 0) {
        TableBytes t;
        t.base = base;
        t.Put(0, static_cast<uint32_t>(count), 4);
        t.Put(4, base + 16, 4);
        t.Put(14, 1, 2);
        // Room is reserved for positive counts alone. Three entries give 16 + 36 = 52 bytes, and
        // the first gesture record then starts at 52.
        t.bytes.resize(16 + 12 * static_cast<size_t>(count > 0 ? count : 0), 0);
        return t;
    }
    // Entry i names `id` and a gesture record appended now, of which the first `recordBytes` stay.
    void Entry(int i, uint32_t id, uint32_t kind, uint32_t word4, uint32_t value, uint32_t recordBytes = 12) {
        // The gesture goes to the present end, so `i` must be below the count given to Used. A
        // higher one would put the entry's own bytes where the gesture is written.
        const uint32_t at = End();
        Put(16 + 12 * i, id, 1);
        Put(16 + 12 * i + 8, base + at, 4);
        Put(at, kind, 4);
        // Fields that a short record does not hold are not written: 4 bytes carry the kind alone,
        // 6 add the word at 4, and 12 add the value at 8.
        if (recordBytes >= 6) Put(at + 4, word4, 2);
        if (recordBytes >= 12) Put(at + 8, value, 4);
        bytes.resize(at + recordBytes);
    }
    bool Read(GestureData (&map)[Zozu::END_eContextActionID_ENUM]) const {
        return zVyrnGestureTableRead(bytes.data(), End(), base, "T", map);
    }
};

// Put takes integers, so a float is passed as its bit pattern and not as its rounded value.
uint32_t Bits(float f) { return std::bit_cast<uint32_t>(f); }

class GestureTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Fill();
    }
    // A shake count of 77 marks an entry as unwritten; no table built here stores that number.
    void Fill() {
        for (GestureData& g : map) {
            g = {};
            g.inputType = ePadInput_ShakeCount;
            g.shakeCountData = {Zozu::ePad_Primary, 77};
        }
    }
    // Whether entry `id` still holds what SetUp put there.
    bool Untouched(int id) const { return map[id].inputType == ePadInput_ShakeCount && map[id].shakeCountData.shakeCount == 77; }

    GestureData map[Zozu::END_eContextActionID_ENUM];
};

TEST_F(GestureTableTest, TheTablesAreAssetType158) { EXPECT_EQ(kGestureTableAssetType, 158u); }

TEST_F(GestureTableTest, EachKindIsConvertedAsItIsStored) {
    struct Case {
        const char* what;
        uint32_t kind, word4, value;
        float expected; ///< the converted float, or the count
    };
    // The word's high byte is the pad and its low byte the direction: 0x0103 is pad 1, direction
    // 3. Tilt angles turn from degrees to radians. Swings are divided by 3.4 for pad 0 and 2.1 for
    // pad 1, then capped at 1, so 5.0 / 3.4 = 1.47 becomes 1. Other pads are capped without being
    // divided, and shake speeds are neither.
    const Case cases[] = {
        {"tilt of 90 degrees", 2, 0x0103, Bits(90.0f), 90.0f * 0.0174533f},
        {"remote swing 5.0 capped", 3, 0x0005, Bits(5.0f), 1.0f},
        {"remote swing 2.0", 3, 0x0005, Bits(2.0f), 2.0f / 3.4f},
        {"nunchuk swing 2.0", 3, 0x0105, Bits(2.0f), 2.0f / 2.1f},
        {"swing of another pad unchanged", 3, 0x0205, Bits(0.5f), 0.5f},
        {"swing of another pad capped", 3, 0x0205, Bits(2.0f), 1.0f},
        {"shake speed as stored", 4, 0x0101, Bits(2.5f), 2.5f},
        {"shake count", 5, 0x0100, 7, 7.0f},
    };
    for (const Case& c : cases) {
        TableBytes t = TableBytes::Used(1);
        t.Entry(0, Zozu::eContextActionID_Crank, c.kind, c.word4, c.value);
        ASSERT_TRUE(t.Read(map)) << c.what;
        const GestureData& g = map[Zozu::eContextActionID_Crank];
        EXPECT_EQ(g.inputType, static_cast<ePadInput>(c.kind)) << c.what;
        const auto pad = static_cast<Zozu::ePad>(c.word4 >> 8);
        const int kindOf = static_cast<int>(c.word4 & 0xFF);
        switch (g.inputType) {
        case ePadInput_Tilt:
            EXPECT_EQ(g.tiltData.pad, pad);
            EXPECT_EQ(g.tiltData.tilt, kindOf);
            EXPECT_FLOAT_EQ(g.tiltData.tiltAngle, c.expected) << c.what;
            break;
        case ePadInput_Swing:
            EXPECT_EQ(g.swingData.pad, pad) << c.what;
            EXPECT_EQ(g.swingData.swing, kindOf) << c.what;
            EXPECT_FLOAT_EQ(g.swingData.swingMag, c.expected) << c.what;
            break;
        case ePadInput_ShakeSpeed:
            EXPECT_EQ(g.shakeSpeedData.pad, pad);
            EXPECT_EQ(g.shakeSpeedData.shake, kindOf);
            EXPECT_EQ(g.shakeSpeedData.shakeSpeed, c.expected);
            break;
        default:
            EXPECT_EQ(g.shakeCountData.pad, pad);
            EXPECT_EQ(g.shakeCountData.shakeCount, static_cast<uint32_t>(c.expected));
        }
    }
}

TEST_F(GestureTableTest, AButtonGestureTakesItsButtonAndTypeFromOneWordAndNeedsSixBytes) {
    // The gestures stand at 40 and 46 in a blob of 50 bytes. A reader asking 12 bytes of the first
    // or 6 of the second would pass the end and refuse the table, so the size needed has to depend
    // on the kind.
    TableBytes t = TableBytes::Used(2);
    t.Entry(0, Zozu::eContextActionID_Pry, 1, 0x0402, 0, 6); // A, held; its record ends the blob
    t.Entry(1, Zozu::eContextActionID_Dig, 0, 0, 0, 4);     // no gesture: only the kind is read
    ASSERT_TRUE(t.Read(map));
    EXPECT_EQ(map[Zozu::eContextActionID_Pry].inputType, ePadInput_Button);
    EXPECT_EQ(map[Zozu::eContextActionID_Pry].buttonData.button, ePadButton_A);
    EXPECT_EQ(map[Zozu::eContextActionID_Pry].buttonData.buttonType, ePadButtonType_On);
    EXPECT_EQ(map[Zozu::eContextActionID_Dig].inputType, ePadInput_None);
    EXPECT_TRUE(Untouched(Zozu::eContextActionID_Crank));
}

TEST_F(GestureTableTest, EntriesNamingNoKnownActionButtonOrKindAreSkippedWithAMessage) {
    struct Case {
        const char* what;
        uint32_t id, kind, word4;
        const char* message;
    };
    const Case cases[] = {
        {"context action 40", 40, 5, 0x0000, "gesture table T: entry 0 names context action 40, not 1 to 39; skipped"},
        {"context action 255", 255, 5, 0x0000, "entry 0 names context action 255"},
        {"button 17", 26, 1, 0x1100, "gesture table T: entry 0 names button 17, not 0 to 16; skipped"},
        {"button type 3", 26, 1, 0x0403, "entry 0 has button type 3, not 0 to 2; skipped"},
        {"input kind 6", 26, 6, 0x0000, "gesture table T: entry 0 has input kind 6, not 0 to 5; skipped"},
    };
    for (const Case& c : cases) {
        // The messages pile up, so without clearing them an earlier case's message could satisfy a
        // later one.
        ClearCaptured();
        TableBytes t = TableBytes::Used(2);
        t.Entry(0, c.id, c.kind, c.word4, 0);
        t.Entry(1, Zozu::eContextActionID_Jump, 5, 0x0000, 2);
        // A skipped entry still counts as success; false is kept for a refused table.
        EXPECT_TRUE(t.Read(map)) << c.what;
        EXPECT_NE(Captured().find(c.message), std::string::npos) << c.what << ": " << Captured();
        EXPECT_TRUE(Untouched(Zozu::eContextActionID_Pry)) << c.what;
        EXPECT_EQ(map[Zozu::eContextActionID_Jump].shakeCountData.shakeCount, 2u) << c.what << ": the rest applies";
        // The marker goes back so that the next case has to write this entry again.
        map[Zozu::eContextActionID_Jump].shakeCountData.shakeCount = 77;
    }
}

TEST_F(GestureTableTest, BadCountsAndOffsetsRefuseTheWholeTable) {
    struct Case {
        const char* what;
        void (*spoil)(TableBytes&);
        const char* message;
    };
    // The unspoilt table has entries from 16 to 52 and gestures at 52, 64 and 76, ending at 88.
    // Seven entries need 84 bytes after 16 and reach 100. The huge count times 12 is 0xFFFFFFF4 in
    // 32 bits, and adding 16 wraps to 4, which would seem to fit, so the check needs wider sums.
    // The cut tilt keeps 8 of the 12 bytes it needs.
    const Case cases[] = {
        {"a record of 12 bytes", [](TableBytes& t) { t.bytes.resize(12); }, "gesture table T: 12 bytes, shorter than its 16-byte record; table refused"},
        {"a negative count", [](TableBytes& t) { t.Put(0, 0xFFFFFFFF, 4); }, "gesture table T: entry count -1 is negative; table refused"},
        {"a huge count", [](TableBytes& t) { t.Put(0, 0x7FFFFFFF, 4); }, "entries at offset 0x10"},
        {"one entry too many", [](TableBytes& t) { t.Put(0, 7, 4); }, "entries at offset 0x10 (84 bytes) leave its 88 bytes"},
        {"entries past the end", [](TableBytes& t) { t.Put(4, 0x1000, 4); }, "entries at offset 0x1000"},
        {"entries before the base", [](TableBytes& t) { t.Put(4, 0, 4); t.base = 8; }, "entries at offset 0xFFFFFFF8"},
        {"a gesture past the end", [](TableBytes& t) { t.Put(16 + 12 + 8, 0x2000, 4); }, "entry 1's gesture at offset 0x2000"},
        {"a cut tilt", [](TableBytes& t) { t.bytes.resize(t.End() - 4); }, "entry 2's gesture at offset"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        TableBytes t = TableBytes::Used(3);
        t.Entry(0, Zozu::eContextActionID_Pry, 5, 0, 1);
        t.Entry(1, Zozu::eContextActionID_Dig, 5, 0, 1);
        t.Entry(2, Zozu::eContextActionID_Crank, 2, 0x0001, Bits(10.0f));
        c.spoil(t);
        EXPECT_FALSE(t.Read(map)) << c.what;
        EXPECT_NE(Captured().find(c.message), std::string::npos) << c.what << ": " << Captured();
        // In the last case the first two entries are good and still do not apply, so the whole
        // table has to be checked before the map is written.
        for (int id : {26, 21, 29}) EXPECT_TRUE(Untouched(id)) << c.what << ": nothing applies, " << id;
    }
}

TEST_F(GestureTableTest, AFixedUpTableReadsLikeAStoredOneAndTheLastEntryForAnActionWins) {
    // Here the pointers are addresses, such as 0x80001010 for the entries, and taking away the
    // base gives the same offsets as in a stored table.
    TableBytes t = TableBytes::Used(3, 0x80001000);
    t.Entry(0, Zozu::eContextActionID_Dig, 5, 0, 4);
    t.Entry(1, Zozu::eContextActionID_None, 6, 0, 0); // an empty entry is not read
    t.Entry(2, Zozu::eContextActionID_Dig, 5, 0, 9);
    EXPECT_TRUE(t.Read(map));
    EXPECT_EQ(map[Zozu::eContextActionID_Dig].shakeCountData.shakeCount, 9u);
    // The middle entry has an unknown kind, but its action id of 0 means it is passed over before
    // the kind is looked at, so no message appears.
    EXPECT_EQ(Captured(), "");
}

TEST_F(GestureTableTest, ATableTheSceneDoesNotUseChangesNothingEvenWhenBroken) {
    struct Case {
        uint32_t flags;
        bool applied;
    };
    // Bit 0 alone decides whether the table is used: 0xFFFE sets every other bit and still applies
    // nothing.
    for (const Case& c : {Case{0x0000, false}, Case{0xFFFE, false}, Case{0x0001, true}, Case{0x8001, true}}) {
        TableBytes t = TableBytes::Used(1);
        t.Entry(0, Zozu::eContextActionID_Dig, 5, 0, 4);
        t.Put(14, c.flags, 2);
        EXPECT_TRUE(t.Read(map)) << c.flags;
        EXPECT_EQ(!Untouched(Zozu::eContextActionID_Dig), c.applied) << c.flags;
        Fill();
    }
    TableBytes broken = TableBytes::Used(1);
    // A negative count would refuse a table in use. The in-use bit therefore has to be tested
    // before the count.
    broken.Put(0, 0xFFFFFFFF, 4);
    broken.Put(14, 0, 2);
    EXPECT_TRUE(broken.Read(map));
}

} // namespace
