// The game-level action bases: the surface, landing and falling tests they give every action, the
// device action's entry, begin and end, the combo action's partner test and its animation swap.
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zVYRNPlayerAction.h"
#include "zVYRNPlayerTestSupport.h"

#include <memory>
#include <vector>

namespace {

/// A game-level action with one state; a launch that can refuse landings.
class TestVYRNAction : public zVYRNPlayerAction {
public:
    // The id is chosen per instance, so one class can serve as the walk, the jump or a partner's
    // action.
    explicit TestVYRNAction(uint32_t actionId) : id(actionId) {}
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return id; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    // Accepts exactly one asking action. With the default kNoPlayerAction, an ordinary id is
    // refused until a test sets acceptsCombo.
    bool CanStartCombo(uint32_t partnerId) const override { return partnerId == acceptsCombo; }
    // Stands in for a launch being past its apex: while false, this action refuses to be landed
    // from when it is the current one.
    bool LandingWindowOpen() override { return windowOpen; }
    uint32_t id;
    uint32_t acceptsCombo = kNoPlayerAction;
    bool windowOpen = true;
};

// A device action for devices of type 4. The entry check compares this type with that of the
// player's current device, so TestDevice(4) matches and TestDevice(7) does not.
class TestInterAction : public zVYRNPlayerInterAction {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return zVYRNActionID::PushPull; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    int GetType() override { return 4; }
};

// A combo with id 0x30 that pairs with PLAYER_QUIB while that player is in action 0x31. The
// partner's action is asked through CanStartCombo whether it accepts 0x30.
class TestComboAction : public zVYRNPlayerComboAction {
public:
    void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                            SpecialActions) override {}
    uint32_t GetID() override { return 0x30; }
    void AddStates(xAnimTable*) override {}
    void AddActionTransitions(xAnimTable*) override {}
    ePlayerName GetComboPlayerName() override { return PLAYER_QUIB; }
    uint32_t GetComboActionID() override { return 0x31; }
};

/// A device that counts its stops and gives one package to everybody.
class TestDevice : public zInteractionVYRN {
public:
    explicit TestDevice(int deviceType) { type = deviceType; }
    // Does not call the base Stop, so when a test finds the interaction manager cleared after End,
    // this device did not do it.
    void Stop(zPlayer* p) override {
        ++stops;
        stoppedFor = p;
    }
    // Ignores the character's name; the default null package stands for a device that has no
    // animation for the character.
    zAnimPackage* GetAnimPackage(ePlayerName) override { return package; }
    int stops = 0;
    zPlayer* stoppedFor = nullptr;
    zAnimPackage* package = nullptr;
};

// Calls the static transition checks directly, without an animation table or a running frame. A
// check is handed only a transition, so it must find its action through the destination state's
// CallbackData, and the player through that action.
class zVYRNPlayerActionTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        M().Init(0x40);
        // The list type is spelled out because the four pointers have different types and a bare
        // braced list could not be deduced. Init comes first, since it sizes the table that Add
        // fills.
        for (zPlayerAction* a : std::initializer_list<zPlayerAction*>{&plain_, &launch_, &inter_, &combo_}) M().Add(&p_, a);
        // Starts with every id enabled, so that a refusal comes from the condition under test
        // unless the test calls Disable.
        for (uint32_t i = 0; i < M().enableFlagsCount; ++i) M().enableFlags[i] = 0xFFFFFFFF;
        p_.eName = PLAYER_JORY;
        // Converted to the zPlayerAction base before it is stored, so that the pointer kept in the
        // state is the base pointer whichever class the action has.
        plainState_.CallbackData = static_cast<zPlayerAction*>(&plain_);
        interState_.CallbackData = static_cast<zPlayerAction*>(&inter_);
        comboState_.CallbackData = static_cast<zPlayerAction*>(&combo_);
    }
    zPlayerActionManager& M() { return p_.actionManager; }
    // Makes a transition with only its destination set. Each is allocated separately and kept by
    // the fixture, so returned pointers stay valid while the vector grows.
    xAnimTransition* Into(xAnimState* state) {
        into_.push_back(std::make_unique<xAnimTransition>());
        into_.back()->Dest = state;
        return into_.back().get();
    }
    // One bit per id, 32 to a word: id 0x25 (37) is bit 5 of word 1. The id must be below the 0x40
    // given to Init.
    void Disable(uint32_t id) { M().enableFlags[id / 32] &= ~(1u << (id % 32)); }

    // plain_ is the destination in the surface, landing and fall tests; launch_ serves as the
    // action being left in the landing test.
    TestVYRNAction plain_{zCommonActionID::Walk};
    TestVYRNAction launch_{zCommonActionID::Jump};
    TestInterAction inter_;
    TestComboAction combo_;
    xAnimState plainState_{}, interState_{}, comboState_{};
    std::vector<std::unique_ptr<xAnimTransition>> into_;
};

