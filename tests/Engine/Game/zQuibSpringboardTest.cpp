// The bird springboard made from its record through the loading road: whom its presence check offers
// the springboard and links, who bounces off the bent bird and how big (quibReady 0, 1, 2, 5 and 7,
// one big bounce per Setup), the events it sends and hears, its box and the boy's icon.
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zQuibPlayer.h"
#include "Engine/Game/zQuibSpringboard.h"
#include "Engine/Game/zVYRNContextAction.h"
#include "tests/Engine/Game/MadeOfHandleSupport.h"
#include "tests/Engine/Core/x/LogicTestSupport.h"
#include "zCommonPlayerTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kBoard = 0x9200, kDeadBoard = 0x9201, kHiddenBoard = 0x9202;

// The box: 2 wide, high and deep, its centre at (0, 1, 10), as the record's three rows of the world
// coordinates' factors and offset; the icon offset (0.5, 0.25, 0); bounces of 5 and, big, 7.
TestRecord BoardRecord(uint64_t id, bool alive, int flags = 1) {
    // Two switches vary between the boards: `flags` goes into the record's header and `alive` into
    // the single byte after the two bounce heights, so a board can be dead or hidden independently
    // of the other.
    return {id,
            "QuibSpringboard",
            flags,
            std::string("f32 0.5 0.25 0\n  pad 4\n  f32 2 0 0 0  0 2 0 1  0 0 2 10\n  u64 0 0\n  f32 0\n  u8 0 0\n  pad 2\n  f32 5 7\n  u8 ") +
                (alive ? "1" : "0") + "\n  pad 7\n  u64 0 0 0 0",
            "",
            {},
            ""};
}

// Fixture for either character on top of the record-loading test base. The action list is filled
// with placeholders that carry only an id, so a test can put the player in an action below 0x45
// without running real action code.
template <typename Character>
class QuibSpringboardTest : public PlayerRigTest<Character, LogicTest> {
protected:
    using Rig = PlayerRigTest<Character, LogicTest>;
    void SetUp() override {
        Rig::SetUp();
        zPlayerActionManager& m = this->p_.actionManager;
        m.Init(0x45);
        FillWithIdOnlyActions(m, &this->p_, 0x45, placeholders_);
        m.contextManager.SceneSetup();
    }
    void TearDown() override {
        this->p_.actionManager.contextManager.SceneExit();
        Rig::TearDown();
    }
    // Loads the three boards, runs Setup on each and returns the live, offered one; tests fetch
    // the other two by id. Null means the records did not load, which is why the callers assert on
    // it first.
    zQuibSpringboard* Load() {
        if (!this->LoadRecords({BoardRecord(kBoard, true), BoardRecord(kDeadBoard, false), BoardRecord(kHiddenBoard, true, 0)})) return nullptr;
        for (uint64_t id : {kBoard, kDeadBoard, kHiddenBoard}) this->template Find<zQuibSpringboard>(id)->Setup();
        return this->template Find<zQuibSpringboard>(kBoard);
    }
    void Act(uint32_t action) { this->p_.actionManager.currentAction = this->p_.actionManager.actionList[action]; }

    std::vector<std::unique_ptr<IdOnlyAction>> placeholders_;
};

using zQuibSpringboardPresenceTest = QuibSpringboardTest<zQuibPlayer>;
using zQuibSpringboardBounceTest = QuibSpringboardTest<zJoryPlayer>;

// The bird in the one state that earns an offer: named Quib, sent by the companion AI, standing on
// something, unlinked and in the player list. The tests then take these conditions away.
class zQuibSpringboardBirdTest : public zQuibSpringboardPresenceTest {
protected:
    void SetUp() override {
        zQuibSpringboardPresenceTest::SetUp();
        p_.eName = PLAYER_QUIB;
        p_.aiStartSpringboard = true;
        // Only the address counts: the int stands for some floor entity, and the presence check
        // asks merely that there is one.
        p_.floor_object = {FLOOR_XENT, &ground_};
        globals.players.playerArray[globals.players.numPlayers++] = &p_;
    }
    void TearDown() override {
        p_.sbLink = nullptr;
        p_.floor_object = {};
        zQuibSpringboardPresenceTest::TearDown();
    }
    /// The bird standing at `at` and the device's presence check in a fresh collection; the offer chosen, or null.
    zInteractionVYRN* Offered(zQuibSpringboard* device, const xVec3& at) {
        frame_.mat.pos = at;
        zVyrnContextActionManager& context = p_.actionManager.contextManager;
        // The check puts up a candidate and CollectionEnd settles the choice, so the result is
        // read only after it. A new collection per call keeps an earlier offer from being read
        // again.
        context.CollectionBegin();
        device->ContextCheckForPresence(&p_);
        context.CollectionEnd(&p_);
        return context.IsInteractionPresence();
    }
    int ground_ = 0;
};

