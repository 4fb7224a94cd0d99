/*
 * Plays the context action manager through single frames with a scripted controller and a player
 * that records its icons, and checks which candidates are granted, which one wins per kind and
 * what the HUD is told. A collecting frame runs CollectionBegin, the GetFree calls, the caller's
 * own filling of the slot, CollectionEnd and then the queries. The prompt runs beside it:
 * DisplayContextActionText while an action is on offer, then EndContextCheck to close the check.
 * The gesture map is global, so the fixture empties it before and after each test.
 */
#include "Engine/Game/zVYRNContextAction.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInputAI.h"
#include "TestSupport.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace zPlayerInputNS;

// A controller whose buttons the test sets: the actions reported pressed this frame.
struct ContextPad : zPlayerInputAI {
    OwnerType GetOwnerType() override { return owner; }
    // Answers mapped queries alone: a caller that passes mapped as false is told that nothing is
    // pressed.
    int Pressed(Action which, bool, bool mapped) override {
        for (Action a : pressed)
            if (mapped && a == which) return 1;
        return 0;
    }
    OwnerType owner = OWNER_HUMAN;
    std::vector<Action> pressed;
};

// A player whose nearby enemies the test decides and whose overhead icons it records.
class ContextPlayer : public zPlayer {
public:
    bool IsNearInteractionBlockingEnemy() override { return blockingEnemy; }
    void SetOverheadImageTexture(uint32_t texture, float seconds) override { icons.push_back({texture, seconds}); }

    struct Icon {
        uint32_t texture;
        float seconds;
    };
    bool blockingEnemy = false;
    // Grows by one with each icon call, repeats included, so its size tells how often an icon was
    // set and not just which one.
    std::vector<Icon> icons;
};

// A made-up address, good for comparing and not for dereferencing. Device(0) is null, which lets a
// table write 0 for no winner.
zInteractionVYRN* Device(uintptr_t n) { return reinterpret_cast<zInteractionVYRN*>(n * 16); }

constexpr uint32_t kSetContextAction = 0xA271E3FB;
constexpr uint32_t kHudType = 201;

class zVYRNContextActionTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // SceneSetup writes gestures into this map, so the emptying has to come first or it would
        // wipe them.
        for (GestureData& g : WiiGestureMap) g = {};
        player.playerInput = &pad;
        player.playerIndex = 1;
        // The HUD record leads with this name, and the HUD test reads it back from the last event.
        player.eName = PLAYER_BOSK;
        m.SceneSetup();
        m.SceneReset();
    }
    void TearDown() override {
        // This is a second call after the test that exits the scene itself, so SceneExit has to
        // bear a pool that is already gone.
        m.SceneExit();
        for (GestureData& g : WiiGestureMap) g = {};
        EngineTest::TearDown();
    }
    // A candidate of the kind as its device would fill it in; null when refused.
    zVyrnContextAction* Offer(eContextActionKind kind, uint8_t id, zInteractionVYRN* device) {
        // The kind picks the request. Navigation and activity take the id because it decides about
        // the button, the gesture and the jump's exemption; presence takes none.
        zVyrnContextAction* c = kind == eContextKind_Navigation ? m.GetFreeNavigation(&player, id)
                                : kind == eContextKind_Activity ? m.GetFreeActivity(&player, id)
                                                                : m.GetFreePresence(&player);
        if (c) {
            // Needed for a presence, whose slot comes back with id 0; for the other two kinds it
            // repeats the id already stored.
            c->uniqueActionId = id;
            c->vyrnInteraction = device;
        }
        return c;
    }
    // Navigation and activity refuse a slot while their button is up, so tests about something
    // else hold both down.
    void PressBoth() { pad.pressed = {GAMEACTION_NAVIGATION, GAMEACTION_ACTIVITY}; }
    static void Trace(Host::Trace t) { Host::GetHarness().SetTraces(static_cast<uint32_t>(t)); }
    // The trace lines printed since the capture began. A closing line keeps the capture from being
    // empty, which the capture cannot read back.
    static std::string TraceLines() {
        std::fputs("end\n", stdout);
        std::fflush(stdout);
        std::string lines = testing::internal::GetCapturedStdout();
        // Cuts the four characters of the closing line: "ctx 1 navigation 1\nend\n" gives back the
        // first line with its line break, and a silent frame gives an empty string.
        return lines.substr(0, lines.size() - 4);
    }

    ContextPad pad;
    ContextPlayer player;
    zVyrnContextActionManager m;
};