// The three move checks need a speed other than 0, while the two ground checks also hold when
// standing. Ground left 0.1 s ago still counts, but after 0.2 s it does not, so moving over sticky
// ground then passes as regular movement. A disabled destination fails all five.
TEST_F(zVYRNPlayerActionTest, SurfaceTestsReadMovementAndTheGroundOfTheLastMoment) {
    struct Case {
        const char* what;
        int8_t speed;
        float friction;
        bool sticky;
        float fallingTime;
        bool enabled;
        bool moveSticky, moveSlippery, moveRegular, onSticky, onSlippery;
    };
    const Case cases[] = {
        {"walking on plain ground", 1, 1.0f, false, 0.0f, true, false, false, true, false, false},
        {"standing on plain ground", 0, 1.0f, false, 0.0f, true, false, false, false, false, false},
        {"running on sticky ground", 2, 1.0f, true, 0.0f, true, true, false, false, true, false},
        {"standing on sticky ground", 0, 1.0f, true, 0.0f, true, false, false, false, true, false},
        {"walking on ground of friction 0.5", 1, 0.5f, false, 0.0f, true, false, true, false, false, true},
        {"standing on ground of friction 0.5", 0, 0.5f, false, 0.0f, true, false, false, false, false, true},
        {"airborne 0.1 s over sticky ground", 1, 1.0f, true, 0.1f, true, true, false, false, true, false},
        {"airborne 0.2 s over sticky ground", 1, 1.0f, true, 0.2f, true, false, false, true, false, false},
        {"walking on sticky ground, disabled", 1, 1.0f, true, 0.0f, false, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        Ground(c.friction, c.sticky);
        p_.speed = c.speed;
        p_.fallingTime = c.fallingTime;
        // Disable leaves its bit cleared, so the flags are refilled for each case; otherwise a
        // disabled case would spoil any that came after it.
        for (uint32_t i = 0; i < M().enableFlagsCount; ++i) M().enableFlags[i] = 0xFFFFFFFF;
        if (!c.enabled) Disable(plain_.id);
        xAnimTransition* t = Into(&plainState_);
        EXPECT_EQ(zVYRNPlayerAction::anMoveStickyCheck(t, nullptr, nullptr) != 0, c.moveSticky) << c.what;
        EXPECT_EQ(zVYRNPlayerAction::anMoveSlipperyCheck(t, nullptr, nullptr) != 0, c.moveSlippery) << c.what;
        EXPECT_EQ(zVYRNPlayerAction::anMoveRegularCheck(t, nullptr, nullptr) != 0, c.moveRegular) << c.what;
        EXPECT_EQ(zVYRNPlayerAction::anStickyCheck(t, nullptr, nullptr) != 0, c.onSticky) << c.what;
        EXPECT_EQ(zVYRNPlayerAction::anSlipperyCheck(t, nullptr, nullptr) != 0, c.onSlippery) << c.what;
    }
}

// As the cases show, bit 0x2 is support, 0x4 is walkable ground and 0x2000 is the veto: 0x6 lands,
// while 0x2006 does not. The landing window counts only when the launch is the current action,
// which is why the first case lands although the launch's window is closed.
TEST_F(zVYRNPlayerActionTest, LandingNeedsWalkableSupportWithoutVetoAndALaunchPastItsApex) {
    struct Case {
        const char* what;
        uint32_t flags;
        bool launchCurrent, launchWindowOpen, enabled;
        bool lands;
    };
    const Case cases[] = {
        {"supported on walkable ground", 0x6, false, false, true, true},
        {"supported, not walkable", 0x2, false, false, true, false},
        {"walkable, no support", 0x4, false, false, true, false},
        {"supported and walkable, vetoed", 0x2006, false, false, true, false},
        {"a launch before its apex", 0x6, true, false, true, false},
        {"a launch past its apex", 0x6, true, true, true, true},
        {"disabled", 0x6, false, false, false, false},
    };
    for (const Case& c : cases) {
        p_.zPlayerFlags = c.flags;
        launch_.windowOpen = c.launchWindowOpen;
        M().currentAction = c.launchCurrent ? static_cast<zPlayerAction*>(&launch_) : &plain_;
        for (uint32_t i = 0; i < M().enableFlagsCount; ++i) M().enableFlags[i] = 0xFFFFFFFF;
        // Disables the action being entered, not the one being left.
        if (!c.enabled) Disable(plain_.id);
        EXPECT_EQ(zVYRNPlayerAction::anVYRNLandCheck(Into(&plainState_), nullptr, nullptr) != 0, c.lands) << c.what;
    }
}

// Walkability decides, not support: flags 0x2 fall after 0.16 s, while 0x4 does not fall even
// after 5 s. The time limit is exclusive, so exactly 0.15 s is not yet a fall.
TEST_F(zVYRNPlayerActionTest, AFallNeedsUnwalkableGroundForMoreThanAMoment) {
    struct Case {
        uint32_t flags;
        float fallingTime;
        bool falls;
    };
    const Case cases[] = {
        {0x0, 0.16f, true},
        {0x2, 0.16f, true}, // supported by something not walkable
        {0x0, 0.15f, false},
        {0x4, 5.0f, false},
    };
    for (const Case& c : cases) {
        p_.zPlayerFlags = c.flags;
        p_.fallingTime = c.fallingTime;
        EXPECT_EQ(zVYRNPlayerAction::anVYRNFallCheck(Into(&plainState_), nullptr, nullptr) != 0, c.falls) << c.flags << " " << c.fallingTime;
    }
    // fallingTime is still 5 s from the last case and the flags are now 0, so only the disabled id
    // can refuse the fall.
    Disable(plain_.id);
    p_.zPlayerFlags = 0;
    EXPECT_FALSE(zVYRNPlayerAction::anVYRNFallCheck(Into(&plainState_), nullptr, nullptr));
}

// Three things must hold together: there is a device, its type is the action's (4), and its state
// is active. Each failing case breaks just one of them.
TEST_F(zVYRNPlayerActionTest, ADeviceActionStartsOnlyOnceItsDeviceIsActive) {
    TestDevice pushBlock(4), crank(7);
    zInteractionManager& im = p_.interactionManager;
    struct Case {
        zInteractionVYRN* device;
        zInteractionStateVYRN state;
        bool starts;
    };
    const Case cases[] = {
        {nullptr, eInteractionStateActive, false},
        {&crank, eInteractionStateActive, false},
        {&pushBlock, eInteractionStateMoveTo, false},
        {&pushBlock, eInteractionStateInactive, false},
        {&pushBlock, eInteractionStateActive, true},
    };
    for (const Case& c : cases) {
        im.currentInteraction = c.device;
        im.state = c.state;
        EXPECT_EQ(zVYRNPlayerInterAction::anStartInteractionCheck(Into(&interState_), nullptr, nullptr) != 0, c.starts)
            << (c.device ? c.device->GetType() : 0) << " " << c.state;
    }
}

TEST_F(zVYRNPlayerActionTest, ADeviceActionHoldsItsDeviceAndStopsItAtTheEnd) {
    TestDevice pushBlock(4);
    p_.interactionManager.currentInteraction = &pushBlock;
    p_.interactionManager.state = eInteractionStateActive;
    p_.lookAtTarget = {1.0f, 0.0f, 0.0f};
    p_.fallingTime = 0.5f;
    // Begin takes the device from the interaction manager, so the manager must be filled first. It
    // also clears the look-at target set above.
    inter_.Begin();
    EXPECT_EQ(inter_.theInteraction, &pushBlock);
    EXPECT_EQ(p_.lookAtTarget.x, 0.0f);
    // A device action sets the falling time to zero instead of adding the frame: 0.5 s becomes 0,
    // not 0.517 s.
    inter_.UpdateFall(1.0f / 60.0f);
    EXPECT_EQ(p_.fallingTime, 0.0f);
    // End must stop the device for this player exactly once, then leave neither the action nor the
    // manager holding it.
    inter_.End();
    EXPECT_EQ(inter_.theInteraction, nullptr);
    EXPECT_EQ(pushBlock.stops, 1);
    EXPECT_EQ(pushBlock.stoppedFor, &p_);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateInactive);
}