TEST_F(zQuibSpringboardBirdTest, TheBirdSentByHisCompanionAIGetsTheSpringboardInsideTheBoxOrOnItsSurface) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    struct Case {
        xVec3 at;
        bool offered;
    };
    // The record's 2 is the full width, so the box runs from x -1 to 1, y 0 to 2 and z 9 to 11.
    // Points right on a face count as inside; 0.001 beyond it they do not.
    const Case cases[] = {
        {{0.0f, 1.0f, 10.0f}, true},   {{-0.9f, 1.9f, 10.9f}, true},   {{1.0f, 1.0f, 10.0f}, true},  {{0.0f, 0.0f, 10.0f}, true},
        {{0.0f, 1.0f, 11.0f}, true},   {{1.001f, 1.0f, 10.0f}, false}, {{0.0f, -0.001f, 10.0f}, false}, {{0.0f, 1.0f, 8.999f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y << " " << c.at.z);
        // A bird that is still linked gets no offer, so both ends of the link are cut before each
        // case.
        p_.sbLink = nullptr;
        board->quib = nullptr;
        EXPECT_EQ(Offered(board, c.at), c.offered ? board : nullptr);
        EXPECT_EQ(p_.sbLink, c.offered ? board : nullptr);
        EXPECT_EQ(board->quib, c.offered ? &p_ : nullptr);
    }
    EXPECT_EQ(p_.actionManager.contextManager.lastHudAction, Zozu::eContextActionID_Springboard);
    // What the device took of the bird when it linked him: height, place and facing.
    p_.sbLink = board;
    // The last three cases linked nobody, so the board still holds what it took in the fifth, at z
    // 11. The height was taken once the link was in place and so is the bent one; the bird is
    // linked again just above to make its own height comparable.
    EXPECT_EQ(board->quibHeight, p_.GetCapsuleHeight()) << "the bent bird's, once linked";
    EXPECT_FLOAT_EQ(board->quibPos.z, 11.0f);
    EXPECT_FLOAT_EQ(board->quibDir.z, 1.0f);
    // The interaction manager never starts it, whoever asks.
    for (ePlayerName name : {PLAYER_QUIB, PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK}) {
        p_.eName = name;
        EXPECT_FALSE(board->CanStart(&p_)) << name;
    }
    EXPECT_EQ(board->GetType(), 21);
    EXPECT_EQ(board->GetContextID(), 17);
}

TEST_F(zQuibSpringboardBirdTest, NoOfferUnlessAliveOfferedSentByTheAIStandingAndNotYetLinked) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    // Conditions are broken one at a time and put right before the next, so a null offer has a
    // single cause. The offer at the end, from the same spot, proves that nothing else stood in
    // the way.
    const xVec3 inside{0.0f, 1.0f, 10.0f};
    EXPECT_EQ(Offered(Find<zQuibSpringboard>(kDeadBoard), inside), nullptr) << "not alive";
    EXPECT_EQ(Offered(Find<zQuibSpringboard>(kHiddenBoard), inside), nullptr) << "bit 0 of the record's flags clear";
    p_.aiStartSpringboard = false;
    EXPECT_EQ(Offered(board, inside), nullptr) << "a bird the companion AI did not send";
    p_.aiStartSpringboard = true;
    Act(zQuibActionID::Unsummon);
    EXPECT_EQ(Offered(board, inside), nullptr) << "unsummoning";
    Act(0);
    p_.floor_object = {};
    EXPECT_EQ(Offered(board, inside), nullptr) << "standing on nothing";
    p_.floor_object = {FLOOR_XENT, &ground_};
    p_.sbLink = Find<zQuibSpringboard>(kDeadBoard);
    EXPECT_EQ(Offered(board, inside), nullptr) << "already linked";
    EXPECT_EQ(p_.sbLink, Find<zQuibSpringboard>(kDeadBoard));
    p_.sbLink = nullptr;
    EXPECT_EQ(Offered(board, inside), board);
    EXPECT_EQ(p_.eName, PLAYER_QUIB);
}