TEST_F(zVYRNContextActionTest, TheSeventeenthCandidateOfAFrameIsRefusedAndTheNextFrameStartsAfresh) {
    std::vector<zVyrnContextAction*> slots;
    // Presence needs no button, which makes it the simplest way to fill all 16 slots.
    for (int i = 0; i < 16; ++i) slots.push_back(m.GetFreePresence(&player));
    for (int i = 0; i < 16; ++i) {
        ASSERT_NE(slots[i], nullptr) << i;
        EXPECT_EQ(slots[i], slots[0] + i) << "the pool's entries in order";
    }
    EXPECT_EQ(m.GetFreePresence(&player), nullptr);
    // With both buttons down and no enemy near, the full pool is the one reason left for the two
    // refusals below.
    PressBoth();
    EXPECT_EQ(m.GetFreeNavigation(&player, Zozu::eContextActionID_Jump), nullptr);
    EXPECT_EQ(m.GetFreeActivity(&player, Zozu::eContextActionID_Crank), nullptr);
    // A refused request must not count, or the total would run past the slots that exist.
    EXPECT_EQ(m.actionPoolTotal, 16);

    m.CollectionBegin();
    EXPECT_EQ(m.actionPoolTotal, 0);
    // The new frame hands out the same storage again, so a candidate pointer kept from the frame
    // before now names somebody else's slot.
    EXPECT_EQ(m.GetFreePresence(&player), slots[0]);
}

TEST_F(zVYRNContextActionTest, AFreshCandidateHasItsKindAndIdAndNothingElse) {
    PressBoth();
    struct Case {
        eContextActionKind kind;
        uint8_t id;
        // What the id must read straight after the request, before the caller has written
        // anything.
        uint8_t storedId;
    };
    const Case cases[] = {
        {eContextKind_Navigation, Zozu::eContextActionID_LedgeGrab, 9},
        {eContextKind_Activity, Zozu::eContextActionID_Pry, 26},
        {eContextKind_Presence, Zozu::eContextActionID_Crawl, 0}, // the caller sets a presence's id
    };
    for (const Case& c : cases) {
        m.CollectionBegin();
        // What the slot held last frame must not show through.
        zVyrnContextAction* old = m.GetFreePresence(&player);
        *old = {1, 2, 39, Device(7), &player, {}};
        // Rewinds the pool so that the next request gets the slot just filled with junk; the
        // pointer comparison below makes sure that it did.
        m.CollectionBegin();
        zVyrnContextAction* a = c.kind == eContextKind_Navigation ? m.GetFreeNavigation(&player, c.id)
                                : c.kind == eContextKind_Activity ? m.GetFreeActivity(&player, c.id)
                                                                  : m.GetFreePresence(&player);
        ASSERT_EQ(a, old);
        // Zero means no volume: such a candidate competes wherever the player stands, until its
        // taker gives it a sphere.
        EXPECT_EQ(a->volumeType, 0) << c.kind;
        EXPECT_EQ(a->actionType, c.kind);
        EXPECT_EQ(a->uniqueActionId, c.storedId) << c.kind;
        EXPECT_EQ(a->vyrnInteraction, nullptr) << c.kind;
        EXPECT_EQ(a->userData, nullptr) << c.kind;
    }
}

