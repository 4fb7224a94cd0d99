// The per-player interaction manager and the device base: which devices are polled for which
// characters, which offer becomes current, the walk to the start pose, start, update and stop.
#include "Engine/Game/zInteractionManager.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zInteractionVYRN.h"
#include "Engine/Game/zScene.h"
#include "zVYRNPlayerTestSupport.h"

#include <string>
#include <vector>

namespace {

constexpr uint32_t kCrankType = 0x89, kStepUpType = 0x83;

/// A device that records its calls and, when asked, offers one activity of its id.
class RecordingDevice : public zInteractionVYRN {
public:
    RecordingDevice(std::vector<std::string>& log, std::string name, uint32_t assetType) : log_(log), name_(std::move(name)) { baseType = assetType; }
    void ContextCheckForNavigation(zPlayer* p) override { Offer(p, eContextKind_Navigation, "nav"); }
    void ContextCheckForActivity(zPlayer* p) override { Offer(p, eContextKind_Activity, "act"); }
    void ContextCheckForPresence(zPlayer*) override { log_.push_back(name_ + ".presence"); }
    void Starting() override {
        zInteractionVYRN::Starting();
        log_.push_back(name_ + ".Starting");
    }
    void Start(zPlayer* p) override {
        zInteractionVYRN::Start(p);
        log_.push_back(name_ + ".Start");
    }
    void Stop(zPlayer* p) override {
        zInteractionVYRN::Stop(p);
        log_.push_back(name_ + ".Stop");
    }
    void Update(float) override { log_.push_back(name_ + ".Update"); }
    int GetType() override { return 31; }

    uint8_t offerId = 0; ///< 0: no offer
    eContextActionKind offerKind = eContextKind_Activity;

private:
    void Offer(zPlayer* p, eContextActionKind kind, const char* what) {
        log_.push_back(name_ + "." + what);
        if (!offerId || kind != offerKind || !CanStart(p)) return;
        zVyrnContextActionManager& chooser = p->actionManager.contextManager;
        zVyrnContextAction* slot = kind == eContextKind_Activity ? chooser.GetFreeActivity(p, offerId) : chooser.GetFreeNavigation(p, offerId);
        if (slot) {
            slot->uniqueActionId = offerId;
            slot->vyrnInteraction = this;
        }
    }
    std::vector<std::string>& log_;
    std::string name_;
};

class zInteractionManagerTest : public VYRNPlayerTest {
protected:
    void SetUp() override {
        VYRNPlayerTest::SetUp();
        zSceneOpen(0x54455354);
        p_.actionManager.Init(0x40);
        p_.actionManager.owner = &p_; // no actions are added, so name the owner
        for (uint32_t i = 0; i < p_.actionManager.enableFlagsCount; ++i) p_.actionManager.enableFlags[i] = 0xFFFFFFFF;
        p_.actionManager.contextManager.SceneSetup();
        p_.actionManager.contextManager.SceneReset();
        p_.eName = PLAYER_OSRIC;
    }
    void TearDown() override {
        for (RecordingDevice* d : filed_) zSceneRemoveObject(globals.sceneCur, d);
        p_.actionManager.contextManager.SceneExit();
        zSceneExit(0);
        VYRNPlayerTest::TearDown();
    }
    zInteractionManager& M() { return p_.interactionManager; }
    void File(RecordingDevice& d) {
        zSceneAddObject(globals.sceneCur, &d);
        filed_.push_back(&d);
    }
    /// The player holds the buttons that let navigation and activity offers through.
    void PressEverything() { human_.buttons = -1; }

    std::vector<std::string> log_;
    std::vector<RecordingDevice*> filed_;
    RecordingDevice crankA_{log_, "crankA", kCrankType}, crankB_{log_, "crankB", kCrankType}, stepUp_{log_, "step", kStepUpType};
};

TEST(zInteractionInfoTest, RowsNameTheirAssetTypeCharactersAndAction) {
    struct Row {
        int row;
        InteractionInfo info;
    };
    const Row rows[] = {
        {1, {0x75, 1, 0x09, 0x78}},  {3, {0x78, 1, 0x2f, 0xf0}},   {5, {0x89, 7, 0x23, 0x8b0}}, {13, {0x80, 4, 0x28, 0x240}},
        {15, {0x95, 7, 0x1e, 0x80}}, {21, {0x9b, 15, 0x20, 0x88}}, {28, {0x99, 2, 0x34, 0xb8}},
    };
    for (const Row& r : rows) {
        const InteractionInfo& got = gInteractionInfo[r.row];
        EXPECT_EQ(got.interactionBaseType, r.info.interactionBaseType) << r.row;
        EXPECT_EQ(got.applicablePlayers, r.info.applicablePlayers) << r.row;
        EXPECT_EQ(got.playerActionID, r.info.playerActionID) << r.row;
        EXPECT_EQ(got.size, r.info.size) << r.row;
    }
    for (int r = 29; r < kInteractionInfoCount; ++r) EXPECT_EQ(gInteractionInfo[r].applicablePlayers, 0u) << r;
}

TEST_F(zInteractionManagerTest, PollsOnlyRowsThatAdmitTheCharacterWithTheirActionEnabled) {
    File(crankA_);
    File(stepUp_);
    M().ContextCollect();
    EXPECT_EQ(log_, (std::vector<std::string>{"crankA.nav", "crankA.act", "crankA.presence", "step.nav", "step.act", "step.presence"}));

    // The bird is in neither row; the old man's crank action switched off silences the crank row.
    log_.clear();
    p_.eName = PLAYER_QUIB;
    M().ContextCollect();
    EXPECT_TRUE(log_.empty());
    p_.eName = PLAYER_OSRIC;
    p_.actionManager.enableFlags[0x23 / 32] &= ~(1u << (0x23 % 32));
    M().ContextCollect();
    EXPECT_EQ(log_, (std::vector<std::string>{"step.nav", "step.act", "step.presence"}));
}

TEST_F(zInteractionManagerTest, TheHighestOfferBecomesCurrentAndAnEqualOneLosesToTheFirstPolled) {
    PressEverything();
    File(crankA_);
    File(crankB_);
    crankA_.offerId = 5;
    crankB_.offerId = 29;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, &crankB_);
    EXPECT_EQ(M().state, eInteractionStateMoveTo);