TEST_F(zVYRNPlayerActionTest, AnEngineLevelDeviceActionHoldsItsDeviceAndStopsItAtTheEnd) {
    struct EngineDeviceAction : zCommonPlayerInterAction {
        void AddTransitionsFrom(xAnimTable*, const char*, xAnimTransitionCB, xAnimTransitionCB, uint16_t, float, uint32_t, uint32_t,
                                SpecialActions) override {}
        uint32_t GetID() override { return zCommonActionID::CustomAnim; }
        void AddStates(xAnimTable*) override {}
        void AddActionTransitions(xAnimTable*) override {}
    } action;
    // This action is never added to a manager, so its player is set by hand; Begin and End reach
    // the interaction manager through it.
    action.player = &p_;
    TestDevice lever(4);
    p_.interactionManager.currentInteraction = &lever;
    p_.interactionManager.state = eInteractionStateActive;
    action.Begin();
    EXPECT_EQ(action.theInteraction, &lever);
    action.End();
    EXPECT_EQ(action.theInteraction, nullptr);
    EXPECT_EQ(lever.stops, 1);
    EXPECT_EQ(p_.interactionManager.currentInteraction, nullptr);
    EXPECT_EQ(p_.interactionManager.state, eInteractionStateInactive);
}

// The partner has its own action manager, and the check reads that manager's current action. It
// must be the action the combo names, 0x31, and must also accept the combo's own id, 0x30.
TEST_F(zVYRNPlayerActionTest, AComboNeedsThePartnerInItsActionAndWillingToPair) {
    TestVYRNPlayer partner;
    partner.eName = PLAYER_QUIB;
    partner.actionManager.Init(0x40);
    TestVYRNAction partnerAction(0x31), otherAction(0x32);
    partner.actionManager.Add(&partner, &partnerAction);
    partner.actionManager.Add(&partner, &otherAction);
    // Alone in the scene: no partner, and the partner's actions are not asked.
    globals.players.playerArray[0] = &p_;
    globals.players.numPlayers = 1;
    EXPECT_FALSE(zVYRNPlayerComboAction::anStartComboCheck(Into(&comboState_), nullptr, nullptr));
    globals.players.playerArray[1] = &partner;
    globals.players.numPlayers = 2;
    struct Case {
        const char* what;
        zPlayerAction* partnerCurrent;
        uint32_t accepts;
        bool starts;
    };
    const Case cases[] = {
        {"partner without an action", nullptr, 0x30, false},
        {"partner in another action", &otherAction, 0x30, false},
        {"partner's action refuses", &partnerAction, 0x29, false},
        {"partner's action accepts", &partnerAction, 0x30, true},
    };
    for (const Case& c : cases) {
        partner.actionManager.currentAction = c.partnerCurrent;
        // Both actions get the same answer, so when otherAction is current and would accept 0x30,
        // the refusal can only come from its id, 0x32.
        partnerAction.acceptsCombo = otherAction.acceptsCombo = c.accepts;
        EXPECT_EQ(zVYRNPlayerComboAction::anStartComboCheck(Into(&comboState_), nullptr, nullptr) != 0, c.starts) << c.what;
    }
    // Like a device action, a combo holds the falling time at zero while it runs.
    p_.fallingTime = 0.5f;
    combo_.UpdateFall(1.0f / 60.0f);
    EXPECT_EQ(p_.fallingTime, 0.0f);
}

