// A character's movement tuning read from its model's parameter block, and the line that traces it.
#include "Engine/Game/zCommonPlayerTuning.h"
#include "Source/Engine/Util/RecordCheck.h"

#include "tests/Engine/Game/zCommonPlayerTestSupport.h"

#include <cstring>
#include <utility>
#include <vector>

namespace {

// The name hash: h = h * 131 + b over the name's bytes, each taken as a signed byte after a byte of
// 0x60 to 0x7F or 0xE0 to 0xFF is lowered by 0x20.
uint32_t TuningNameHash(const char* name) {
    // Lowering by 0x20 maps small letters onto capitals, so names that differ in letter case share
    // a hash. For "Ab" the b goes from 0x62 to 0x42 and h becomes 65 * 131 + 66 = 8581. Longer
    // names wrap modulo 2^32.
    uint32_t h = 0;
    for (const char* c = name; *c; ++c) {
        unsigned char b = static_cast<unsigned char>(*c);
        if ((b & 0x60) == 0x60) b = static_cast<unsigned char>(b - 0x20);
        // The signed step matters from byte 0x80 up: 0xC1 adds -63 and not 193.
        h = h * 131u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(b)));
    }
    return h;
}

using TuningEntries = std::vector<std::pair<const char*, const char*>>;

// A parameter block: per entry the name's hash (big-endian), w, and the value text with its end,
// padded to 8 + 4w bytes.
std::vector<unsigned char> TuningBlock(const TuningEntries& entries) {
    std::vector<unsigned char> block;
    for (const auto& [name, value] : entries) {
        const uint32_t hash = TuningNameHash(name);
        const size_t text = std::strlen(value) + 1;
        // text counts the ending zero. Three bytes need no extra word; beyond them the count
        // rounds up to words of four. "1.5" has text 4 and gets one word, so 7 bytes of room;
        // "(1.5, 2.5)" has text 11 and gets two, which it fills exactly.
        const size_t words = text <= 3 ? 0 : (text - 3 + 3) / 4;
        // The word count is written as one byte, so an entry can describe at most 255 extra words
        // of text.
        block.insert(block.end(), {static_cast<unsigned char>(hash >> 24), static_cast<unsigned char>(hash >> 16),
                                   static_cast<unsigned char>(hash >> 8), static_cast<unsigned char>(hash), static_cast<unsigned char>(words)});
        std::vector<unsigned char> padded(3 + 4 * words, 0);
        std::memcpy(padded.data(), value, text);
        block.insert(block.end(), padded.begin(), padded.end());
    }
    return block;
}

// The fifteen keys' values in reading order, lists flattened (28 numbers), then the bool as 0 or 1.
constexpr int kTunedValues = 29;
using Tuned = std::vector<float>;

// The order is shared with kTunedDefaults and with the bare indices in the cases: 4 + 6 + 6 + 3 +
// 3 + 6 numbers and the bool make 29. A key added in the middle shifts every index after it, so
// those places must change together.
Tuned TunedValues(const zCommonPlayer& p) {
    Tuned v{p.normalTurnFactor, p.stoppedTurnSpeedUp, p.attackTurnFactor, p.airTurnFactor};
    v.insert(v.end(), p.moveSpeedNormal, p.moveSpeedNormal + 6);
    v.insert(v.end(), p.moveSpeedJump, p.moveSpeedJump + 6);
    v.insert(v.end(), p.animWalk, p.animWalk + 3);
    v.insert(v.end(), p.animRun, p.animRun + 3);
    v.insert(v.end(), {p.moveAcceleration, p.moveDeceleration, p.skidStopDeceleration, p.skidStopDecelTime, p.skidStopLerpTime, p.minimumRunTime,
                       p.WALK_USE_MINSPEED ? 1.0f : 0.0f});
    return v;
}

