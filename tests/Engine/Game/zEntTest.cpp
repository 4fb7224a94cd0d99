/*
 * Builds a small animation set-up in memory (one model, one ten-second file, six named states in
 * one table), sends animation events to an entity and reads the model's first layer back. The
 * fixture must link states, table, pool and model before a test can touch the layer. Blends borrow
 * from a global pool of temporary transitions, which the fixture fills before a test and empties
 * after it. The last tests leave animation aside: they lay out parameter records byte by byte and
 * read them by name through the zParam functions.
 */
#include "Engine/Game/zEnt.h"

#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Schema/AnimEventParams.h"
#include "tests/Engine/Core/x/EntTestSupport.h"

#include <string>
#include <vector>

namespace {

// Size of the transition pool. The test that needs the pool empty allocates exactly this many, so
// both must use the same constant.
constexpr int kTempTransitions = 16;
// The digits are one less than the number an event carries: play 2 finds "stop01", loop 3 finds
// "loop02". The gaps matter too, since play 4 looks for a "stop03" that is not here.
const char* const kStateNames[] = {"stop00", "stop01", "stop02", "loop02", "stop05", "loop05"};

class zEntTest : public EntTest {
protected:
    void SetUp() override {
        EntTest::SetUp();
        xAnimTempTransitionInit(kTempTransitions);
        file_.Duration = 10.0f;
        // The states form a linked list through Next, and the sixth gets null to end it. All share
        // one file, so they differ only in name and hash.
        for (int i = 0; i < 6; ++i) {
            states_[i].Name = kStateNames[i];
            states_[i].ID = xStrHash(kStateNames[i]);
            states_[i].Speed = 1.0f;
            states_[i].Data = &file_;
            states_[i].Next = i < 5 ? &states_[i + 1] : nullptr;
        }
        table_.Name = "test";
        table_.StateList = &states_[0];
        xAnimPoolInit(&pool_, 1, 1, 1, 0);
        // Layer() reads through model_.Anim, so the allocation has to succeed before the last line
        // of this method uses it.
        ASSERT_NE(xAnimPoolAlloc(&pool_, nullptr, &table_, &model_), nullptr);
        ent_.ogModel = &model_;
        zEntInit(&ent_, Asset(), 77);
        // Set after zEntInit, because that call leaves atbl null, as the collision type test
        // checks.
        ent_.atbl = &table_;
        Layer().State = &states_[0];
    }
    void TearDown() override {
        EntTest::TearDown();
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
    }

    xAnimSingle& Layer() { return model_.Anim->Single[0]; }
    xAnimTransition* Blending() { return Layer().Tran; }
    xAnimState* State(const char* name) { return xAnimTableGetState(&table_, name); }

    void Play(unsigned int event, uint32_t number, float speed, float blend) {
        // The braces zero the whole record, so the parameters not set here reach the handler as 0.
        Zozu::EventActionAnimPlay p{};
        p.param0 = number;
        p.param2 = speed;
        p.param3 = blend;
        zEntAnimEvent(&ent_, event, &p);
    }

