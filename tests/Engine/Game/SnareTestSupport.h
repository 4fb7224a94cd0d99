#pragma once
// A snare trap and its trip wire in a scene entered through the game's own road, with the rope
// prototype named as the level names it (an immediate model without geometry), the trap's table
// made for its animation set, and two characters, the old man and the boy, standing where a test
// puts them (neither has a character proxy: the hazards see their frames).

#include "Engine/Game/zTrap.h"
#include "Engine/Game/zTrip.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Platform/Host/Harness.h"
#include "SceneLifeTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace snare_test {

constexpr uint64_t kTrap = 0xA100, kTrip = 0xA101, kRopeModel = 0xA102, kRopeName = 0xA103, kOtherTrap = 0xA104;
constexpr uint64_t kTrapSet = 0xA1A0;

/// A trap record: alive or not, the knot at (4, 0, 0) with its rope's upper end at (4, 5, 0), the
/// snare at (0, 2, 0) turned by `yaw`, no models or packages, its animation set `set`.
inline TestRecord TrapRecord(uint64_t id, bool alive, float yaw = 0.0f, uint64_t set = kTrapSet) {
    std::ostringstream d;
    d << "u8 " << (alive ? 1 : 0) << "\n  pad 3\n  u32 0 0 0 0\n  f32 4 0 0\n  f32 0 0 0\n  pad 4\n  pad 64\n  f32 4 5 0\n  f32 0 2 0\n  f32 "
      << yaw << " 0 0\n  pad 12\n  pad 64\n  u64 0 0 0 " << set;
    return {id, "Trap", 1, d.str(), "pad 8", {}, ""};
}

/// A trip wire at (0, 0, 10) springing `trap`, armed or not, its record flagged enabled or not.
inline TestRecord TripRecord(uint64_t id, uint64_t trap, bool alive, bool enabled = true) {
    std::ostringstream d;
    d << "u64 " << trap << "\n  u8 " << (alive ? 1 : 0) << "\n  pad 3\n  f32 0 0 10\n  f32 0 0 0\n  u32 0";
    return {id, "Trip", enabled ? 1 : 0, d.str(), "", {}, ""};
}

/// The rope prototype: an immediate model of no geometry, and the reference that names it.
inline std::string RopePrototype() {
    std::ostringstream d;
    d << "blob " << kRopeModel << " ImmediateModel\n  u16 0\n  pad 6\n"
      << "blob " << kRopeName << " UIDReference\n  hash RopeImmModel_reference\n  u32 0\n  u64 " << kRopeModel << "\n";
    return d.str();
}

class SnareTest : public PlayerRigTest<TestVYRNPlayer, SceneLifeTest> {
protected:
    using Rig = PlayerRigTest<TestVYRNPlayer, SceneLifeTest>;
    void SetUp() override {
        Rig::SetUp();
        savedHP_[0] = zVYRNPlayer::MAXplayerHP;
        savedHP_[1] = zVYRNPlayer::playerHP;
        savedTakeDamage_ = globals.settings.TakeDamage;
        globals.settings.TakeDamage = 1;
        boyFrame_.mat = boyFrame_.oldmat = Identity();
        boy_.frame = &boyFrame_;
        boy_.pad = boy_.playerInput = &boyPad_;
        for (TestVYRNPlayer* p : {&p_, &boy_}) {
            zPlayerActionManager& m = p->actionManager;
            m.Init(0x45);
            FillWithIdOnlyActions(m, p, 0x45, placeholders_);
            m.contextManager.SceneSetup();
            p->InitCombat();
            p->SetupRumbles();
            p->flags |= kEntVisible;
        }
        p_.eName = PLAYER_OSRIC;
        boy_.eName = PLAYER_JORY;
        boy_.playerIndex = 1;
        p_.SetMaximumHitPoints(6.0f);
        p_.SetCurrentHitPoints(6.0f);
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &boy_;
        globals.players.numPlayers = 2;
        zTrap::CreateAnimTable(kTrapSet);
    }
    void TearDown() override {
        zTrap::RemoveAnimTable(kTrapSet);
        for (TestVYRNPlayer* p : {&p_, &boy_}) {
            p->holdingTrap = nullptr;
            p->actionManager.contextManager.SceneExit();
        }
        boy_.frame = nullptr;
        zVYRNPlayer::MAXplayerHP = savedHP_[0];
        zVYRNPlayer::playerHP = savedHP_[1];
        globals.settings.TakeDamage = savedTakeDamage_;
        Rig::TearDown();
    }
    /// Enters a scene of the records, with the rope prototype unless `withRope` is false, and sets
    /// them up as the scene's set-up does.
    bool Load(const std::vector<TestRecord>& records, bool withRope = true) {
        WriteScene(records, withRope ? RopePrototype() : "");
        if (::testing::Test::HasFatalFailure() || !Enter()) return false;
        globals.players.playerArray[0] = &p_;
        globals.players.playerArray[1] = &boy_;
        globals.players.numPlayers = 2;
        for (const TestRecord& r : records) {
            if (r.type == "Trap") Find<zTrap>(r.id)->Setup();
            else Find<zTrip>(r.id)->Setup();
        }
        return true;
    }
    /// The lines `call` prints under the traces of `mask`.
    template <typename F>
    static std::string TraceOf(uint64_t mask, F&& call) {
        testing::internal::CaptureStdout();
        std::fputs("trace\n", stdout);
        Host::GetHarness().SetTraces(mask);
        call();
        Host::GetHarness().SetTraces(0);
        return testing::internal::GetCapturedStdout();
    }
    static uint64_t Mask(Host::Trace t) { return static_cast<uint64_t>(t); }
    /// The player stands at `at`.
    static void Stand(TestVYRNPlayer& p, const xVec3& at) { p.frame->mat.pos = at; }

    TestVYRNPlayer boy_;
    TestHumanPad boyPad_;
    xEntFrame boyFrame_{};
    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
    float savedHP_[2] = {};
    int savedTakeDamage_ = 0;
};

} // namespace snare_test