TEST_F(zQuibSpringboardBirdTest, ResetLetsGoOfTheBirdsLinkedToItOnlyAndTheEventsSwitchIt) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    zQuibPlayer other;
    other.eName = PLAYER_QUIB;
    // The second bird hangs on another board. Both birds are in the player list, so only the link
    // can decide which of them the reset lets go.
    other.sbLink = Find<zQuibSpringboard>(kDeadBoard);
    globals.players.playerArray[globals.players.numPlayers++] = &other;
    ASSERT_EQ(Offered(board, {0.0f, 1.0f, 10.0f}), board);
    board->quibReady = zQuibSpringboard::kBigBounceDue;
    board->eventFunc(nullptr, board, 0xA8B93047, nullptr); // "Reset"
    EXPECT_EQ(p_.sbLink, nullptr);
    EXPECT_EQ(other.sbLink, Find<zQuibSpringboard>(kDeadBoard)) << "a bird linked to another springboard keeps it";
    EXPECT_EQ(board->quibReady, 0);
    other.sbLink = nullptr;

    struct Case {
        uint32_t event;
        bool alive;
        int ready;
        bool icon;
    };
    // quibReady 2 before each event; the icon shown before each.
    const Case cases[] = {
        {0x2F6B24D5, false, 0, true},                // deactivate
        {0x12428240, true, 0, true},                 // activate
        {0x182C8512, true, 7, true},                 // the companion's action ended
        {0xCE41A4C6, true, 2, false},                // "Disable Icons"
        {0xE2767287, true, 2, true},                 // "Enable Icons"
        {0x389E01C0, true, 0, false},                // debug reset: Setup and Reset again
    };
    // The rows run in order on one board: the first leaves it dead, the second brings it back, and
    // the later ones count on that. `quibReady` and the icon are set anew each time, so that a
    // value the event cleared can be told from one that was already 0 or false.
    for (const Case& c : cases) {
        board->quibReady = zQuibSpringboard::kBigBounceDue;
        board->drawJoryIcon = true;
        board->eventFunc(nullptr, board, c.event, nullptr);
        EXPECT_EQ(board->Alive, c.alive) << std::hex << c.event;
        EXPECT_EQ(board->quibReady, c.ready) << std::hex << c.event;
        EXPECT_EQ(board->drawJoryIcon, c.icon) << std::hex << c.event;
    }
    // A dead record is brought back to its own `Alive` by a reset.
    zQuibSpringboard* dead = Find<zQuibSpringboard>(kDeadBoard);
    // Activation overrides the record only until the next reset, which takes `Alive` from the
    // record again: true here, then false.
    dead->eventFunc(nullptr, dead, 0x12428240, nullptr);
    EXPECT_TRUE(dead->Alive);
    dead->eventFunc(nullptr, dead, 0xA8B93047, nullptr);
    EXPECT_FALSE(dead->Alive);
}

