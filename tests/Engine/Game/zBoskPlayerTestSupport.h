#pragma once
// The dog at the origin facing +z with his whole table of actions, made and reset, his long capsule
// in a running physics world, and the transition tests of his own actions asked as the animation
// player asks them: from a state of one action into a state of another.

#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xHavok.h"
#include "Engine/Game/zBoskPlayer.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Schema/EntityRecords.h"
#include "Platform/Physics/PhysicsPhantom.h"
#include "Source/Engine/Physics/HavokWorld.h"
#include "Source/Engine/System/Time.h"
#include "tests/Engine/Game/zVYRNPlayerTestSupport.h"

#include <vector>

/// One event a device heard.
struct BoskHeardEvent {
    xBase* from;
    uint32_t event;
    bool operator==(const BoskHeardEvent&) const = default;
};

class BoskActionTest : public PlayerRigTest<zBoskPlayer> {
protected:
    void SetUp() override {
        PlayerRigTest::SetUp();
        Physics::HavokStartup();
        System::TimeModule().Startup(0);
        globals.players = {{&p_}, 1};
        p_.Init(&record_);
        p_.ogModel = &model_;
        p_.frame = &frame_;
        p_.pad = p_.playerInput = &human_;
        p_.HavokSetup();
        p_.InitActions();
        p_.actionManager.Reset();
        heard_.clear();
    }
    void TearDown() override {
        p_.Exit();
        zOsricPlayer::dogOperations = {};
        Physics::HavokShutdown();
        PlayerRigTest::TearDown();
    }
    /// The action of his table under the id, as its own class.
    template <typename Action>
    Action* OwnAction(uint32_t id) {
        return static_cast<Action*>(p_.actionManager.GetAction(id));
    }
    /// His model plays a state of the action with these user flags; the action is current.
    void Playing(zPlayerAction* action, uint32_t userFlags) {
        state_.CallbackData = action;
        state_.UserFlags = userFlags;
        p_.actionManager.currentAction = action;
    }
    /// The test run from the state his model plays into a state of `into`.
    uint32_t Ask(xAnimTransitionCB test, zPlayerAction* into) {
        xAnimState dest{};
        dest.CallbackData = into;
        xAnimTransition transition{};
        transition.Dest = &dest;
        return test(&transition, &single_, nullptr);
    }
    /// The device hears events through the recorder instead of its own handler.
    void Overhear(xBase& device) { device.eventFunc = &BoskActionTest::Record; }
    static void Record(xBase* from, xBase*, unsigned int event, Zozu::EventAny*) { heard_.push_back({from, event}); }
    uint32_t PhantomLayer() const { return p_.pPhantomObject ? p_.pPhantomObject->filterInfo() : 0xFFFFFFFF; }
    void Stick(float x, float y) { human_.analog[0] = {x, y}; }

    Zozu::xEntPlayerAsset record_{};
    static inline std::vector<BoskHeardEvent> heard_;
};