    xAnimFile file_{};
    xAnimState states_[6] = {};
    xAnimTable table_{};
    xMemPool pool_{};
    zEnt ent_;
};

TEST_F(zEntTest, TheCollisionTypeComesFromTheTypeIndex) {
    struct Case {
        uint32_t type;
        uint8_t collType;
    };
    // The final pair is a type index that is expected to give collision type 0.
    const Case cases[] = {{58, 2}, {72, 16}, {73, 4}, {77, 4}, {80, 1}, {81, 1}, {146, 4}, {171, 4}, {64, 0}};
    for (const Case& c : cases) {
        zEnt ent;
        zEntInit(&ent, Asset(), c.type);
        EXPECT_EQ(ent.collType, c.collType) << "type " << c.type;
        EXPECT_EQ(ent.atbl, nullptr);
    }
}

TEST_F(zEntTest, AnimPlayPicksTheNumberedStateAndBlendsByTheBlendTime) {
    struct Case {
        const char* what;
        unsigned int event;
        uint32_t number;
        float speed, blend;
        const char* state;   // the first layer's state afterwards
        float blendRecip;    // of the running blend; 0 with none
        float layerSpeed;
    };
    const Case cases[] = {
        {"number 0 does nothing", kEventAnimPlay, 0, 2.0f, 0.0f, "stop00", 0.0f, 1.0f},
        {"blend 0 blends over 0.2 s", kEventAnimPlay, 2, 1.0f, 0.0f, "stop01", 5.0f, 1.0f},
        {"a negative blend switches at once", kEventAnimPlay, 2, 1.0f, -1.0f, "stop01", 0.0f, 1.0f},
        {"blend 0.5 s", kEventAnimPlay, 2, 1.0f, 0.5f, "stop01", 2.0f, 1.0f},
        {"speed 0 plays at speed 1", kEventAnimPlay, 6, 0.0f, -1.0f, "stop05", 0.0f, 1.0f},
        {"speed 2", kEventAnimPlay, 6, 2.0f, -1.0f, "stop05", 0.0f, 2.0f},
        {"the loop state", kEventAnimPlayLoop, 3, 1.0f, -1.0f, "loop02", 0.0f, 1.0f},
        {"a number the table lacks", kEventAnimPlay, 4, 1.0f, -1.0f, "stop00", 0.0f, 1.0f},
        {"a number past the names", kEventAnimPlay, 41, 1.0f, -1.0f, "stop00", 0.0f, 1.0f},
        {"a huge number", kEventAnimPlay, 4000000000u, 1.0f, -1.0f, "stop00", 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        // Speeds are 1 while the layer goes back to "stop00" and 0.5 when the event arrives. A
        // case that plays nothing therefore still shows layer speed 1, and a case that plays must
        // have written its speed over the 0.5.
        for (xAnimState& s : states_) s.Speed = 1.0f;
        xAnimPlaySetState(&Layer(), &states_[0], 0.0f);
        // Refills the pool, so a blend started by an earlier case takes nothing away from this
        // one.
        xAnimTempTransitionInit(kTempTransitions);
        for (xAnimState& s : states_) s.Speed = 0.5f;
        Play(c.event, c.number, c.speed, c.blend);
        ASSERT_NE(Layer().State, nullptr) << c.what;
        EXPECT_STREQ(Layer().State->Name, c.state) << c.what;
        // BlendRecip is one over the blend time: the default 0.2 s gives 5, and 0.5 s gives 2.
        EXPECT_EQ(Blending() ? Blending()->BlendRecip : 0.0f, c.blendRecip) << c.what;
        EXPECT_EQ(Layer().CurrentSpeed, c.layerSpeed) << c.what;
        // When nothing was played the state keeps the 0.5 set above, so its own speed is compared
        // only after a switch.
        if (Layer().State != &states_[0]) {
            EXPECT_EQ(Layer().State->Speed, c.layerSpeed) << c.what << ": the state's own speed";
        }
    }
}

TEST_F(zEntTest, NumbersOutsideTheTableAreReported) {
    // Drops earlier output, so the message found below can only come from this play.
    ClearCaptured();
    Play(kEventAnimPlay, 41, 1.0f, 0.0f);
    EXPECT_NE(Captured().find("animation number 41 is outside the table"), std::string::npos) << Captured();
}

TEST_F(zEntTest, AnimStopSwitchesALoopToItsStopAtOnce) {
    // The state is assigned directly, without a play event, so no transition exists that could be
    // mistaken for one made by the stop.
    Layer().State = State("loop05");
    zEntAnimEvent(&ent_, kEventAnimStop, nullptr);
    EXPECT_EQ(Layer().State, State("stop05"));
    EXPECT_EQ(Blending(), nullptr);
}

TEST_F(zEntTest, ABlendEndsAfterItsTimeAndFreesItsTransition) {
    Play(kEventAnimPlay, 2, 1.0f, 0.0f);
    ASSERT_NE(Blending(), nullptr);
    // Kept because the layer lets go of its pointer when the blend ends, and the pool check below
    // needs it.
    xAnimTransition* t = Blending();
    // Blend 0 means 0.2 s, so the first 0.1 s step leaves the blend running and the second
    // completes it.
    SingleUpdate(&Layer(), 0.1f);
    EXPECT_NE(Blending(), nullptr);
    SingleUpdate(&Layer(), 0.1f);
    EXPECT_EQ(Blending(), nullptr);
    // The transition freed last is expected at the head of the free list, hence the comparison
    // with that one pointer.
    EXPECT_EQ(sxAnimTempTranPool.FreeList, t) << "the transition went back to its pool";
}

TEST_F(zEntTest, WithoutAFreeTransitionAPlaySwitchesAtOnce) {
    // Drains the pool. The same play with blend 0 would otherwise start a 0.2 s blend.
    for (int i = 0; i < kTempTransitions; ++i) ASSERT_NE(xAnimTempTransitionAlloc(nullptr), nullptr);
    Play(kEventAnimPlay, 2, 1.0f, 0.0f);
    EXPECT_EQ(Layer().State, State("stop01"));
    EXPECT_EQ(Blending(), nullptr);
}

TEST_F(zEntTest, PauseResumeAndToggleActEvenWithoutATable) {
    ent_.atbl = nullptr;
    struct Step {
        unsigned int event;
        float speed;
    };
    // The steps build on one another: resume leaves speed 1, the first toggle turns that into 0
    // and the second brings it back to 1. Reordering them changes the expected speeds.
    const Step steps[] = {{kEventAnimPause, 0.0f}, {kEventAnimResume, 1.0f}, {kEventAnimTogglePause, 0.0f}, {kEventAnimTogglePause, 1.0f}};
    for (const Step& s : steps) {
        zEntAnimEvent(&ent_, s.event, nullptr);
        EXPECT_EQ(Layer().CurrentSpeed, s.speed);
    }
    Play(kEventAnimPlay, 2, 1.0f, -1.0f);
    EXPECT_EQ(Layer().State, &states_[0]) << "without a table the play is ignored";
}

TEST_F(zEntTest, ResetReturnsTheFirstLayerToStop00) {
    // Moves state, time and speed all away from their starting values, so each check below fails
    // if the reset skips its field.
    Layer().State = State("loop05");
    Layer().Time = 3.0f;
    Layer().CurrentSpeed = 0.0f;
    zEntReset(&ent_);
    EXPECT_EQ(Layer().State, State("stop00"));
    EXPECT_EQ(Layer().Time, 0.0f);
    EXPECT_EQ(Layer().CurrentSpeed, 1.0f);
}

// Parameter records one after the other: hash, word count, value padded to whole words.
std::vector<unsigned char> ParamRecords(const std::vector<std::pair<std::string, std::string>>& params) {
    std::vector<unsigned char> out;
    for (const auto& [name, value] : params) {
        const uint32_t hash = xStrHash(name.c_str());
        // Counts the terminating zero and rounds up. For "door" this is (4 + 7) / 4 = 2 words, so
        // the value area has 3 + 8 = 11 bytes and the record 4 + 1 + 11 = 16.
        const size_t words = (value.size() + 1 + 3 + 3) / 4; // the value from byte 5, to byte 8 + 4 * words
        // The hash is written with its highest byte first, whatever the byte order of the host.
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<unsigned char>(hash >> (8 * i)));
        out.push_back(static_cast<unsigned char>(words));
        // Zero-filled, so the copied text is followed by its terminator and the padding is 0.
        std::vector<unsigned char> v(3 + 4 * words, 0);
        std::copy(value.begin(), value.end(), v.begin());
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

TEST_F(zEntTest, ModelParametersAreFoundByNameAndReadAsTextNumbersOrTruth) {
    auto bytes = ParamRecords({{"Kind", "door"}, {"Locked", "true"}, {"Weight", "2.5"}, {"Count", "12"}});
    auto* p = reinterpret_cast<xModelAssetParam*>(bytes.data());
    const auto size = static_cast<uint32_t>(bytes.size());
    EXPECT_STREQ(zParamGetString(p, size, "Kind", "none"), "door");
    EXPECT_EQ(zParamGetInt(p, size, "Locked", 0), 1);
    EXPECT_EQ(zParamGetInt(p, size, "Count", 0), 12);
    EXPECT_FLOAT_EQ(zParamGetFloat(p, size, "Weight", 0.0f), 2.5f);
    // No record is named "Colour", so the caller's default comes back, for text and for numbers
    // alike.
    EXPECT_STREQ(zParamGetString(p, size, "Colour", "none"), "none");
    EXPECT_EQ(zParamGetInt(p, size, "Colour", -3), -3);

    // zParamGetNext takes the bytes still left and updates them. The count starts at 1 because p
    // is already the first record; the walk ends on null with all 64 bytes used up.
    uint16_t left = static_cast<uint16_t>(size);
    int records = 1;
    for (xModelAssetParam* q = p; (q = zParamGetNext(q, &left));) ++records;
    EXPECT_EQ(records, 4);
    EXPECT_EQ(left, 0);
}

TEST_F(zEntTest, AParameterRecordRunningPastItsBlockIsRefused) {
    auto bytes = ParamRecords({{"Kind", "door"}, {"Weight", "2.5"}});
    bytes[16 + 4] = 200; // the second record (after the first, of 16 bytes) claims 808 bytes
    auto* p = reinterpret_cast<xModelAssetParam*>(bytes.data());
    const auto size = static_cast<uint32_t>(bytes.size());
    ClearCaptured();
    // The oversized record is not read even though its name matches: the default is returned and
    // the overrun reported.
    EXPECT_EQ(zParamGetFloat(p, size, "Weight", -1.0f), -1.0f);
    EXPECT_NE(Captured().find("runs past its block"), std::string::npos);
    uint16_t left = static_cast<uint16_t>(size);
    // The step to the second record still works, since it relies on the first record's length
    // alone. Stepping on from the second fails and sets the remaining bytes to 0, which ends a
    // walk.
    xModelAssetParam* second = zParamGetNext(p, &left);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(zParamGetNext(second, &left), nullptr);
    EXPECT_EQ(left, 0);
}

} // namespace