TEST_F(zQuibSpringboardBirdTest, SetupTakesTheBoxHeightsAndTheBoysIconWhichShowsOverWhoeverUsesIt) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->frame.mat.right.x, 2.0f);
    EXPECT_EQ(board->frame.mat.up.y, 2.0f);
    EXPECT_EQ(board->frame.mat.at.z, 2.0f);
    EXPECT_EQ(board->frame.mat.pos.y, 1.0f);
    EXPECT_EQ(board->frame.mat.pos.z, 10.0f);
    EXPECT_EQ(board->bounceHeight, 5.0f);
    EXPECT_EQ(board->bigBounceHeight, 7.0f);
    EXPECT_TRUE(board->canBigBounce);
    EXPECT_FALSE(board->drawJoryIcon);
    // Left of the box's centre by 4 and raised 2.5, besides the record's offset.
    EXPECT_FLOAT_EQ(board->iconJory.pos.x, -3.5f);
    // Worked out from the centre (0, 1, 10): x is 0 + 0.5 - 4 = -3.5, y is 1 + 0.25 + 2.5 = 3.75
    // and z stays at 10.
    EXPECT_FLOAT_EQ(board->iconJory.pos.y, 3.75f);
    EXPECT_FLOAT_EQ(board->iconJory.pos.z, 10.0f);
    EXPECT_FLOAT_EQ(board->iconJory.iconScale, 1.5f);
    EXPECT_FLOAT_EQ(board->iconJory.outerRadius2, 100.0f);
    EXPECT_FLOAT_EQ(board->iconJory.innerRadius2, 4.0f);
    frame_.mat.pos = {2.0f, 3.0f, 4.0f};
    // Start moves the icon to its user and reads the frame's position, which must be set before.
    // The x is 2 + 0.5 = 2.5, without the shift of 4 to the left; the y is 3 + 0.25 and a further
    // rise of 3.75, which makes 7.
    board->Start(&p_);
    EXPECT_TRUE(board->drawJoryIcon);
    EXPECT_FLOAT_EQ(board->iconJory.pos.x, 2.5f);
    EXPECT_FLOAT_EQ(board->iconJory.pos.y, 7.0f);
    EXPECT_FLOAT_EQ(board->iconJory.pos.z, 4.0f);
    board->Stop(&p_);
    EXPECT_FALSE(board->drawJoryIcon);
    for (ePlayerName name : {PLAYER_QUIB, PLAYER_OSRIC, PLAYER_JORY, PLAYER_BOSK}) EXPECT_EQ(board->GetAnimPackage(name), nullptr) << name;
}

// A player landing in the way that counts: on the bird and in action 0x06. The tests change the
// name, the action, the floor or the jump button to see what each of them decides.
class zQuibSpringboardLandingTest : public zQuibSpringboardBounceTest {
protected:
    void SetUp() override {
        zQuibSpringboardBounceTest::SetUp();
        bird_.eName = PLAYER_QUIB;
        p_.eName = PLAYER_JORY;
        p_.floor_object = {FLOOR_XENT, &bird_};
        Act(0x06);
    }
    void TearDown() override {
        p_.floor_object = {};
        zQuibSpringboardBounceTest::TearDown();
    }
    /// Whether the player lands for a bounce, pressing jump or not; the events the landing sent.
    bool Lands(zQuibSpringboard* board, bool bounce, bool jump, std::vector<std::string>* events = nullptr) {
        // Buttons stay set between calls, so they are cleared first; otherwise a jump from an
        // earlier landing could make this one big.
        human_.ClearButtons();
        if (jump) human_.SetButtons(zPlayerInputNS::GAMEACTION_JUMP, true);
        bool answer = false;
        std::vector<std::string> lines = EventsOf([&] { answer = board->checkPlayer(&p_, bounce); });
        if (events) *events = lines;
        return answer;
    }
    static bool Sent(const std::vector<std::string>& lines, uint32_t event) {
        for (const std::string& l : lines)
            if (l.find(Ev(event) + " forced") != std::string::npos) return true;
        return false;
    }
    zQuibPlayer bird_;
};