TEST_F(zVYRNContextActionTest, NavigationAndActivityNeedTheirButtonAndNoBlockingEnemyButTheJumpIgnoresEnemies) {
    struct Case {
        const char* what;
        eContextActionKind kind;
        uint8_t id;
        std::vector<Action> pressed;
        bool blocking;
        bool granted;
    };
    // The exemption from enemies needs both the navigation kind and the jump's id 1: id 9 as
    // navigation and id 1 as activity are each refused beside an enemy.
    const Case cases[] = {
        {"navigation pressed", eContextKind_Navigation, 9, {GAMEACTION_NAVIGATION}, false, true},
        {"only activity pressed", eContextKind_Navigation, 9, {GAMEACTION_ACTIVITY}, false, false},
        {"nothing pressed", eContextKind_Navigation, 1, {}, false, false},
        {"activity pressed", eContextKind_Activity, 29, {GAMEACTION_ACTIVITY}, false, true},
        {"only navigation pressed", eContextKind_Activity, 29, {GAMEACTION_NAVIGATION}, false, false},
        {"jump past an enemy", eContextKind_Navigation, 1, {GAMEACTION_NAVIGATION}, true, true},
        {"ledge grab past an enemy", eContextKind_Navigation, 9, {GAMEACTION_NAVIGATION}, true, false},
        {"activity jump id past an enemy", eContextKind_Activity, 1, {GAMEACTION_ACTIVITY}, true, false},
        {"activity past an enemy", eContextKind_Activity, 29, {GAMEACTION_ACTIVITY}, true, false},
        {"presence", eContextKind_Presence, 0, {}, false, true},
        {"presence past an enemy", eContextKind_Presence, 0, {}, true, false},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty pool, so that a refusal cannot come from slots taken by
        // earlier cases.
        m.CollectionBegin();
        pad.pressed = c.pressed;
        player.blockingEnemy = c.blocking;
        EXPECT_EQ(Offer(c.kind, c.id, Device(1)) != nullptr, c.granted) << c.what;
    }
    // A player without a controller presses nothing.
    player.playerInput = nullptr;
    // The last case left the enemy in place; without this the refusals below would prove nothing
    // about the missing controller.
    player.blockingEnemy = false;
    EXPECT_EQ(m.GetFreeNavigation(&player, Zozu::eContextActionID_Jump), nullptr);
    EXPECT_EQ(m.GetFreeActivity(&player, Zozu::eContextActionID_Crank), nullptr);
}

TEST_F(zVYRNContextActionTest, TheActionsGestureStandsInForItsButton) {
    WiiGestureMap[Zozu::eContextActionID_Pry].inputType = ePadInput_Button;
    WiiGestureMap[Zozu::eContextActionID_Pry].buttonData = {ePadButton_DpadDown, ePadButtonType_Press};
    // Neither the navigation nor the activity button is down, so a grant can only come from the
    // gesture set above, which the D-pad's down button fulfils.
    pad.pressed = {MISCACTION_DOWN};
    EXPECT_NE(m.GetFreeActivity(&player, Zozu::eContextActionID_Pry), nullptr);
    EXPECT_EQ(m.GetFreeActivity(&player, Zozu::eContextActionID_Crank), nullptr) << "the crank has no gesture";
    // The gesture belongs to the action id and not to the kind, so the same id is granted as
    // navigation too.
    EXPECT_NE(m.GetFreeNavigation(&player, Zozu::eContextActionID_Pry), nullptr);
}

