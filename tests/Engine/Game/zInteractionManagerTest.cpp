// The per-player interaction manager and the device base: which devices are polled for which
// characters, which offer becomes current, the walk to the start pose, start, update and stop.
#include "Engine/Game/zInteractionManager.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zInteractionVYRNWithIcons.h"
#include "Engine/Game/zGame.h"
#include "Engine/Game/zScene.h"
#include "Platform/Host/Harness.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Source/Engine/World/WorldTestSupport.h"
#include "zVYRNPlayerTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

/// A device that records its calls and, when asked, offers one activity of its id. Made as the game
/// makes the object of a handle, it is of its handle's kind (a crank, a step-up).
class RecordingDevice : public zInteractionVYRN {
public:
    /// Its calls go to `log` under `name`.
    void Record(std::vector<std::string>* log, std::string name) {
        log_ = log;
        name_ = std::move(name);
    }
    // A poll of one device leaves three entries in the log: navigation, activity, presence. The
    // tests compare whole logs, so both the order and the number of these calls matter.
    void ContextCheckForNavigation(zPlayer* p) override { Offer(p, eContextKind_Navigation, "nav"); }
    void ContextCheckForActivity(zPlayer* p) override { Offer(p, eContextKind_Activity, "act"); }
    void ContextCheckForPresence(zPlayer*) override { log_->push_back(name_ + ".presence"); }
    void Starting() override {
        // The base call keeps the real state up to date: Starting raises the flag that makes
        // CanStart refuse, Start notes the player and Stop lowers the flag again. An override that
        // only logged would break the tests that read those fields.
        zInteractionVYRN::Starting();
        log_->push_back(name_ + ".Starting");
    }
    void Start(zPlayer* p) override {
        zInteractionVYRN::Start(p);
        log_->push_back(name_ + ".Start");
    }
    void Stop(zPlayer* p) override {
        zInteractionVYRN::Stop(p);
        log_->push_back(name_ + ".Stop");
    }
    void Update(float) override { log_->push_back(name_ + ".Update"); }
    // Any value but 0 will do, since GetCurrentInteractionType gives 0 when there is no current
    // device.
    int GetType() override { return 31; }

    uint8_t offerId = 0; ///< 0: no offer
    eContextActionKind offerKind = eContextKind_Activity;

private:
    void Offer(zPlayer* p, eContextActionKind kind, const char* what) {
        // Logged before any refusal, so the log shows that a device was polled even when it offers
        // nothing.
        log_->push_back(name_ + "." + what);
        if (!offerId || kind != offerKind || !CanStart(p)) return;
        zVyrnContextActionManager& chooser = p->actionManager.contextManager;
        // The chooser may give no slot, and then no offer is made. A slot that is given must carry
        // both the id, by which offers are ranked, and the device, which becomes current if the
        // offer wins.
        zVyrnContextAction* slot = kind == eContextKind_Activity ? chooser.GetFreeActivity(p, offerId) : chooser.GetFreeNavigation(p, offerId);
        if (slot) {
            slot->uniqueActionId = offerId;
            slot->vyrnInteraction = this;
        }
    }
    std::vector<std::string>* log_ = nullptr;
    std::string name_;
};

