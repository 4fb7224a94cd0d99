// Pry points and rope cuts made from their records through the loading road: whom and where they
// are offered, the old man's start pose from the direction marker, the pry's success and the events
// that switch both devices, a box of no size and a missing marker.
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPry.h"
#include "Engine/Game/zRopeCut.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "Platform/Host/Harness.h"
#include "SceneObjectTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kPryPoint = 0x9100, kRopeCutPoint = 0x9101, kPryMarker = 0x9102, kPryScript = 0x9103, kFlatPry = 0x9104, kLostPry = 0x9105,
                   kDeadCut = 0x9106;

// The box of both devices: 2 wide, high and deep, its centre at (0, 1, 10), as the record's three
// rows of the world coordinates' factors and offset.
const char* kPryBoxRows = "f32 2 0 0 0  0 2 0 1  0 0 2 10";

// A pry point: no icon offset, the box, its marker and script, no package, alive, one-shot or not.
TestRecord PryRecord(uint64_t id, uint64_t marker, bool oneShot, const char* rows = kPryBoxRows) {
    // Each row gives one world coordinate as three factors and an offset. The box runs from -0.5
    // to 0.5 in its own units, so the row 0 2 0 1 spans y from 2 * -0.5 + 1 = 0 to 2 * 0.5 + 1 =
    // 2.
    return {id,
            "Pry",
            1,
            std::string("f32 0 0 0\n  pad 4\n  ") + rows + "\n  u64 " + std::to_string(marker) + " " + std::to_string(kPryScript) +
                " 0\n  u8 1 " + (oneShot ? "1" : "0") + "\n  pad 2",
            "pad 12",
            {},
            ""};
}

// A rope cut over the same box, its rope at (3, 5, 10), alive or not.
TestRecord RopeCutRecord(uint64_t id, bool alive) {
    // The fields follow each other in another order than the pry's: the rope's position comes
    // after the box, there is no marker, and the alive byte stands alone.
    return {id,
            "RopeCut",
            1,
            std::string("f32 0 0 0\n  pad 4\n  ") + kPryBoxRows + "\n  f32 3 5 10\n  pad 4\n  u64 " + std::to_string(kPryScript) + " 0\n  u8 " +
                (alive ? "1" : "0") + "\n  pad 3",
            "pad 4",
            {},
            ""};
}