TEST_F(zVYRNContextActionTest, PerKindTheHighestIdWinsTheEarlierOnATieAndASphereCountsOnlyWithThePlayerInside) {
    struct Offered {
        eContextActionKind kind;
        uint8_t id;
        uintptr_t device;
        float radius; ///< 0: no volume; else a sphere around the origin
    };
    struct Case {
        const char* what;
        std::vector<Offered> offers;
        // Only x varies; the spheres sit at the origin, so this is also the player's distance from
        // their centre.
        float playerX;
        uintptr_t navigation, activity, presence; ///< the winners' devices, 0: no winner
    };
    // In the sphere cases id 9 would beat id 1. At 2.5 the player is outside the radius of 2, so
    // id 9 drops out and device 5 wins; at exactly 2.0 the edge still counts as inside and device
    // 8 wins.
    const Case cases[] = {
        {"pry then crank", {{eContextKind_Activity, 26, 1, 0}, {eContextKind_Activity, 29, 2, 0}}, 0, 0, 2, 0},
        {"crank then pry", {{eContextKind_Activity, 29, 2, 0}, {eContextKind_Activity, 26, 1, 0}}, 0, 0, 2, 0},
        {"a tie keeps the earlier", {{eContextKind_Presence, 15, 3, 0}, {eContextKind_Presence, 15, 4, 0}}, 0, 0, 0, 3},
        {"each kind its own", {{eContextKind_Navigation, 1, 5, 0}, {eContextKind_Activity, 2, 6, 0}, {eContextKind_Presence, 16, 7, 0}}, 0, 5,
         6, 7},
        {"2.5 from a sphere of 2", {{eContextKind_Navigation, 1, 5, 0}, {eContextKind_Navigation, 9, 8, 2.0f}}, 2.5f, 5, 0, 0},
        {"on the sphere's edge", {{eContextKind_Navigation, 1, 5, 0}, {eContextKind_Navigation, 9, 8, 2.0f}}, 2.0f, 8, 0, 0},
        {"nothing offered", {}, 0, 0, 0, 0},
    };
    PressBoth();
    for (const Case& c : cases) {
        m.CollectionBegin();
        player.position[0] = c.playerX;
        for (const Offered& o : c.offers) {
            zVyrnContextAction* a = Offer(o.kind, o.id, Device(o.device));
            ASSERT_NE(a, nullptr) << c.what;
            if (o.radius > 0.0f) {
                // The volume is filled in after the slot is granted, which is early enough because
                // the player's position is weighed in CollectionEnd.
                a->volumeType = eContextVolume_Sphere;
                a->volume.pos = {0.0f, 0.0f, 0.0f};
                a->volume.sphere.radius = o.radius;
            }
        }
        m.CollectionEnd(&player);
        EXPECT_EQ(m.IsInteractionNavigation(), Device(c.navigation)) << c.what;
        EXPECT_EQ(m.IsInteractionActivity(), Device(c.activity)) << c.what;
        EXPECT_EQ(m.IsInteractionPresence(), Device(c.presence)) << c.what;
    }
}

TEST_F(zVYRNContextActionTest, TheQueriesNameTheWinnersUntilTheNextCollectionOpens) {
    PressBoth();
    // A winner may have no device: the queries by id must still name it.
    Offer(eContextKind_Navigation, Zozu::eContextActionID_Jump, nullptr);
    Offer(eContextKind_Activity, Zozu::eContextActionID_Dig, nullptr);
    // A slot whose taker wrote a kind of none of the three competes nowhere.
    Offer(eContextKind_Presence, Zozu::eContextActionID_WiiSaw, Device(9))->actionType = 7;
    m.CollectionEnd(&player);
    EXPECT_TRUE(m.IsNavigation(Zozu::eContextActionID_Jump));
    EXPECT_FALSE(m.IsNavigation(Zozu::eContextActionID_Dig));
    EXPECT_TRUE(m.IsActivity(Zozu::eContextActionID_Dig));
    EXPECT_FALSE(m.IsActivity(Zozu::eContextActionID_Jump));
    EXPECT_FALSE(m.IsPresence(Zozu::eContextActionID_WiiSaw));
    // Asking for None is no way to find out that a kind has no winner, since the answer is false
    // then as well.
    EXPECT_FALSE(m.IsPresence(Zozu::eContextActionID_None)) << "no presence winner";
    EXPECT_EQ(m.IsInteractionPresence(), nullptr);

    m.CollectionBegin();
    EXPECT_FALSE(m.IsNavigation(Zozu::eContextActionID_Jump));
    EXPECT_FALSE(m.IsActivity(Zozu::eContextActionID_Dig));
    // The index -1 stands for no winner, as 0 is a valid place in the pool.
    EXPECT_EQ(m.highestIdxPerType[eContextKind_Navigation], -1);
}