// Every character's defaults.
const Tuned kTunedDefaults{20.0f, 1.0f, 2.0f, 5.0f,                 // NormalTurnFactor, StoppedTurnSpeedUp, AttackTurnFactor, AirTurnFactor
                      0.3f,  2.0f, 6.0f, 0.2f, 0.8f, 1.0f,     // MoveSpeedNormal (4 to 9)
                      0.6f,  3.0f, 6.0f, 0.1f, 0.9f, 1.0f,     // MoveSpeedJump (10 to 15)
                      3.0f,  1.0f, 1.0f, 3.0f, 1.0f, 1.0f,     // AnimWalk (16 to 18), AnimRun (19 to 21)
                      3.0f,  6.0f, 1.75f, 0.3f, 0.15f, 1.7f,   // MoveAcceleration ... MinimumRunTime (22 to 27)
                      0.0f};                                   // UseMinimumWalkSpeed (28)

// Changes a copy: {7, 0.0f} turns the fourth MoveSpeedNormal number from 0.2 to 0 and leaves the
// other 28 values alone. Indices are not range-checked and must lie in 0 to 28.
Tuned TunedDefaultsWith(std::initializer_list<std::pair<int, float>> changes) {
    Tuned v = kTunedDefaults;
    for (const auto& [index, value] : changes) v[static_cast<size_t>(index)] = value;
    return v;
}

class zCommonPlayerTuningTest : public EngineTest {
protected:
    // The reports given are forgotten, as a scene's exit forgets them.
    void TearDown() override {
        Util::ForgetReportedFields();
        EngineTest::TearDown();
    }
    // block_ is a member because the player keeps a pointer into its bytes, and it is filled
    // before data() is taken, as assigning may move the storage. The character is set before
    // ParseIni because the defaults depend on it. Without entries the player gets a null pointer
    // and size 0. Repeated calls reuse one player, so a value left over from an earlier case shows
    // up as a mismatch.
    void Parse(ePlayerName who, const TuningEntries& entries) {
        block_ = TuningBlock(entries);
        p_.eName = who;
        p_.parameters = block_.empty() ? nullptr : reinterpret_cast<xModelAssetParam*>(block_.data());
        p_.parametersSize = static_cast<uint16_t>(block_.size());
        p_.ParseIni();
    }

    std::vector<unsigned char> block_;
    TestCommonPlayer p_;
};