// The base class depends on Character, so members inherited from the rig are found here only
// through this->. The tests below use the finished types and name them directly.
template <typename Character>
class PryDeviceTest : public PlayerRigTest<Character, SceneObjectTest> {
protected:
    using Rig = PlayerRigTest<Character, SceneObjectTest>;
    void SetUp() override {
        Rig::SetUp();
        // Offered looks actions up by number, so the list must have an entry for each id below
        // 0x45; placeholders that carry nothing but their id fill it, and placeholders_ owns them
        // while the manager points at them.
        zPlayerActionManager& m = this->p_.actionManager;
        m.Init(0x45);
        FillWithIdOnlyActions(m, &this->p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
    }
    void TearDown() override {
        // The context manager lives inside the player, so it leaves the scene before the rig is
        // taken down.
        this->p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
    }
    bool Load() {
        // The marker stands at (0, 0, 13) and is turned by pi, so it faces -z.
        return this->LoadRecords({{kPryMarker, "Direction", 1, "f32 0 0 13 3.1415927 0 0", "", {}, ""},
                                  {kPryScript, "Counter", 1, "s16 0\n  pad 2", "pad 4", {}, ""},
                                  PryRecord(kPryPoint, kPryMarker, false),
                                  PryRecord(kFlatPry, kPryMarker, false, "f32 2 0 0 0  0 0 0 1  0 0 2 10"),
                                  PryRecord(kLostPry, 0x9999, true),
                                  RopeCutRecord(kRopeCutPoint, true),
                                  RopeCutRecord(kDeadCut, false)});
    }
    /// The player doing the action, standing there, pressing the activity button or not; the
    /// device's activity check in a fresh collection; the offer chosen, or null.
    zInteractionVYRN* Offered(zInteractionVYRN* device, uint32_t action, const xVec3& at, bool pressed = true) {
        zPlayerActionManager& m = this->p_.actionManager;
        m.currentAction = m.actionList[action];
        this->frame_.mat.pos = at;
        this->human_.ClearButtons();
        this->human_.ClearButtons();
        if (pressed) this->human_.SetButtons(zPlayerInputNS::GAMEACTION_ACTIVITY, true);
        // The device only puts in its offer during the check; the manager settles on one at
        // CollectionEnd, so the answer is read after that.
        m.contextManager.CollectionBegin();
        device->ContextCheckForActivity(&this->p_);
        m.contextManager.CollectionEnd(&this->p_);
        return m.contextManager.IsInteractionActivity();
    }
    /// The events trace of what the call delivers.
    template <typename F>
    std::string EventsOf(F&& call) {
        testing::internal::CaptureStdout();
        // A line of the helper's own, so that the capture is never empty.
        std::fputs("events\n", stdout);
        Host::GetHarness().SetTraces(static_cast<uint32_t>(Host::Trace::Events));
        call();
        Host::GetHarness().SetTraces(0);
        return testing::internal::GetCapturedStdout();
    }

    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

using zPryTest = PryDeviceTest<zOsricPlayer>;
using zRopeCutTest = PryDeviceTest<zJoryPlayer>;

TEST_F(zPryTest, TheOldManIsOfferedThePryOnlyIdleWalkingRunningOrLandingInsideTheBoxOrOnItsSurface) {
    ASSERT_TRUE(Load());
    this->p_.eName = PLAYER_OSRIC;
    auto* pry = Find<zPry>(kPryPoint);
    ASSERT_NE(pry, nullptr);
    pry->Setup();
    struct Case {
        uint32_t action;
        xVec3 at;
        bool offered;
    };
    // The ids 0x05, 0x06 and 0x01 are tried at the box's centre, where 0x00 succeeds, so only the
    // action can be the cause of their refusal. The box reaches from -1 to 1 in x, 0 to 2 in y and
    // 9 to 11 in z, its faces included.
    const Case cases[] = {
        {0x00, {0.0f, 1.0f, 10.0f}, true},  {0x02, {0.5f, 0.0f, 9.5f}, true},   {0x03, {-0.9f, 1.9f, 10.9f}, true},
        {0x07, {0.0f, 1.0f, 10.0f}, true},  {0x05, {0.0f, 1.0f, 10.0f}, false}, {0x06, {0.0f, 1.0f, 10.0f}, false},
        {0x01, {0.0f, 1.0f, 10.0f}, false},
        // On each face of the box, and just outside it.
        {0x00, {1.0f, 1.0f, 10.0f}, true},  {0x00, {0.0f, 0.0f, 10.0f}, true},  {0x00, {0.0f, 1.0f, 11.0f}, true},
        {0x00, {1.001f, 1.0f, 10.0f}, false}, {0x00, {0.0f, -0.001f, 10.0f}, false}, {0x00, {0.0f, 1.0f, 8.999f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " at " << c.at.x << " " << c.at.y << " " << c.at.z);
        // Emptied for each case, so that a point left by the previous offer cannot pass for a new
        // one.
        p_.pryPoint = nullptr;
        EXPECT_EQ(Offered(pry, c.action, c.at), c.offered ? pry : nullptr);
        EXPECT_EQ(p_.pryPoint, c.offered ? pry : nullptr);
        // The icon gives way to the prompt while the pry is offered and must come back at the next
        // check that refuses.
        EXPECT_EQ(pry->iconEnabled, !c.offered);
    }
    // Without the press: the prompt shows and the icon hides, but there is no offer.
    EXPECT_EQ(Offered(pry, 0x00, {0.0f, 1.0f, 10.0f}, false), nullptr);
    EXPECT_FALSE(pry->iconEnabled);
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, Zozu::eContextActionID_Pry);
}

TEST_F(zPryTest, TheOldManStandsAtTheMarkerFacingItsWayAndTheClipsAreHisAlone) {
    ASSERT_TRUE(Load());
    Find<zDirection>(kPryMarker)->Setup();
    auto* pry = Find<zPry>(kPryPoint);
    pry->Setup();
    xVec3 pos, dir;
    pry->GetStartPosition(&p_, pos);
    pry->GetStartDirection(&p_, dir);
    EXPECT_EQ(pos.z, 13.0f);
    // A turn of pi takes +z to (sin pi, 0, cos pi) = (0, 0, -1); the float pi is not exact, hence
    // the tolerance.
    EXPECT_NEAR(dir.x, 0.0f, 1e-6f);
    EXPECT_NEAR(dir.z, -1.0f, 1e-6f);
    EXPECT_EQ(pry->GetType(), 27);
    EXPECT_EQ(pry->GetContextID(), 26);
    EXPECT_EQ(pry->GetAnimPackage(PLAYER_JORY), nullptr);
}

TEST_F(zPryTest, SuccessRunsTheScriptOnceAndSignalsThePointWhichRefusesUntilResetOrSwitchedOn) {
    ASSERT_TRUE(Load());
    p_.eName = PLAYER_OSRIC;
    auto* pry = Find<zPry>(kPryPoint);
    pry->Setup();
    ASSERT_EQ(Offered(pry, 0x00, {0.0f, 1.0f, 10.0f}), pry);
    const std::string said = EventsOf([pry] { pry->PrySuccess(); });
    // The trace names the sender, then the receiver: here the pry 0x9100 runs its script 0x9103,
    // and further down it notifies itself.
    const std::string run = "event 0x0000000000009100 0x0000000000009103 Run forced";
    ASSERT_NE(said.find(run), std::string::npos) << said;
    // The search goes on behind the first hit, so a second run to any receiver fails the test.
    EXPECT_EQ(said.find(" Run", said.find(run) + run.size()), std::string::npos) << "once: " << said;
    EXPECT_NE(said.find("event 0x0000000000009100 0x0000000000009100 PryNotify forced"), std::string::npos) << said;
    EXPECT_FALSE(pry->Alive);
    EXPECT_EQ(pry->icon.state, eFadeState_Dead) << "an icon not showing ends at once";
    EXPECT_EQ(Offered(pry, 0x00, {0.0f, 1.0f, 10.0f}), nullptr);
    struct Case {
        uint32_t event;
        bool offered;
    };
    // "Reset" and pry-on bring it back; pry-off switches it off again.
    const Case cases[] = {{0xA8B93047, true}, {0x19C82A77, false}, {0x1B837570, true}};
    // The order counts, since each event must undo what came before it: the success left the point
    // refusing, the reset opens it, pry-off closes it and pry-on opens it once more.
    for (const Case& c : cases) {
        pry->eventFunc(nullptr, pry, c.event, nullptr);
        // No Start follows the offers in this test, so the mark is taken back by hand before the
        // next check.
        pry->starting = false;
        EXPECT_EQ(Offered(pry, 0x00, {0.0f, 1.0f, 10.0f}), c.offered ? pry : nullptr) << std::hex << c.event;
    }
    EXPECT_EQ(pry->icon.state, eFadeState_Off) << "the reset brought the icon back";
}

TEST_F(zPryTest, ItsIconHangsOverTheBoxAndStartsOff) {
    ASSERT_TRUE(Load());
    auto* pry = Find<zPry>(kPryPoint);
    pry->Setup();
    // 2.5 above the box's centre (0, 1, 10), the record's offset being none.
    EXPECT_EQ(pry->icon.pos.x, 0.0f);
    EXPECT_FLOAT_EQ(pry->icon.pos.y, 3.5f);
    EXPECT_EQ(pry->icon.pos.z, 10.0f);
    EXPECT_FLOAT_EQ(pry->icon.iconScale, 1.5f);
    // Kept as squares: the radii are 10 and 2.
    EXPECT_FLOAT_EQ(pry->icon.outerRadius2, 100.0f);
    EXPECT_FLOAT_EQ(pry->icon.innerRadius2, 4.0f);
    EXPECT_EQ(pry->icon.state, eFadeState_Off);
    EXPECT_TRUE(pry->iconEnabled && pry->iconEventEnabled);
}

TEST_F(zPryTest, WhileHeIsPryingTheShakePromptShowsOnlyInStatesThatAskForIt) {
    ASSERT_TRUE(Load());
    p_.eName = PLAYER_OSRIC;
    auto* pry = Find<zPry>(kPryPoint);
    pry->Setup();
    pry->Starting();
    pry->Start(&p_);
    // The 0x4000 bit in the state's flags is what calls for the prompt. lastHudAction is wiped in
    // both rounds, so the second cannot pass on what an earlier check left there, and neither
    // round brings an offer because the pry is already in use.
    for (uint32_t flags : {0u, 0x4000u}) {
        state_.UserFlags = flags;
        p_.actionManager.contextManager.lastHudAction = Zozu::eContextActionID_None;
        EXPECT_EQ(Offered(pry, 0x00, {0.0f, 1.0f, 10.0f}), nullptr);
        EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, flags ? Zozu::eContextActionID_WiiShake : Zozu::eContextActionID_None);
    }
    EXPECT_FALSE(pry->iconEnabled) << "in use, the icon stays hidden";
    pry->Stop(&p_);
    EXPECT_TRUE(pry->iconEnabled);
    // Stop has just enabled the icon, so this shows that the event's switch wins over that: the
    // icon is off after the next step.
    pry->eventFunc(nullptr, pry, 0xFEA44D64, nullptr); // "Interaction Icon Off"
    pry->TimeStep(1.0f / 60.0f);
    EXPECT_FALSE(pry->icon.enabled);
}

TEST_F(zPryTest, ABoxWithAnEdgeOfNoLengthAndAMissingMarkerAreReportedAndHarmless) {
    ASSERT_TRUE(Load());
    p_.eName = PLAYER_OSRIC;
    auto* flat = Find<zPry>(kFlatPry);
    ClearCaptured();
    // The second row of this record is all zero but for its offset, so the box has no height and
    // world points cannot be turned into box coordinates.
    flat->Setup();
    EXPECT_NE(Captured().find("pry point 0x0000000000009104: its box has an edge of no length"), std::string::npos) << Captured();
    EXPECT_FALSE(flat->boxUsable);
    EXPECT_EQ(Offered(flat, 0x00, {0.0f, 1.0f, 10.0f}), nullptr);

    auto* lost = Find<zPry>(kLostPry);
    ClearCaptured();
    lost->Setup();
    // Set up twice on purpose: the second pass finds the marker missing too but must stay silent.
    lost->Setup();
    const std::string said = Captured();
    const std::string report = "pry point 0x0000000000009105: its direction marker 0x0000000000009999 is missing";
    ASSERT_NE(said.find(report), std::string::npos) << said;
    EXPECT_EQ(said.find(report, said.find(report) + 1), std::string::npos) << "reported once";
    xVec3 pos, dir;
    lost->GetStartPosition(&p_, pos);
    lost->GetStartDirection(&p_, dir);
    EXPECT_EQ(pos.length2(), 0.0f);
    EXPECT_EQ(dir.length2(), 0.0f);
    // No facing to reach: standing at the origin he has arrived.
    frame_.mat.pos = {0.0f, 0.0f, 0.0f};
    EXPECT_TRUE(lost->MoveToInteraction(&p_, 1.0f / 60.0f));
}

TEST_F(zRopeCutTest, TheBoyIsOfferedTheCutInsideTheBoxWhateverHeIsDoingEvenJumping) {
    ASSERT_TRUE(Load());
    p_.eName = PLAYER_JORY;
    auto* cut = Find<zRopeCut>(kRopeCutPoint);
    ASSERT_NE(cut, nullptr);
    cut->Setup();
    EXPECT_EQ(cut->GetType(), 28);
    EXPECT_EQ(cut->GetContextID(), 28);
    struct Case {
        uint32_t action;
        xVec3 at;
        bool offered;
    };
    // The ids 0x05 and 0x06, which the pry turns down, are accepted here, so place alone decides.
    const Case cases[] = {{0x05, {0.0f, 1.0f, 10.0f}, true}, {0x06, {0.0f, 1.9f, 10.0f}, true}, {0x00, {1.0f, 1.0f, 10.0f}, true},
                          {0x05, {1.001f, 1.0f, 10.0f}, false}, {0x05, {0.0f, 2.001f, 10.0f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.action << " at " << c.at.x << " " << c.at.y);
        p_.ropeCutPoint = nullptr;
        EXPECT_EQ(Offered(cut, c.action, c.at), c.offered ? cut : nullptr);
        EXPECT_EQ(p_.ropeCutPoint, c.offered ? cut : nullptr);
    }
    // The rope-cut-off and -on events switch it.
    cut->eventFunc(nullptr, cut, 0xA33E981C, nullptr);
    EXPECT_EQ(Offered(cut, 0x00, {0.0f, 1.0f, 10.0f}), nullptr);
    cut->eventFunc(nullptr, cut, 0x2AF356E5, nullptr);
    EXPECT_EQ(Offered(cut, 0x00, {0.0f, 1.0f, 10.0f}), cut);
}

TEST_F(zRopeCutTest, HeCutsWhereHeStandsFacingTheRopeAndRightUnderItFacesNoWay) {
    ASSERT_TRUE(Load());
    auto* cut = Find<zRopeCut>(kRopeCutPoint);
    cut->Setup();
    struct Case {
        xVec3 at;
        xVec3 dir;
    };
    // The way to the rope at (3, 5, 10) is flattened before it is scaled to length 1. From (0, 1,
    // 10) the difference (3, 4, 0) becomes (3, 0, 0) and then (1, 0, 0); from (3, 0, 6) it becomes
    // (0, 0, 4) and then (0, 0, 1). Right under the rope nothing is left to scale, and the answer
    // is the zero vector.
    const Case cases[] = {{{0.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 0.0f}},
                          {{3.0f, 0.0f, 6.0f}, {0.0f, 0.0f, 1.0f}},
                          {{3.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 0.0f}}};
    for (const Case& c : cases) {
        frame_.mat.pos = c.at;
        xVec3 pos, dir;
        cut->GetStartPosition(&p_, pos);
        cut->GetStartDirection(&p_, dir);
        EXPECT_EQ(pos.x, c.at.x);
        EXPECT_EQ(pos.z, c.at.z);
        EXPECT_NEAR(dir.x, c.dir.x, 1e-6f);
        EXPECT_EQ(dir.y, 0.0f);
        EXPECT_NEAR(dir.z, c.dir.z, 1e-6f);
    }
}

TEST_F(zRopeCutTest, ARecordNotAliveComesToLifeOnlyByItsEventsAndTheResetPutsItBack) {
    ASSERT_TRUE(Load());
    auto* cut = Find<zRopeCut>(kDeadCut);
    cut->Setup();
    EXPECT_FALSE(cut->alive);
    struct Case {
        uint32_t event;
        bool alive;
    };
    // "Reset", the rope-cut-on event, "Reset", "Interaction Enable", the rope-cut-off event.
    const Case cases[] = {{0xA8B93047, false}, {0x2AF356E5, true}, {0xA8B93047, false}, {0xE4AA5B49, true}, {0xA33E981C, false}};
    // The record's alive byte is 0 and a reset goes back to it, so the second reset has to switch
    // off what the rope-cut-on event switched on, where the first changes nothing.
    for (const Case& c : cases) {
        cut->eventFunc(nullptr, cut, c.event, nullptr);
        EXPECT_EQ(cut->alive, c.alive) << std::hex << c.event;
    }
}

} // namespace
