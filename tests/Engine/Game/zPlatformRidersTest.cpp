// What platforms do to the players on them: a conveyor belt pushes its riders, a teeter tilts under
// them and wobbles or tilts back when they leave.
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zPlatform.h"
#include "zCommonPlayerTestSupport.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kRideDt = 1.0f / 60.0f;
constexpr float kDegToRad = 0.017453292f;

bool NearRide(const xVec3& a, const xVec3& b) {
    return std::fabs(a.x - b.x) <= 1e-5f && std::fabs(a.y - b.y) <= 1e-5f && std::fabs(a.z - b.z) <= 1e-5f;
}

// Platform settings live in record_ as raw asset bytes, with the motion part 256 bytes in. Tests
// fill them first, then call Make, then place the player and run frames.
class zPlatformRidersTest : public PlayerRigTest<TestCommonPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        std::memset(record_, 0, sizeof record_);
        Ent()->base.id = 0x73;
        Ent()->base.baseType = kPlatformTypeIndex;
        Ent()->base.baseFlags = 0x1;
        Ent()->flags = kEntVisible;
        for (auto& s : Ent()->Scale) s = 1.0f;
        // The rig's player is entered as the only one in the globals, so the platform under test
        // has at most one rider.
        globals.players.playerArray[0] = &p_;
        globals.players.numPlayers = 1;
    }

    Zozu::xEntAsset* Ent() { return reinterpret_cast<Zozu::xEntAsset*>(record_); }
    Zozu::xEntMotionAsset* Motion() { return reinterpret_cast<Zozu::xEntMotionAsset*>(record_ + 256); }
    // Offsets count from the start of the motion asset, and the 8 subtracted leads to its member
    // bytes: at = 8 writes from member[0], and five floats fill bytes 0 to 19.
    void SetFloats(int at, std::initializer_list<float> values) {
        auto* words = reinterpret_cast<BE<float>*>(Motion()->member + at - 8);
        for (float v : values) *words++ = v;
    }

    // Type, parameters and model must be in place before zPlatform_Init.
    void Make(uint8_t type) {
        Motion()->type = type;
        plat_.ogModel = &platModel_;
        zPlatform_Init(&plat_, Ent());
        plat_.Reset();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) zPlatform_Update(&plat_, nullptr, kRideDt);
    }
    // The floor contact is set by hand, with no collision run. The distance x from the platform's
    // middle is what scales the tilting speed.
    void StandOnPlatform(float x) {
        p_.zPlayerFlags |= kPlayerFlagWalkable;
        p_.floor_object = {FLOOR_XENT, &plat_};
        frame_.mat.pos = {x, 0.5f, 0.0f};
    }
    void StandOnNothing() { p_.floor_object = {FLOOR_UNKNOWN, nullptr}; }
    float Tilt() const { return plat_.frame->rot.axis.z; }

    alignas(16) unsigned char record_[336];
    World::xOGModel platModel_;
    zPlatform plat_;
};

TEST_F(zPlatformRidersTest, AConveyorBeltPushesItsRiderAlongItsAxisWithItsSigns) {
    struct Case {
        uint32_t axis;
        bool reversed;
        bool stopped;
        xVec3 push; ///< per second
    };
    const Case cases[] = {
        {0, false, false, {3, 0, 0}}, {1, false, false, {-3, 0, 0}}, {2, false, false, {0, 0, 3}},
        {3, false, false, {0, 0, -3}}, {0, true, false, {-3, 0, 0}}, {0, false, true, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A fresh platform for each row keeps a reversed or stopped belt from affecting the next
        // one.
        zPlatform plat;
        SetFloats(8, {3.0f});
        *reinterpret_cast<BE<uint32_t>*>(Motion()->member + 4) = c.axis;
        Motion()->type = Zozu::kMotionCB;
        plat.ogModel = &platModel_;
        zPlatform_Init(&plat, Ent());
        plat.Reset();
        if (c.reversed) zPlatformEventCB(nullptr, &plat, 0xDDB7FF53, nullptr);
        if (c.stopped) zPlatformEventCB(nullptr, &plat, kEventStop, nullptr);
        p_.drv.driver = &plat;
        p_.drv.influenceOfDriver = 1.0f;
        p_.drv.driven = &p_;
        // Starting from the origin, the model's position after one frame is the push itself: 3 a
        // second over 1/60 s gives 0.05.
        xModelMat(&model_)->pos = {0, 0, 0};
        zPlatform_Update(&plat, nullptr, kRideDt);
        const xVec3 want = xVec3Scaled(c.push, kRideDt);
        EXPECT_TRUE(NearRide(xModelMat(&model_)->pos, want)) << "axis " << c.axis << " reversed " << c.reversed;
        // The platform dies at the end of this pass, so the player must not keep pointing to it.
        p_.drv.driver = nullptr;
    }
}

TEST_F(zPlatformRidersTest, ATeeterTiltsUnderItsRiderToItsLimitAndWithoutTiltBackStaysThere) {
    // Initial tilt 0, max 0.3, idle max 0.1 (radians); 90 and 10 degrees a second; no tilt back.
    SetFloats(8, {0.0f, 0.3f, 0.1f, 90.0f, 10.0f});
    Make(Zozu::kMotionTeet);
    StandOnPlatform(2.0f);
    Frames(1);
    // The speed grows with the rider's distance: 2 * 90 degrees a second is 3 degrees, or 0.0524
    // radians, in a frame. A rider on the +x side tilts it negatively. At that rate the 0.3 limit
    // is reached in the sixth frame.
    EXPECT_NEAR(Tilt(), -2.0f * 90.0f * kDegToRad * kRideDt, 1e-6f);
    EXPECT_FALSE(plat_.idle);
    Frames(60);
    EXPECT_FLOAT_EQ(Tilt(), -0.3f);
    StandOnNothing();
    Frames(60);
    EXPECT_FLOAT_EQ(Tilt(), -0.3f);
    EXPECT_TRUE(plat_.idle);
}

TEST_F(zPlatformRidersTest, ATeeterWithTiltBackReturnsAtItsSpeedThenWobblesWithinItsIdleLimit) {
    SetFloats(8, {0.0f, 0.3f, 0.1f, 90.0f, 10.0f});
    // This is member[20], the byte right after the five floats, and it switches tilting back on.
    Motion()->member[28 - 8] = 1;
    Make(Zozu::kMotionTeet);
    StandOnPlatform(2.0f);
    Frames(60);
    ASSERT_FLOAT_EQ(Tilt(), -0.3f);
    StandOnNothing();
    Frames(1);
    // The way back ignores the rider's distance: 1.5 degrees, or 0.0262 radians, a frame. Since
    // 0.3 / 0.0262 is about 11.5, the twelfth step is cut short at zero.
    EXPECT_NEAR(Tilt(), -0.3f + 90.0f * kDegToRad * kRideDt, 1e-6f);
    // The twelfth step lands exactly at rest, the next turn finds it there and lets it idle; from
    // then on the empty teeter wobbles within its idle limit.
    Frames(11);
    EXPECT_FLOAT_EQ(Tilt(), 0.0f);
    EXPECT_FALSE(plat_.idle);
    Frames(1);
    EXPECT_FLOAT_EQ(Tilt(), 0.0f);
    EXPECT_TRUE(plat_.idle);
    float widest = 0.0f;
    // Four seconds of frames give the wobble time to show; the widest tilt must be more than none
    // and no more than the idle maximum.
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        widest = std::fmax(widest, std::fabs(Tilt()));
    }
    EXPECT_GT(widest, 0.0f);
    EXPECT_LE(widest, 0.1f + 1e-6f);
}

} // namespace