TEST_F(zQuibSpringboardLandingTest, OnlyAJumpOrFallOntoTheBirdBouncesTheBoyAlsoWithBugleOrNet) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    struct Case {
        ePlayerName name;
        uint32_t action;
        bool bounces;
    };
    // Actions 0x05 and 0x06 bounce whoever is tried with them here, while 0x39, 0x3A, 0x40 and
    // 0x41 work for the boy: Osric in 0x39 and Bosk in 0x41 are refused.
    const Case cases[] = {
        {PLAYER_JORY, 0x05, true},  {PLAYER_JORY, 0x06, true},  {PLAYER_JORY, 0x39, true},  {PLAYER_JORY, 0x3A, true},
        {PLAYER_JORY, 0x40, true},  {PLAYER_JORY, 0x41, true},  {PLAYER_JORY, 0x00, false}, {PLAYER_JORY, 0x02, false},
        {PLAYER_OSRIC, 0x06, true}, {PLAYER_OSRIC, 0x39, false}, {PLAYER_BOSK, 0x05, true}, {PLAYER_BOSK, 0x41, false},
    };
    for (const Case& c : cases) {
        p_.eName = c.name;
        Act(c.action);
        std::vector<std::string> events;
        EXPECT_EQ(Lands(board, false, false, &events), c.bounces) << c.name << " " << c.action;
        EXPECT_EQ(Sent(events, zQuibSpringboard::kEventAnyBounce), c.bounces) << "also sent by the test call";
        EXPECT_EQ(board->quibReady, 0) << "a test call arms nothing";
    }
    // Standing on anything but the bird.
    p_.eName = PLAYER_JORY;
    Act(0x06);
    zQuibPlayer notBird;
    notBird.eName = PLAYER_BOSK;
    // Another player under the right floor kind, the bird under the wrong kind, and the right kind
    // with no object. Kind, pointer and name all have to be checked, the pointer before the name
    // is read through it. These calls pass `bounce` true, so a wrong yes would also show in
    // `quibReady` below.
    for (FloorObject floor : {FloorObject{FLOOR_XENT, &notBird}, FloorObject{FLOOR_XBASE, &bird_}, FloorObject{FLOOR_XENT, nullptr}}) {
        p_.floor_object = floor;
        EXPECT_FALSE(Lands(board, true, false));
    }
    // Named the bird, but made by the entity maker as a simple object.
    zQuibPlayer* simpleObject = MadeOfHandle<zQuibPlayer>(0x9300, "SimpleObjectOG");
    ASSERT_NE(simpleObject, nullptr);
    // The name matches and the pointer has the bird's type, so only the kind the object was made
    // as can refuse it.
    simpleObject->eName = PLAYER_QUIB;
    p_.floor_object = {FLOOR_XENT, simpleObject};
    EXPECT_FALSE(Lands(board, true, false)) << "not a player";
    EXPECT_EQ(board->quibReady, 0);
    p_.floor_object = {};
    GiveBackMadeOfHandle(simpleObject);
}

TEST_F(zQuibSpringboardLandingTest, OneBigBouncePerSetupTheOldMansOwnAndNoSecondLandingUntilTheBirdIsDone) {
    zQuibSpringboard* board = Load();
    ASSERT_NE(board, nullptr);
    std::vector<std::string> events;
    // The old man: his own bounce, jump or not, and the big one stays.
    p_.eName = PLAYER_OSRIC;
    EXPECT_TRUE(Lands(board, true, true, &events));
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kOsricBounceDue);
    EXPECT_TRUE(Sent(events, zQuibSpringboard::kEventOsricBounce));
    EXPECT_FALSE(Sent(events, zQuibSpringboard::kEventBigBounce));
    EXPECT_TRUE(board->canBigBounce);
    EXPECT_FALSE(Lands(board, true, true)) << "a second landing before the bird is done";
    // Reset opens the board to another landing by putting `quibReady` back to 0, but it leaves
    // `canBigBounce` as it is; that flag comes back with Setup.
    board->Reset();

    // The boy pressing jump: the big bounce, once.
    p_.eName = PLAYER_JORY;
    EXPECT_TRUE(Lands(board, true, true, &events));
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kBigBounceDue);
    EXPECT_TRUE(Sent(events, zQuibSpringboard::kEventBigBounce));
    EXPECT_TRUE(Sent(events, zQuibSpringboard::kEventAnyBounce));
    EXPECT_FALSE(board->canBigBounce);
    board->Reset();
    EXPECT_TRUE(Lands(board, true, true, &events));
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kBounceDue) << "a reset gives no second big bounce";
    EXPECT_TRUE(Sent(events, zQuibSpringboard::kEventBounce));
    board->Reset();
    // Without jump: a normal bounce.
    board->Setup();
    // Setup has just allowed the big bounce again, so the normal one here comes from the missing
    // jump and not from a spent allowance.
    EXPECT_TRUE(Lands(board, true, false, &events));
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kBounceDue);
    EXPECT_TRUE(board->canBigBounce);
    board->Reset();
    // Setup allows the big one again; the companion's release refuses every landing.
    EXPECT_TRUE(Lands(board, true, true));
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kBigBounceDue);
    board->Reset();
    board->eventFunc(nullptr, board, zQuibSpringboard::kEventCompanionRelease, nullptr);
    // Like a bounce still pending, this state keeps the board closed to landings, although the
    // reset just before had opened it.
    EXPECT_EQ(board->quibReady, zQuibSpringboard::kStandUp);
    EXPECT_FALSE(Lands(board, true, false));
}

} // namespace