TEST_F(zCommonPlayerTuningTest, EachKeyTakesItsParameterOrItsCharactersDefault) {
    struct Case {
        const char* what;
        ePlayerName who;
        TuningEntries entries;
        Tuned expected;
    };
    // Expected changes use the indices of TunedValues. A short list replaces just the leading
    // entries: "(1.5, 2.5)" sets 4 and 5 and leaves 6 to 9. 4294967296 is 2^32, whose low 32 bits
    // are zero, so a conversion cut to 32 bits would read it as false. A word that is no number
    // gives a float 0, not its default 5. Of two equal names the first wins, 12 over 30.
    const Case cases[] = {
        {"a model without parameters", PLAYER_OSRIC, {}, kTunedDefaults},
        {"the boy walks from the first touch", PLAYER_JORY, {}, TunedDefaultsWith({{7, 0.0f}})},
        {"two numbers change the first two entries", PLAYER_OSRIC, {{"MoveSpeedNormal", "(1.5, 2.5)"}}, TunedDefaultsWith({{4, 1.5f}, {5, 2.5f}})},
        {"the boy's list over his own defaults", PLAYER_JORY, {{"MoveSpeedNormal", "1.5"}}, TunedDefaultsWith({{4, 1.5f}, {7, 0.0f}})},
        {"a negated list entry", PLAYER_BOSK, {{"AnimRun", "[4; - 0.5]"}}, TunedDefaultsWith({{19, 4.0f}, {20, -0.5f}})},
        {"TRUE", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "TRUE"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"true in lower case", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "true"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"true in mixed case", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "tRuE"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"a non-zero number", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "3"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"a negative number", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "-1"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"a number beyond 32 bits", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "4294967296"}}, TunedDefaultsWith({{28, 1.0f}})},
        {"zero", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "0"}}, kTunedDefaults},
        {"a bool that is no number", PLAYER_OSRIC, {{"UseMinimumWalkSpeed", "yes"}}, kTunedDefaults},
        {"a float that is no number", PLAYER_QUIB, {{"AirTurnFactor", "fast"}}, TunedDefaultsWith({{3, 0.0f}})},
        {"the first of two equal names", PLAYER_OSRIC, {{"NormalTurnFactor", "12"}, {"NormalTurnFactor", "30"}}, TunedDefaultsWith({{0, 12.0f}})},
        {"a name in other letter case", PLAYER_OSRIC, {{"normalturnfactor", "12"}}, TunedDefaultsWith({{0, 12.0f}})},
        {"an unknown name", PLAYER_OSRIC, {{"NormalTurn", "12"}}, kTunedDefaults},
        {"every key",
         PLAYER_HOUSE,
         {{"NormalTurnFactor", "21"},
          {"StoppedTurnSpeedUp", "2"},
          {"AttackTurnFactor", "3"},
          {"AirTurnFactor", "4"},
          {"MoveSpeedNormal", "0.5, 5, 9, 0.25, 0.75, 0.95"},
          {"MoveSpeedJump", "0.5 4 8 0.125 0.875 0.5"},
          {"AnimWalk", "2,0.5,1.5"},
          {"AnimRun", "(6)"},
          {"MoveAcceleration", "4"},
          {"MoveDeceleration", "7"},
          {"SkidStopDeceleration", "2.5"},
          {"SkidStopDecelTime", "0.5"},
          {"SkidStopLerpTime", "0.25"},
          {"MinimumRunTime", "1.25"},
          {"UseMinimumWalkSpeed", "1"}},
         {21.0f, 2.0f, 3.0f, 4.0f, 0.5f, 5.0f, 9.0f, 0.25f, 0.75f, 0.95f, 0.5f, 4.0f, 8.0f, 0.125f, 0.875f, 0.5f, 2.0f, 0.5f, 1.5f, 6.0f, 1.0f, 1.0f,
          4.0f, 7.0f, 2.5f, 0.5f, 0.25f, 1.25f, 1.0f}},
    };
    for (const Case& c : cases) {
        Parse(c.who, c.entries);
        const Tuned got = TunedValues(p_);
        // Fatal on a mismatch, since the loop below indexes got up to kTunedValues - 1.
        ASSERT_EQ(got.size(), static_cast<size_t>(kTunedValues));
        for (int i = 0; i < kTunedValues; ++i) EXPECT_EQ(got[static_cast<size_t>(i)], c.expected[static_cast<size_t>(i)]) << c.what << ", value " << i;
    }
}

// 1e39 and -1e40 lie beyond a float's limit of about 3.4e38. Refusal works per number:
// MoveSpeedJump takes its first entry, 1 at index 10, while its second stays at 3.
// SkidStopDecelTime still reaches index 25, so a refused number does not stop the other keys.
TEST_F(zCommonPlayerTuningTest, ANumberBeyondAFloatKeepsTheDefaultAndIsReported) {
    Parse(PLAYER_OSRIC, {{"MoveAcceleration", "1e39"}, {"MoveSpeedJump", "1, -1e40"}, {"SkidStopDecelTime", "0.5"}});
    EXPECT_EQ(TunedValues(p_), TunedDefaultsWith({{10, 1.0f}, {25, 0.5f}}));
    EXPECT_NE(Captured().find("character 0 tuning: damaged field MoveAcceleration: a number that is not finite; it keeps its default"), std::string::npos)
        << Captured();
    EXPECT_NE(Captured().find("character 0 tuning: damaged field MoveSpeedJump: a number that is not finite; it keeps its default"), std::string::npos)
        << Captured();
}

// The fifth number, index 8, is the run threshold. The whole list is dropped with it, the usable
// 1, 2, 3 and 0.5 included, and the boy's own table returns, with 0 at index 7 where the common
// defaults have 0.2. The check runs after Parse because it judges the table that Parse wrote.
TEST_F(zCommonPlayerTuningTest, ARunThresholdOfZeroFromTheModelFallsBackToTheCharactersTable) {
    Parse(PLAYER_JORY, {{"MoveSpeedNormal", "1, 2, 3, 0.5, 0, 1"}});
    p_.RefuseBadSpeedTables();
    EXPECT_EQ(TunedValues(p_), TunedDefaultsWith({{7, 0.0f}}));
    EXPECT_NE(Captured().find("\"MoveSpeedNormal\" has a run threshold of 0"), std::string::npos) << Captured();
}