class zInteractionManagerTest : public VYRNPlayerTestOn<WorldTest> {
protected:
    void SetUp() override {
        VYRNPlayerTestOn<WorldTest>::SetUp();
        crankA_ = Device<RecordingDevice>(0x6201, "Crank", "crankA");
        crankB_ = Device<RecordingDevice>(0x6202, "Crank", "crankB");
        stepUp_ = Device<RecordingDevice>(0x6203, "StepUp", "step");
        ASSERT_TRUE(crankA_ && crankB_ && stepUp_);
        zSceneOpen(0x54455354);
        p_.actionManager.Init(0x40);
        p_.actionManager.owner = &p_; // no actions are added, so name the owner
        // A table row whose action is switched off is not polled, so every flag is raised and each
        // test lowers just the one it needs.
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        p_.actionManager.contextManager.SceneSetup();
        p_.actionManager.contextManager.SceneReset();
        p_.eName = PLAYER_OSRIC;
    }
    void TearDown() override {
        // Filed devices leave the scene while it is still open, and all made devices are given
        // back only after it has closed, so the scene never holds a device that is gone.
        for (RecordingDevice* d : filed_) zSceneRemoveObject(globals.sceneCur, d);
        p_.actionManager.contextManager.SceneExit();
        zSceneExit(0);
        for (RecordingDevice* d : made_) GiveBackMadeOfHandle(d);
        VYRNPlayerTestOn<WorldTest>::TearDown();
    }
    /// A recording device of the type named, recording into the case's log.
    template <typename T>
    T* Device(uint64_t uid, const char* type, const char* name) {
        T* d = MadeOfHandle<T>(uid, type);
        if (d == nullptr) return nullptr;
        // The base of an object without a record is its handle's, as the scene files it.
        xBaseInit(d, d->handle);
        d->Record(&log_, name);
        // Every made device is noted here, filed or not, because TearDown gives back from this
        // list.
        made_.push_back(d);
        return d;
    }
    zInteractionManager& M() { return p_.interactionManager; }
    void File(RecordingDevice& d) {
        // Being made is not enough to be polled: a device must be in the scene. Devices of one
        // type are polled in the order they are filed, which decides between equal offers.
        zSceneAddObject(globals.sceneCur, &d);
        filed_.push_back(&d);
    }
    /// The player holds the buttons that let navigation and activity offers through.
    void PressEverything() { human_.buttons = -1; }

    std::vector<std::string> log_;
    std::vector<RecordingDevice*> filed_;
    std::vector<RecordingDevice*> made_;
    RecordingDevice *crankA_ = nullptr, *crankB_ = nullptr, *stepUp_ = nullptr;
};

// applicablePlayers is a sum of the character bits: 7 = 1 + 2 + 4 admits the old man, the boy and
// the dog but not the bird, and 15 admits all four.
TEST(zInteractionInfoTest, TheTableListsEveryPolledDeviceTypeWithItsCharactersAndAction) {
    // Players: 1 old man, 2 boy, 4 dog, 8 bird.
    const InteractionInfo want[kInteractionInfoCount] = {
        {1, 0, 0, 0},           {0x75, 1, 0x09, 0x78},   {0x76, 2, 0x2f, 0xc8},   {0x78, 1, 0x2f, 0xf0},
        {0x79, 3, 0x22, 0x120}, {0x89, 7, 0x23, 0x8b0},  {0x85, 15, 0x18, 0xd8},  {0x81, 3, 0x19, 0x3c0},
        {0x71, 3, 0x28, 0x98},  {0x7c, 15, 0x16, 0x68},  {0x7a, 15, 0x15, 0xa0},  {0x7d, 15, 0x1a, 0x138},
        {0x7f, 15, 0x1b, 0xa8}, {0x80, 4, 0x28, 0x240},  {0x84, 4, 0x29, 0xe8},   {0x95, 7, 0x1e, 0x80},
        {0x83, 7, 0x25, 0x188}, {0x86, 8, 0x28, 0x1f0},  {0x6c, 1, 0x32, 0x14c0}, {0x6d, 1, 0x32, 0x260},
        {0x77, 8, 0x29, 0xd8},  {0x9b, 15, 0x20, 0x88},  {0x6e, 3, 0x29, 0x4b8},  {0x87, 1, 0x34, 0x1c8},
        {0x8a, 2, 0x32, 0x1c0}, {0x6f, 2, 0x33, 0x218},  {0x88, 4, 0x2a, 0x150},  {0x98, 15, 0x1f, 0x88},
        {0x99, 2, 0x34, 0xb8},  {}, {}, {}, {}, {}, {},
    };
    // Rows are compared by position, so moving a row fails just as changing one does. The empty
    // rows at the end of the expected table must be all zero in the real one.
    for (int r = 0; r < kInteractionInfoCount; ++r) {
        const InteractionInfo& got = gInteractionInfo[r];
        EXPECT_EQ(got.interactionBaseType, want[r].interactionBaseType) << r;
        EXPECT_EQ(got.applicablePlayers, want[r].applicablePlayers) << r;
        EXPECT_EQ(got.playerActionID, want[r].playerActionID) << r;
        EXPECT_EQ(got.size, want[r].size) << r;
    }
}