TEST_F(zVYRNContextActionTest, TheTraceShowsEachChangeOfAKindsWinner) {
    PressBoth();
    struct Frame {
        std::vector<std::pair<eContextActionKind, uint8_t>> offers;
        const char* lines;
    };
    // A line appears only when a kind's winner differs from the frame before, in the order
    // navigation, activity, presence. The third frame offers activities 26 and 29 but reports 29
    // alone. In the fourth a presence of id 0 is a real winner and differs from none.
    const Frame frames[] = {
        {{{eContextKind_Navigation, 1}}, "ctx 1 navigation 1\n"},
        {{{eContextKind_Navigation, 1}}, ""},
        {{{eContextKind_Navigation, 1}, {eContextKind_Activity, 26}, {eContextKind_Activity, 29}}, "ctx 1 activity 29\n"},
        {{{eContextKind_Activity, 29}, {eContextKind_Presence, 0}}, "ctx 1 navigation none\nctx 1 presence 0\n"},
        {{}, "ctx 1 activity none\nctx 1 presence none\n"},
        {{}, ""},
    };
    Trace(Host::Trace::Ctx);
    for (const Frame& f : frames) {
        testing::internal::CaptureStdout();
        for (const auto& [kind, id] : f.offers) Offer(kind, id, nullptr);
        m.CollectionEnd(&player);
        // Clears the winners but must not clear what the trace last reported, or the second frame
        // would print its unchanged winner again.
        m.CollectionBegin();
        EXPECT_EQ(TraceLines(), f.lines);
    }
}

TEST_F(zVYRNContextActionTest, TheHudHearsAPromptOnceAndItsWithdrawalOnce) {
    Trace(Host::Trace::Hud);
    struct Frame {
        int shown; ///< the prompt a check shows this frame, -1: none
        const char* lines;
        size_t icons; ///< icons set so far
    };
    // The HUD is told of changes only, while the icon is set again in each frame that shows the
    // prompt: Pry twice makes one line and two icons. An empty frame withdraws the prompt with
    // action 0, and a second empty frame stays silent.
    const Frame frames[] = {
        {Zozu::eContextActionID_Pry, "hud \"Set Context Action\" 2 26\n", 1},
        {Zozu::eContextActionID_Pry, "", 2},
        {Zozu::eContextActionID_Crank, "hud \"Set Context Action\" 2 29\n", 3},
        {-1, "hud \"Set Context Action\" 2 0\n", 3},
        {-1, "", 3},
        {Zozu::eContextActionID_Jump, "hud \"Set Context Action\" 2 1\n", 3}, // the jump has no icon
    };
    for (const Frame& f : frames) {
        // Plays the start of a check. In the frames without a prompt only EndContextCheck runs, so
        // there it must be the one that raises the flag again.
        m.contextActionTriggered = false;
        testing::internal::CaptureStdout();
        if (f.shown >= 0) m.DisplayContextActionText(static_cast<uint8_t>(f.shown), &player);
        m.EndContextCheck(&player);
        EXPECT_EQ(TraceLines(), f.lines) << f.shown;
        EXPECT_TRUE(m.contextActionTriggered);
        EXPECT_EQ(player.icons.size(), f.icons) << f.shown;
    }
    ASSERT_EQ(player.icons.size(), 3u);
    EXPECT_EQ(player.icons[0].texture, 0xC708FDD3u);
    EXPECT_EQ(player.icons[1].texture, 0xC708FDD3u);
    EXPECT_EQ(player.icons[2].texture, 0xA1A13744u);
    EXPECT_EQ(player.icons[2].seconds, 0.1f);
    unsigned int event = 0, type = 0;
    int first = 0;
    // Fetches the record of the newest event, here the jump's prompt from the last frame.
    zEntEventLastOfType(event, type, first);
    EXPECT_EQ(event, kSetContextAction);
    EXPECT_EQ(type, kHudType);
    EXPECT_EQ(first, PLAYER_BOSK) << "the character's name leads the record";
}