// The device belongs to the partner, not to the player running the combo: Begin looks up the
// partner by name and takes the package from that player's current device.
TEST_F(zVYRNPlayerActionTest, AComboTakesThePartnersDevicePackageAndKeepsItsOwnAnimationWithoutOne) {
    TestVYRNPlayer partner;
    partner.eName = PLAYER_QUIB;
    globals.players.playerArray[0] = &p_;
    globals.players.playerArray[1] = &partner;
    globals.players.numPlayers = 2;
    TestDevice springboard(20);
    auto* package = reinterpret_cast<zAnimPackage*>(&springboard); // only compared, never read
    springboard.package = package;
    partner.interactionManager.currentInteraction = &springboard;
    combo_.Begin();
    EXPECT_EQ(combo_.currentPackage, package);
    combo_.End();
    EXPECT_EQ(combo_.currentPackage, nullptr);
    partner.interactionManager.currentInteraction = nullptr;
    // Begins again with the partner's device gone; a missing device must give a null package
    // rather than an error.
    combo_.Begin();
    EXPECT_EQ(combo_.currentPackage, nullptr);

    // Only the address matters: it marks the state's own animation, so the comparisons below show
    // whether the enter callback replaced it.
    xAnimFile own{};
    comboState_.Data = &own;
    M().currentAction = &combo_;
    zComboActionBeforeEnter(nullptr, &comboState_, static_cast<xEffectAttachIntf*>(&p_));
    EXPECT_EQ(comboState_.Data, &own);
    // A partner's device without a package for this character leaves the animation too.
    springboard.package = nullptr;
    // The partner has a device again but its package is null, so this reaches the callback by a
    // different route from the call above, which had no device at all.
    partner.interactionManager.currentInteraction = &springboard;
    zComboActionBeforeEnter(nullptr, &comboState_, static_cast<xEffectAttachIntf*>(&p_));
    EXPECT_EQ(comboState_.Data, &own);
}

} // namespace