TEST_F(zInteractionManagerTest, PollsOnlyRowsThatAdmitTheCharacterWithTheirActionEnabled) {
    File(*crankA_);
    File(*stepUp_);
    M().ContextCollect();
    EXPECT_EQ(log_, (std::vector<std::string>{"crankA.nav", "crankA.act", "crankA.presence", "step.nav", "step.act", "step.presence"}));

    // The bird is in neither row; the old man's crank action switched off silences the crank row.
    log_.clear();
    p_.eName = PLAYER_QUIB;
    M().ContextCollect();
    EXPECT_TRUE(log_.empty());
    p_.eName = PLAYER_OSRIC;
    // 0x23 is 35, so the flag is bit 3 of word 1. It is the action id of the crank's row, and the
    // step-up hangs on another one, so its polls go on.
    p_.actionManager.enableFlags[0x23 / 32] &= ~(1u << (0x23 % 32));
    M().ContextCollect();
    EXPECT_EQ(log_, (std::vector<std::string>{"step.nav", "step.act", "step.presence"}));
}

TEST_F(zInteractionManagerTest, TheHighestOfferBecomesCurrentAndAnEqualOneLosesToTheFirstPolled) {
    PressEverything();
    File(*crankA_);
    File(*crankB_);
    // crankA is polled first but offers the lower id, so crankB's win shows that rank counts
    // before order.
    crankA_->offerId = 5;
    crankB_->offerId = 29;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, crankB_);
    EXPECT_EQ(M().state, eInteractionStateMoveTo);

    // A device that is starting refuses new offers, so crankB must be stopped before it can
    // compete again.
    M().StopCurrentInteraction();
    crankA_->offerId = crankB_->offerId = 29;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, crankA_);
}

TEST_F(zInteractionManagerTest, APickedNavigationIsStoppedWhenAnActivityIsPickedInTheSameFrame) {
    PressEverything();
    File(*crankA_);
    File(*crankB_);
    crankA_->offerId = 3;
    crankA_->offerKind = eContextKind_Navigation;
    crankB_->offerId = 9;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, crankB_);
    // The first six entries are the polls, three for each of the two cranks; what follows is the
    // choosing. The navigation is picked first and told it is starting, then stopped when the
    // activity takes over, so a device can get Stop without ever having had Start.
    const std::vector<std::string> calls(log_.begin() + 6, log_.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"crankA.Starting", "crankA.Stop", "crankB.Starting"}));
}

TEST_F(zInteractionManagerTest, TheDeviceStartsOnlyOnceThePlayerHasArrivedThenUpdatesUntilStopped) {
    // The default start pose is where the player stands: arrival at the first move.
    M().SetCurrent(crankA_);
    // Update alone doesn't start the device: Move must first report arrival through moveDone. The
    // Update after that calls Start, and the device's own Update comes only with the one after,
    // hence a single "crankA.Update" in the log.
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(M().state, eInteractionStateMoveTo);
    M().Move(1.0f / 60.0f);
    EXPECT_TRUE(M().moveDone);
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(M().state, eInteractionStateActive);
    EXPECT_EQ(crankA_->player, &p_);
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(log_, (std::vector<std::string>{"crankA.Starting", "crankA.Start", "crankA.Update"}));
    EXPECT_EQ(M().GetCurrentInteractionType(), 31);

    M().StopCurrentInteraction();
    EXPECT_EQ(M().GetCurrentInteractionType(), 0);
    EXPECT_EQ(M().state, eInteractionStateInactive);
    EXPECT_FALSE(crankA_->starting);
    M().StopCurrentInteraction();
    EXPECT_EQ(log_.back(), "crankA.Stop");
}