TEST_F(zVYRNContextActionTest, TheIconTableCoversItsNineActions) {
    struct Case {
        uint8_t id;
        uint32_t texture; ///< 0: no icon
    };
    // Two textures serve nine actions. The ids 0, 1, 6, 30 and 39 must set nothing at all, not an
    // icon with texture 0.
    const Case cases[] = {
        {5, 0xA1A13744}, {27, 0xA1A13744}, {29, 0xA1A13744}, {7, 0xC708FDD3}, {10, 0xC708FDD3}, {21, 0xC708FDD3},
        {26, 0xC708FDD3}, {28, 0xC708FDD3}, {31, 0xC708FDD3}, {0, 0}, {1, 0}, {6, 0}, {30, 0}, {39, 0},
    };
    for (const Case& c : cases) {
        player.icons.clear();
        m.DisplayContextActionText(c.id, &player);
        if (c.texture == 0) {
            EXPECT_TRUE(player.icons.empty()) << int(c.id);
            continue;
        }
        ASSERT_EQ(player.icons.size(), 1u) << int(c.id);
        EXPECT_EQ(player.icons[0].texture, c.texture) << int(c.id);
    }
}

TEST_F(zVYRNContextActionTest, AnAIDrivenPlayerNeverChangesThePrompt) {
    // Switched before the first prompt call, so no human prompt is on record that would have to be
    // withdrawn.
    pad.owner = OWNER_AI;
    Trace(Host::Trace::Hud);
    testing::internal::CaptureStdout();
    m.DisplayContextActionText(Zozu::eContextActionID_Pry, &player);
    m.EndContextCheck(&player);
    EXPECT_EQ(TraceLines(), "");
    // For an AI player even EndContextCheck leaves the flag down, unlike for a human, where it is
    // raised without a prompt too.
    EXPECT_FALSE(m.contextActionTriggered);
    EXPECT_EQ(m.lastHudAction, Zozu::eContextActionID_None);
    EXPECT_TRUE(player.icons.empty());
}

TEST_F(zVYRNContextActionTest, AShownPromptStandsUntilSceneResetAndTheExitTakesThePool) {
    Trace(Host::Trace::Hud);
    m.DisplayContextActionText(Zozu::eContextActionID_Dig, &player);
    // The reset forgets the last prompt. Without it the second Dig would count as unchanged and
    // the HUD would hear nothing.
    m.SceneReset();
    EXPECT_EQ(m.lastHudAction, Zozu::eContextActionID_None);
    testing::internal::CaptureStdout();
    m.DisplayContextActionText(Zozu::eContextActionID_Dig, &player);
    EXPECT_EQ(TraceLines(), "hud \"Set Context Action\" 2 21\n");

    // Makes a presence with id 0 the winner, so the exit has a winning index to deal with and not
    // just an empty frame.
    ASSERT_NE(m.GetFreePresence(&player), nullptr);
    m.CollectionEnd(&player);
    m.SceneExit();
    EXPECT_EQ(m.actionPool, nullptr);
    // Presence asks for no button, so the refusal comes from the missing pool.
    EXPECT_EQ(m.GetFreePresence(&player), nullptr);
    EXPECT_FALSE(m.IsPresence(Zozu::eContextActionID_None));
    EXPECT_EQ(m.IsInteractionPresence(), nullptr);
}

} // namespace