    M().StopCurrentInteraction();
    crankA_.offerId = crankB_.offerId = 29;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, &crankA_);
}

TEST_F(zInteractionManagerTest, APickedNavigationIsStoppedWhenAnActivityIsPickedInTheSameFrame) {
    PressEverything();
    File(crankA_);
    File(crankB_);
    crankA_.offerId = 3;
    crankA_.offerKind = eContextKind_Navigation;
    crankB_.offerId = 9;
    p_.actionManager.BeginUpdate(1.0f / 60.0f);
    EXPECT_EQ(M().currentInteraction, &crankB_);
    const std::vector<std::string> calls(log_.begin() + 6, log_.end());
    EXPECT_EQ(calls, (std::vector<std::string>{"crankA.Starting", "crankA.Stop", "crankB.Starting"}));
}

TEST_F(zInteractionManagerTest, TheDeviceStartsOnlyOnceThePlayerHasArrivedThenUpdatesUntilStopped) {
    // The default start pose is where the player stands: arrival at the first move.
    M().SetCurrent(&crankA_);
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(M().state, eInteractionStateMoveTo);
    M().Move(1.0f / 60.0f);
    EXPECT_TRUE(M().moveDone);
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(M().state, eInteractionStateActive);
    EXPECT_EQ(crankA_.player, &p_);
    M().Update(1.0f / 60.0f);
    EXPECT_EQ(log_, (std::vector<std::string>{"crankA.Starting", "crankA.Start", "crankA.Update"}));
    EXPECT_EQ(M().GetCurrentInteractionType(), 31);

    M().StopCurrentInteraction();
    EXPECT_EQ(M().GetCurrentInteractionType(), 0);
    EXPECT_EQ(M().state, eInteractionStateInactive);
    EXPECT_FALSE(crankA_.starting);
    M().StopCurrentInteraction();
    EXPECT_EQ(log_.back(), "crankA.Stop");
}

TEST_F(zInteractionManagerTest, ResetForgetsTheDeviceWithoutStoppingIt) {
    M().SetCurrent(&crankA_);
    M().Reset();
    EXPECT_EQ(M().currentInteraction, nullptr);
    EXPECT_EQ(M().state, eInteractionStateInactive);
    EXPECT_TRUE(crankA_.starting);
    crankA_.Reset();
    EXPECT_FALSE(crankA_.starting);
}

TEST_F(zInteractionManagerTest, ADeviceRefusesWhenDeadStartingSkippingThePlayerOrInTheCheat) {
    TestVYRNPlayer other;
    EXPECT_TRUE(crankA_.CanStart(&p_));
    crankA_.HandleEvent(nullptr, 0xA0B68ADA, nullptr); // "Interaction Disable"
    EXPECT_FALSE(crankA_.CanStart(&p_));
    crankA_.HandleEvent(nullptr, 0xE4AA5B49, nullptr); // "Interaction Enable"
    EXPECT_TRUE(crankA_.CanStart(&p_));
    crankA_.thisPlayerSkipsMe = &p_;
    EXPECT_FALSE(crankA_.CanStart(&p_));
    EXPECT_TRUE(crankA_.CanStart(&other));
    crankA_.HandleEvent(nullptr, kEventReset, nullptr);
    p_.cheatMode = true;
    EXPECT_FALSE(crankA_.CanStart(&p_));
    p_.cheatMode = false;
    crankA_.Starting();
    EXPECT_FALSE(crankA_.CanStart(&other));
}

/// A device whose start pose lies ahead of the player along +z.
class DistantDevice : public zInteractionVYRN {
public:
    void GetStartPosition(zPlayer*, xVec3& out) override { out = at; }
    void GetStartDirection(zPlayer*, xVec3& out) override { out = {0.0f, 0.0f, 1.0f}; }
    xVec3 at{};
};

TEST_F(zInteractionManagerTest, TheWalkToTheStartPoseGoesTwentyFourUnitsASecond) {
    DistantDevice far;
    far.at = {0.0f, 0.0f, 10.0f};
    frame_.mode = 0;
    EXPECT_FALSE(far.MoveToInteraction(&p_, 1.0f / 60.0f));
    EXPECT_NEAR(frame_.dpos.z, 0.4f, 1e-5f);
    EXPECT_NE(frame_.mode & 0x2u, 0u);

    DistantDevice near;
    near.at = {0.0f, 0.0f, 0.3f};
    EXPECT_TRUE(near.MoveToInteraction(&p_, 1.0f / 60.0f));
    EXPECT_NEAR(frame_.dpos.z, 0.3f, 1e-6f);
}

} // namespace