TEST_F(zInteractionManagerTest, ResetForgetsTheDeviceWithoutStoppingIt) {
    M().SetCurrent(crankA_);
    M().Reset();
    EXPECT_EQ(M().currentInteraction, nullptr);
    EXPECT_EQ(M().state, eInteractionStateInactive);
    // The flag stays up because Reset on the manager only drops its pointer. Until the device is
    // reset or stopped too, it refuses every player.
    EXPECT_TRUE(crankA_->starting);
    crankA_->Reset();
    EXPECT_FALSE(crankA_->starting);
}

TEST_F(zInteractionManagerTest, ADeviceRefusesWhenDeadStartingSkippingThePlayerOrInTheCheat) {
    TestVYRNPlayer other;
    EXPECT_TRUE(crankA_->CanStart(&p_));
    crankA_->HandleEvent(nullptr, 0xA0B68ADA, nullptr); // "Interaction Disable"
    EXPECT_FALSE(crankA_->CanStart(&p_));
    crankA_->HandleEvent(nullptr, 0xE4AA5B49, nullptr); // "Interaction Enable"
    EXPECT_TRUE(crankA_->CanStart(&p_));
    // This bars one player only, and others may still start the device. The starting flag at the
    // end of the test bars everybody, including a player who had been free to start.
    crankA_->thisPlayerSkipsMe = &p_;
    EXPECT_FALSE(crankA_->CanStart(&p_));
    EXPECT_TRUE(crankA_->CanStart(&other));
    crankA_->HandleEvent(nullptr, kEventReset, nullptr);
    p_.cheatMode = true;
    EXPECT_FALSE(crankA_->CanStart(&p_));
    p_.cheatMode = false;
    crankA_->Starting();
    EXPECT_FALSE(crankA_->CanStart(&other));
}

/// A device whose start pose lies ahead of the player along +z.
class DistantDevice : public zInteractionVYRN {
public:
    void GetStartPosition(zPlayer*, xVec3& out) override { out = at; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = facing; }
    xVec3 at{};
    // The same way the player faces, so that by default there is no turn to make and only the walk
    // is measured.
    xVec3 facing{0.0f, 0.0f, 1.0f};
};

TEST_F(zInteractionManagerTest, TheWalkToTheStartPoseGoesTwentyFourUnitsASecond) {
    DistantDevice far;
    far.at = {0.0f, 0.0f, 10.0f};
    // Cleared first, so that the bit found below must have been set by the move itself.
    frame_.mode = 0;
    EXPECT_FALSE(far.MoveToInteraction(&p_, 1.0f / 60.0f));
    // 24 units a second over 1/60 s is 0.4, so a start 10 away is not reached in one frame. The
    // start 0.3 away below lies within one step: the player moves just 0.3, without overshooting,
    // and the walk is over.
    EXPECT_NEAR(frame_.dpos.z, 0.4f, 1e-5f);
    EXPECT_NE(frame_.mode & 0x2u, 0u);

    DistantDevice near;
    near.at = {0.0f, 0.0f, 0.3f};
    EXPECT_TRUE(near.MoveToInteraction(&p_, 1.0f / 60.0f));
    EXPECT_NEAR(frame_.dpos.z, 0.3f, 1e-6f);
}

TEST_F(zInteractionManagerTest, TheTurnToTheStartDirectionGoesFourPiRadiansASecond) {
    DistantDevice side;
    side.facing = {1.0f, 0.0f, 0.0f}; // a quarter turn from the player's +z
    EXPECT_FALSE(side.MoveToInteraction(&p_, 1.0f / 60.0f)) << "standing at the start, but not yet facing";
    // 12.56637 / 60 is about 0.209 radians, so a quarter turn of 1.571 takes eight frames. Only
    // the size of the turn is checked, not its sign.
    EXPECT_NEAR(std::fabs(frame_.drot.angle), 12.56637f / 60.0f, 1e-5f);
}

