/*
 * Swaps recording controllers and players in for the game's own while a test runs, so that what
 * the rumble manager tells a motor can be read back. SetUp saves the pad manager's human pads and
 * the player container, points both at fixture objects, then resets the manager and enables its
 * ports. A test builds effects with RumbleValues and Effect, steps time with Frame and reads the
 * pads or LiveSlots. TearDown resets the manager before it puts the saved state back.
 */
#pragma once
// Controllers whose motors a test watches, at game ports 0 to 3, and rumble effects built in place.

#include "Engine/Core/x/xRumbleEmitter.h"
#include "Engine/Core/x/xRumbleManager.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "TestSupport.h"

/// A person's controller that remembers what its motor was last told.
class MotorPad : public zPlayerInputAI {
public:
    zPlayerInputNS::OwnerType GetOwnerType() override { return ai ? zPlayerInputNS::OWNER_AI : zPlayerInputNS::OWNER_HUMAN; }
    bool IsPadDisabled() override { return disabled; }
    // Each start overwrites the strength, so intensity holds the latest value and not a sum.
    void StartRumble(float i) override {
        running = true;
        intensity = i;
    }
    void StopRumble() override {
        running = false;
        intensity = 0.0f;
    }
    bool running = false;
    float intensity = 0.0f;
    bool ai = false;
    bool disabled = false;
};

/// A player whose death the test decides.
class RumblePlayer : public zPlayer {
public:
    bool IsDead() override { return dead; }
    bool dead = false;
};

/// Effect values: seconds, strength, curve, priority, id.
inline xRumble::effectAsset RumbleValues(float time, float intensity, uint8_t type = xRumble::kRumbleConstant, uint8_t priority = 0,
                                         uint32_t id = 0) {
    // Zeroed first, so fields not set below stay 0.
    xRumble::effectAsset a{};
    a.time = time;
    a.intensity = intensity;
    a.type = type;
    a.priority = priority;
    a.id = id;
    return a;
}

class RumbleTest : public EngineTest {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        EngineTest::SetUp();
        zPlayerInputPadMgr* mgr = zPlayerInputNS::GetPadManager();
        for (int i = 0; i < xRumble::kRumblePorts; ++i) {
            saved_[i] = mgr->humanPads[i];
            mgr->humanPads[i].pad = &pads_[i];
            mgr->humanPads[i].gamePort = static_cast<uint32_t>(i);
            players_[i].playerIndex = i;
            // Both pointers lead to the same pad, whichever of them the code under test follows.
            players_[i].playerInput = players_[i].pad = &pads_[i];
        }
        savedPlayers_ = globals.players;
        // Only the first player enters the container; the others merely own a pad.
        globals.players = {{&players_[0]}, 1};
        m_.Reset();
        for (int i = 0; i < xRumble::kRumblePorts; ++i) m_.EnableRumbling(static_cast<unsigned>(i), true);
    }
    void TearDown() override {
        // Must come while the pads and effects still exist, since the manager may refer to them.
        m_.Reset();
        zPlayerInputPadMgr* mgr = zPlayerInputNS::GetPadManager();
        for (int i = 0; i < xRumble::kRumblePorts; ++i) mgr->humanPads[i] = saved_[i];
        globals.players = savedPlayers_;
        EngineTest::TearDown();
    }
    /// An effect object playing `values`.
    xRumble::effect& Effect(const xRumble::effectAsset& values) {
        // The effect points at this copy, so the caller may pass a temporary. Slots are not reused
        // within a fixture, which limits a test to 40 effects.
        values_[used_] = values;
        effects_[used_].pEffectAsset = &values_[used_];
        return effects_[used_++];
    }
    /// One frame of port `port`'s controller with the player at `at`.
    void Frame(int port = 0, bool paused = false, xVec3 at = {0.0f, 0.0f, 0.0f}) { m_.Update(&pads_[port], at, kDt, paused); }
    /// Live slots of a port.
    int LiveSlots(int port) const {
        int n = 0;
        for (const xRumble::effectInternal& s : m_.m_padInfo[port].m_effects) n += s.Live() ? 1 : 0;
        return n;
    }

    xRumble::Manager& m_ = *xRumble::Manager::Get();
    MotorPad pads_[xRumble::kRumblePorts];
    RumblePlayer players_[xRumble::kRumblePorts];
    xRumble::effectAsset values_[40]{};
    xRumble::effect effects_[40];
    int used_ = 0;

private:
    zPlayerInputPadMgr::PadData saved_[xRumble::kRumblePorts];
    zPlayerContainer savedPlayers_;
};