TEST_F(zCommonPlayerTuningTest, TheTraceLineShowsEveryKeyInReadingOrder) {
    struct Case {
        int slot;
        TuningEntries entries;
        const char* line;
    };
    const Case cases[] = {
        {0, {},
         "player 0 tuning NormalTurnFactor=20 StoppedTurnSpeedUp=1 AttackTurnFactor=2 AirTurnFactor=5 MoveSpeedNormal=0.3,2,6,0.2,0.8,1 "
         "MoveSpeedJump=0.6,3,6,0.1,0.9,1 AnimWalk=3,1,1 AnimRun=3,1,1 MoveAcceleration=3 MoveDeceleration=6 SkidStopDeceleration=1.75 "
         "SkidStopDecelTime=0.3 SkidStopLerpTime=0.15 MinimumRunTime=1.7 UseMinimumWalkSpeed=0"},
        {2, {{"MoveSpeedNormal", "(1.5, 2.5)"}, {"UseMinimumWalkSpeed", "TRUE"}},
         "player 2 tuning NormalTurnFactor=20 StoppedTurnSpeedUp=1 AttackTurnFactor=2 AirTurnFactor=5 MoveSpeedNormal=1.5,2.5,6,0.2,0.8,1 "
         "MoveSpeedJump=0.6,3,6,0.1,0.9,1 AnimWalk=3,1,1 AnimRun=3,1,1 MoveAcceleration=3 MoveDeceleration=6 SkidStopDeceleration=1.75 "
         "SkidStopDecelTime=0.3 SkidStopLerpTime=0.15 MinimumRunTime=1.7 UseMinimumWalkSpeed=1"},
    };
    for (const Case& c : cases) {
        // The slot printed in the line comes from here, not from the character, which is the same
        // in both cases.
        p_.playerIndex = c.slot;
        Parse(PLAYER_OSRIC, c.entries);
        char line[kTuningLineChars];
        zCommonPlayerTuningLine(p_, line);
        EXPECT_STREQ(line, c.line);

        // Without the player trace nothing is printed; with it, the line.
        testing::internal::CaptureStdout();
        // Both trace calls fall inside one capture, so finding exactly one line in it proves that
        // the call with no trace bits set printed nothing.
        Host::GetHarness().SetTraces(0);
        zCommonPlayerTraceTuning(p_);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Player));
        zCommonPlayerTraceTuning(p_);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
    }
}

TEST_F(zCommonPlayerTuningTest, TheLongestNumbersStillFitTheLine) {
    // Twelve is the most "%g" needs for a finite float: sign, six digits, point and a
    // four-character exponent.
    constexpr float kLong = -1.23456e-38f; // "%g" writes 12 characters
    for (float* v : {&p_.normalTurnFactor, &p_.stoppedTurnSpeedUp, &p_.attackTurnFactor, &p_.airTurnFactor, &p_.moveAcceleration, &p_.moveDeceleration,
                     &p_.skidStopDeceleration, &p_.skidStopDecelTime, &p_.skidStopLerpTime, &p_.minimumRunTime})
        *v = kLong;
    for (int i = 0; i < 6; ++i) p_.moveSpeedNormal[i] = p_.moveSpeedJump[i] = kLong;
    for (int i = 0; i < 3; ++i) p_.animWalk[i] = p_.animRun[i] = kLong;
    p_.playerIndex = 3;
    char line[kTuningLineChars];
    zCommonPlayerTuningLine(p_, line);
    // The 28 numbers alone take 28 * 12 = 336 characters. The last two keys are looked for because
    // a line cut short would lose its end first.
    EXPECT_NE(std::strstr(line, " MinimumRunTime=-1.23456e-38 UseMinimumWalkSpeed=0"), nullptr) << line;
}

} // namespace