TEST_F(zInteractionManagerTest, AStartDirectionOfNoLengthCountsAsFacedAndAStartPointOfNoNumberIsNotWalkedTo) {
    DistantDevice none;
    // A vector of no length gives no direction to turn to. If it did not count as faced, the walk
    // would never end and the device would never start.
    none.facing = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(none.MoveToInteraction(&p_, 1.0f / 60.0f)) << "the walk ends";

    DistantDevice broken;
    broken.at = {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f};
    // Filled with ones so that the zeros below must have been written by the call. A NaN that got
    // through would fail too, since it equals nothing, and it would otherwise spread into the
    // player's position.
    frame_.dpos = {1.0f, 1.0f, 1.0f};
    broken.MoveToInteraction(&p_, 1.0f / 60.0f);
    EXPECT_EQ(frame_.dpos.x, 0.0f);
    EXPECT_EQ(frame_.dpos.y, 0.0f);
    EXPECT_EQ(frame_.dpos.z, 0.0f);
}

TEST_F(zInteractionManagerTest, ChoosingTheCurrentDeviceAgainStopsAndRestartsIt) {
    M().SetCurrent(crankA_);
    M().Move(1.0f / 60.0f);
    M().Update(1.0f / 60.0f);
    ASSERT_EQ(M().state, eInteractionStateActive);
    // Drops the calls of the first start, so that the log holds just what the second SetCurrent
    // does.
    log_.clear();
    M().SetCurrent(crankA_);
    EXPECT_EQ(log_, (std::vector<std::string>{"crankA.Stop", "crankA.Starting"}));
    EXPECT_EQ(M().state, eInteractionStateMoveTo);
    // Arrival is forgotten as well, so the player has to reach the start pose again before the
    // device starts, even when already standing there.
    EXPECT_FALSE(M().moveDone);
    EXPECT_TRUE(crankA_->starting);
}

TEST_F(zInteractionManagerTest, TheDeviceTraceShowsOffersStatesAndStops) {
    PressEverything();
    File(*crankA_);
    // The trace names the device by this id, written as sixteen hex digits, and the player by
    // playerIndex, here 1.
    crankA_->id = 0x801;
    crankA_->offerId = 29;
    p_.playerIndex = 1;
    testing::internal::CaptureStdout();
    Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Device));
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    M().Move(1.0f / 60.0f);
    M().Update(1.0f / 60.0f);
    M().StopCurrentInteraction();
    // The trace setting belongs to the shared harness and would outlast this test, so it is
    // switched off before the output is compared.
    Host::GetHarness().SetTraces(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "device 1 offer ctx=29 0x0000000000000801\n"
                                                      "device 1 eInteractionStateMoveTo 0x0000000000000801\n"
                                                      "device 1 eInteractionStateActive 0x0000000000000801\n"
                                                      "device 1 stop 0x0000000000000801\n"
                                                      "device 1 eInteractionStateInactive 0x0000000000000801\n");
}

/// A device with an icon that counts its resets.
class IconDevice : public zInteractionVYRNWithIcons {
public:
    void Reset() override {
        // The base reset does the real work. The counter shows that the "Reset" event reaches the
        // device's own override, and that the other events don't.
        zInteractionVYRNWithIcons::Reset();
        ++resets;
    }
    int resets = 0;
};

TEST_F(zInteractionManagerTest, TheBaseEventsSwitchTheDeviceAndItsIcon) {
    IconDevice d;
    d.SetupIcons();
    d.UpdateIcons(1.0f / 60.0f);
    EXPECT_TRUE(d.icon.enabled);

    d.alive = false;
    d.HandleEvent(nullptr, 0xA8B93047, nullptr); // "Reset": the device's own reset
    EXPECT_EQ(d.resets, 1);
    EXPECT_TRUE(d.alive);
    d.HandleEvent(nullptr, 0xA0B68ADA, nullptr); // "Interaction Disable"
    EXPECT_FALSE(d.CanStart(&p_));
    d.HandleEvent(nullptr, 0xE4AA5B49, nullptr); // "Interaction Enable", no reset needed
    EXPECT_TRUE(d.CanStart(&p_));
    EXPECT_EQ(d.resets, 1);

    // "Interaction Icon Off" keeps the icon hidden after the player stops.
    d.Start(&p_);
    d.HandleEvent(nullptr, 0xFEA44D64, nullptr);
    d.Stop(&p_);
    // The events and Start or Stop only change what the icon should do; UpdateIcons carries it
    // over to icon.enabled, so one must run before each check. The icon shows only when it is
    // switched on and no player is using the device.
    d.UpdateIcons(1.0f / 60.0f);
    EXPECT_FALSE(d.icon.enabled);
    // "Interaction Icon On" alone does not show it while a player uses the device.
    d.Start(&p_);
    d.HandleEvent(nullptr, 0x13881812, nullptr);
    d.UpdateIcons(1.0f / 60.0f);
    EXPECT_FALSE(d.icon.enabled);
    d.Stop(&p_);
    d.UpdateIcons(1.0f / 60.0f);
    EXPECT_TRUE(d.icon.enabled);
    EXPECT_EQ(d.resets, 1) << "the icon events touch nothing else";
    EXPECT_TRUE(d.alive);
}

TEST(zInWorldIconTest, KillFadesAShowingIconAndEndsAnOffOne) {
    zInWorldIcon icon;
    // A new icon isn't showing, so there is nothing to fade and it goes straight to dead. One that
    // is on passes through dying first.
    icon.Kill();
    EXPECT_EQ(icon.state, eFadeState_Dead);
    icon.Reset();
    EXPECT_EQ(icon.state, eFadeState_Off);
    icon.state = eFadeState_On;
    icon.Kill();
    EXPECT_EQ(icon.state, eFadeState_Dying);
}

/// A device that notes, at each of its time steps, whether a player was on the way to it.
class SteppingDevice : public RecordingDevice {
public:
    using RecordingDevice::RecordingDevice;
    // Notes the flag as it stands when the step runs, so the list shows whether the choice came
    // before or after that step.
    void TimeStep(float) override { steps.push_back(starting); }
    std::vector<bool> steps;
};

TEST_F(zInteractionManagerTest, ADeviceChosenInAFrameFirstStepsChosenInTheNext) {
    PressEverything();
    SteppingDevice* stepping = Device<SteppingDevice>(0x6204, "Crank", "stepper");
    ASSERT_NE(stepping, nullptr);
    SteppingDevice& d = *stepping;
    d.offerId = 29;
    File(d);
    // Filing makes the device known to the scene for polling, but only objects on the update list
    // are stepped by zSceneUpdate.
    globals.sceneCur->update_list.PushBack(&d.ogUpdateNode);
    const eGameMode mode = gGameMode;
    gGameMode = eGameMode_Game;
    // A frame as the game runs it: the scene's objects step, then the players.
    auto frame = [&] {
        // The order is the point of the test: in the first frame the device steps before the
        // players' update chooses it and so notes false, and only the second frame's step sees it
        // chosen.
        zSceneUpdate(1.0f / 60.0f);
        p_.actionManager.BeginUpdate(1.0f / 60.0f);
    };
    frame();
    EXPECT_EQ(M().currentInteraction, &d);
    EXPECT_EQ(d.steps, (std::vector<bool>{false}));
    frame();
    EXPECT_EQ(d.steps, (std::vector<bool>{false, true}));
    // The game mode is a global and must be put back for the tests that follow.
    gGameMode = mode;
    Util::NodeListBase::Unlink(&d.ogUpdateNode);
    zSceneRemoveObject(globals.sceneCur, &d);
    // The device has already left the scene, so it is dropped from filed_ to keep TearDown from
    // removing it again. It stays in made_, from which TearDown gives it back.
    filed_.pop_back();
}

} // namespace
