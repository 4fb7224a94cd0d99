/*
 * Checks how the pad manager shares controllers and AI inputs among the player slots. A slot has a
 * human half and an AI half, each with its own input and owner, and the human half also carries
 * the game port it reads. Most tests connect players through the fixture first, then swap, claim,
 * re-sort, reset or leave the scene, and read back owners, ports and inputs. The players,
 * controllers, AI inputs and port settings are state shared through the fixture, so port settings
 * have to be in place before the players connect.
 */
#include "zPlayerPadsTestSupport.h"

#include <utility>

namespace {

using namespace zPlayerInputNS;

class zPlayerInputPadMgrTest : public PlayerPadsTest {};

TEST(zPlayerInputPadMgrStartTest, EverySlotStartsFreeAtItsOwnPortAndTheManagerWaitsForNothing) {
    // No fixture is used here: the constructor alone has to set up the slots.
    const zPlayerInputPadMgr m;
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
        EXPECT_EQ(m.humanPads[i].gamePort, static_cast<uint32_t>(i));
        EXPECT_EQ(m.humanPads[i].originalPort, static_cast<uint32_t>(i));
        EXPECT_EQ(m.aiPads[i].originalPort, static_cast<uint32_t>(i));
        EXPECT_EQ(m.humanPads[i].owner, nullptr);
        EXPECT_EQ(m.aiPads[i].owner, nullptr);
    }
    EXPECT_TRUE(m.resortPlayersToo);
    EXPECT_EQ(m.joinDropBoxInUse, -1);
    EXPECT_EQ(m.joinDropWait, 0u);
}

TEST_F(zPlayerInputPadMgrTest, ConnectingPlayersFillSlotsInOrderTheFirstAsPersonTheOthersAsAI) {
    // Tracing goes on before anyone connects, because the expected text below includes the lines
    // printed while slots are given out.
    TraceInputAndHud();
    List(people[2], 2, PLAYER_BOSK);
    testing::internal::CaptureStdout();
    ConnectTwo();
    people[2].GetPadConnected();
    // The first player is announced twice: once as its slot is given, once as its pad connects.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "hud \"Set Player\" 0 0\nhud \"Set Player\" 0 0\n"
                                                      "hud \"Set Player\" 1 -1\nhud \"Player 2 Join Drop\" 0\n"
                                                      "hud \"Set Player\" 2 -1\n");
    EXPECT_EQ(people[0].playerInput, &controllers[0]);
    EXPECT_FALSE(people[0].IsAI());
    EXPECT_EQ(people[1].playerInput, &ais[1]);
    EXPECT_TRUE(people[1].IsAI());
    EXPECT_EQ(people[2].playerInput, &ais[2]);
    // An AI input reads no game port. The slot's AI half and the lookup by input have to agree on
    // that, and a null input gets the same answer.
    EXPECT_EQ(Manager().aiPads[1].gamePort, kNoPort);
    EXPECT_EQ(GetGamePort(&ais[1]), kNoPort);
    EXPECT_EQ(GetGamePort(&controllers[0]), 0u);
    EXPECT_EQ(GetGamePort(nullptr), kNoPort);
    // Port 5 lies past the four game ports, so the lookup answers null instead of indexing with
    // it.
    EXPECT_EQ(GetPadAtGamePort(5), nullptr);
    EXPECT_EQ(Manager().GetPadOwner(&ais[2]), &people[2]);
    EXPECT_EQ(Manager().GetPlayerIndex(&people[0]), 0);
    EXPECT_EQ(Manager().GetPlayerIndex(&people[1]), 1);
    // This player never connected, so it is in no slot and its index is -1.
    EXPECT_EQ(Manager().GetPlayerIndex(&people[3]), -1);
    EXPECT_TRUE(Manager().IsAI(1));
    EXPECT_FALSE(Manager().IsAI(0));
    EXPECT_EQ(Manager().GetNumActualHumanPlayers(), 1);
    // Every slot taken: nobody else gets an input.
    zPlayer extra[2];
    // Three slots are taken at this point, so the first extra player still gets the fourth and
    // only the second one is turned away.
    EXPECT_NE(Manager().SetNewPlayer(&extra[0], true), nullptr);
    EXPECT_EQ(Manager().SetNewPlayer(&extra[1], true), nullptr);
    EXPECT_EQ(Manager().SetNewPlayer(nullptr, false), nullptr);
}

TEST_F(zPlayerInputPadMgrTest, TheFirstPlayerReadsThePrimaryPortAndTheSecondPersonTheirOwn) {
    // Both ports are set before connecting, since slots get their ports as the players arrive.
    globals.playerPort = 2;
    globals.player2Port = 3;
    ConnectTwo();
    EXPECT_EQ(people[0].playerInput, &controllers[2]);
    EXPECT_EQ(Manager().humanPads[0].gamePort, 2u);
    // Ports are exchanged, not overwritten: slot 0 takes port 2 and slot 2 receives port 0 in
    // return, so no two slots read the same port.
    EXPECT_EQ(Manager().humanPads[2].gamePort, 0u);
    // A valid second port makes the second player a person. In the test above, without one, the
    // same player was given an AI input.
    EXPECT_EQ(people[1].playerInput, &controllers[3]);
    EXPECT_FALSE(people[1].IsAI());
    EXPECT_EQ(Manager().humanPads[1].gamePort, 3u);
    EXPECT_EQ(GetPadAtGamePort(3), &controllers[3]);
    // The slot index still follows the order of connecting, although the players now read ports 2
    // and 3.
    EXPECT_EQ(Manager().GetPlayerIndex(&people[0]), 0);
    EXPECT_EQ(Manager().GetPlayerIndex(&people[1]), 1);
}

TEST_F(zPlayerInputPadMgrTest, PortsOutsideTheFourGamePortsAreSkippedWithAMessage) {
    struct Case {
        int playerPort, player2Port;
        const char* message;
    };
    // Valid ports run from 0 to 3. The 4 checks the first value past the end and the 7 one farther
    // out.
    for (const Case& c : {Case{7, -1, "the primary port 7 is no game port"}, Case{0, 4, "the second player's port 4 is no game port"}}) {
        SCOPED_TRACE(c.message);
        // The fixture is restarted by hand so that each case connects its players to a fresh
        // manager instead of one already filled by the case before.
        TearDown();
        SetUp();
        globals.playerPort = c.playerPort;
        globals.player2Port = c.player2Port;
        ConnectTwo();
        EXPECT_NE(Captured().find(c.message), std::string::npos);
        EXPECT_EQ(people[0].playerInput, &controllers[0]);
        // A refused port leaves the starting order alone: slot i still reads port i.
        for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) EXPECT_EQ(Manager().humanPads[i].gamePort, static_cast<uint32_t>(i));
    }
}

TEST_F(zPlayerInputPadMgrTest, AControllerHeldAtAnotherPortTakesThatGamePortAtTheNextFrame) {
    ConnectTwo();
    // Slot 0's controller was plugged back in at port 2; slot 2's input holds nothing.
    controllers[0].port = 2;
    controllers[2].held = false;
    // The ports are matched in this update, not at the moment the controller changes its port.
    zPlayerInputPadMgr::zPlayerInputUpdate();
    EXPECT_EQ(Manager().humanPads[0].gamePort, 2u);
    EXPECT_EQ(Manager().humanPads[2].gamePort, 0u);
    EXPECT_EQ(GetPadAtGamePort(2), &controllers[0]);
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
        // An input that holds no controller has no real port to compare, so only held ones must
        // agree with their slot.
        if (!controllers[i].held) continue;
        EXPECT_EQ(controllers[i].GetPlayerInputPort(), Manager().humanPads[i].gamePort) << i;
    }
}

TEST_F(zPlayerInputPadMgrTest, TheDebugPadIsTheFirstHumanInputInDebugMode) {
    struct DebugController : StandInController {
        PadType GetPadType() override { return PADTYPE_DEBUG; }
    } debug;
    // The test connects no players, so the debug pad has to be found without an owner.
    Manager().humanPads[2].pad = &debug;
    zPlayerInputPadMgr::zPlayerInputUpdate();
    EXPECT_EQ(GetDebugPad(), &debug);
    // The real controller goes back before the local pad is destroyed, and the next update must
    // also drop the remembered pointer.
    Manager().humanPads[2].pad = &controllers[2];
    zPlayerInputPadMgr::zPlayerInputUpdate();
    EXPECT_EQ(GetDebugPad(), nullptr);
}

TEST_F(zPlayerInputPadMgrTest, SwappingCharactersMovesTheControllerWithThePerson) {
    List(people[2], 2, PLAYER_BOSK);
    ConnectTwo();
    people[2].GetPadConnected();
    struct Case {
        const char* name;
        int a, b;
        zPlayerInput* newA;
        zPlayerInput* newB;
        bool aHumanAfter, bHumanAfter;
    };
    // Slot 0: the old man plays controller 0; slots 1 and 2: AI.
    const Case cases[] = {
        {"human and AI", 0, 1, &ais[0], &controllers[0], false, true},
        {"AI and human", 1, 0, &controllers[0], &ais[0], true, false},
        {"two AIs exchange their pads", 1, 2, &ais[2], &ais[1], false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The manager is copied and put back after each case, so every row starts from the same
        // owners and the rows do not depend on their order.
        zPlayerInputPadMgr saved = Manager();
        zPlayerInput* newA = nullptr;
        zPlayerInput* newB = nullptr;
        EXPECT_TRUE(Manager().SwapPlayers(&people[c.a], &people[c.b], &newA, &newB, false));
        EXPECT_EQ(newA, c.newA);
        EXPECT_EQ(newB, c.newB);
        // Owning the human half is what marks a player as a person, so the owner is compared there
        // for both sides of the swap.
        EXPECT_EQ(Manager().humanPads[c.a].owner == &people[c.a], c.aHumanAfter);
        EXPECT_EQ(Manager().humanPads[c.b].owner == &people[c.b], c.bHumanAfter);
        Manager() = saved;
    }
    // Once the person plays the boy, controller 0 serves slot 1 at game port 0.
    zPlayerInput* newA = nullptr;
    zPlayerInput* newB = nullptr;
    Manager().SwapPlayers(&people[0], &people[1], &newA, &newB, true);
    EXPECT_EQ(Manager().humanPads[1].gamePort, 0u);
    // The original port moves along with the controller: slot 1 started with 1 and now holds 0.
    EXPECT_EQ(Manager().humanPads[1].originalPort, 0u);
    EXPECT_EQ(GetPadAtGamePort(0), &controllers[0]);
}

TEST_F(zPlayerInputPadMgrTest, SwappingWithAPlayerInNoSlotHandsItTheOtherOnesHalf) {
    ConnectTwo();
    zPlayer outsider;
    zPlayerInput* newA = nullptr;
    zPlayerInput* newB = nullptr;
    // The outsider owns no half to give back, so it takes over the AI half of slot 1 and both
    // returned inputs stay null.
    EXPECT_TRUE(Manager().SwapPlayers(&people[1], &outsider, &newA, &newB, false));
    EXPECT_EQ(Manager().aiPads[1].owner, &outsider);
    EXPECT_EQ(newA, nullptr);
    EXPECT_EQ(newB, nullptr);
    // Swapping a player with itself, or with null on one side, still reports success. Only two
    // different players who are both outside the slots are refused, below.
    EXPECT_TRUE(Manager().SwapPlayers(&people[1], &people[1], &newA, &newB, false));
    EXPECT_TRUE(Manager().SwapPlayers(nullptr, &people[1], &newA, &newB, false));
    zPlayer strangers[2];
    EXPECT_FALSE(Manager().SwapPlayers(&strangers[0], &strangers[1], &newA, &newB, false));
}

TEST_F(zPlayerInputPadMgrTest, AnEventsAICommandDoublesTheFirstPlayersSlotUntilTheHumanPadIsRestored) {
    ConnectTwo();
    EXPECT_EQ(Manager().ClaimAIPad(&people[1]), nullptr); // already the AI's
    // The slot now has an owner in both halves: the claim adds the AI half without taking the
    // human half away.
    EXPECT_EQ(Manager().ClaimAIPad(&people[0]), &ais[0]);
    EXPECT_EQ(Manager().aiPads[0].owner, &people[0]);
    EXPECT_EQ(Manager().RestoreHumanPad(&people[0]), nullptr); // still reads its controller
    // Claiming only records the owner and hands back the pad; the caller switches the player's
    // input. The restore looks at that input, which is why it answered null one line earlier and
    // succeeds from here on.
    people[0].playerInput = &ais[0];
    EXPECT_EQ(Manager().RestoreHumanPad(&people[0]), &controllers[0]);
    EXPECT_EQ(Manager().aiPads[0].owner, nullptr);
    // A scene reset clears a doubled slot too.
    Manager().ClaimAIPad(&people[0]);
    // The player reads its controller again while the AI half is still claimed, so the reset has
    // to clear the claim and keep the human half.
    people[0].playerInput = &controllers[0];
    controllers[0].gameTypeOff = true;
    zPlayerInputPadMgr::zPlayerInputReset();
    EXPECT_EQ(Manager().aiPads[0].owner, nullptr);
    EXPECT_EQ(Manager().humanPads[0].owner, &people[0]);
    EXPECT_FALSE(controllers[0].gameTypeOff);
}

TEST_F(zPlayerInputPadMgrTest, SceneExitSortsSlotsByGamePortAndFreesThemForTheNextScene) {
    ConnectTwo();
    // Port and pad are swapped together, so slot 0 holds port 3 with controllers[3] and slot 3
    // holds port 0 with controllers[0]. Sorting by port must bring each pair back whole.
    std::swap(Manager().humanPads[0].gamePort, Manager().humanPads[3].gamePort);
    std::swap(Manager().humanPads[0].pad, Manager().humanPads[3].pad);
    Manager().joinDropWait = 3;
    zPlayerInputPadMgr::zPlayerInputSceneExit();
    for (int i = 0; i < zPlayerInputPadMgr::kPlayers; ++i) {
        EXPECT_EQ(Manager().humanPads[i].gamePort, static_cast<uint32_t>(i));
        EXPECT_EQ(Manager().humanPads[i].pad, &controllers[i]);
        EXPECT_EQ(Manager().humanPads[i].owner, nullptr);
        EXPECT_EQ(Manager().aiPads[i].owner, nullptr);
    }
    EXPECT_EQ(Manager().joinDropWait, 0u);
}

TEST_F(zPlayerInputPadMgrTest, ReSortMovesHumanPlayersIntoTheLowestSlots) {
    List(people[2], 2, PLAYER_BOSK);
    ConnectTwo();
    people[2].GetPadConnected();
    // The person plays the dog in slot 2; slot 0 is left to the AI.
    zPlayerInput* newA = nullptr;
    zPlayerInput* newB = nullptr;
    // The controller with game port 0 now sits in slot 2, which gives the re-sort something to
    // move.
    Manager().SwapPlayers(&people[0], &people[2], &newA, &newB, true);
    ASSERT_EQ(Manager().humanPads[2].owner, &people[2]);
    // The swap only reports the new inputs. They are stored in the players here, so that the
    // re-sort starts from players and slots that agree.
    people[0].playerInput = newA;
    people[2].playerInput = newB;
    Manager().reSort();
    // The players keep their slots and control moves instead: the character in slot 0 becomes the
    // person's and the one in slot 2 goes to the AI.
    EXPECT_EQ(Manager().humanPads[0].owner, &people[0]);
    EXPECT_EQ(Manager().aiPads[2].owner, &people[2]);
    // The re-sort also rewrites the players' own input pointers, so callers need not do it after
    // this call.
    EXPECT_EQ(people[0].playerInput, Manager().humanPads[0].pad);
    EXPECT_EQ(people[2].playerInput, &ais[2]);
    EXPECT_EQ(Manager().humanPads[0].gamePort, 0u);
    EXPECT_TRUE(Manager().resortPlayersToo);
}

TEST_F(zPlayerInputPadMgrTest, AHeldControllerTellsWhetherAPersonAsksForASceneReset) {
    struct ResetAsker : StandInController {
        bool UserSceneReset() override { return true; }
    } asker;
    ConnectTwo();
    // Slot 1 has a human input that asks for a reset, but its player is driven by the AI, so the
    // request must not count.
    Manager().humanPads[1].pad = &asker;
    Manager().joinDropWait = 4;
    EXPECT_FALSE(UserSceneReset()); // slot 1 belongs to the AI
    // The wait is cleared by the question itself, even when the answer is no.
    EXPECT_EQ(Manager().joinDropWait, 0u);
    Manager().humanPads[0].pad = &asker;
    EXPECT_TRUE(UserSceneReset());
}

TEST_F(zPlayerInputPadMgrTest, AnInputAnswersTheViewportOfThePlayerItWasGivenTo) {
    ConnectTwo();
    // Both viewports differ from 0, so an input that failed to find its owner and fell back to 0
    // would show up.
    people[0].viewportIndex = 1;
    people[1].viewportIndex = 2;
    StandInController stranger;
    const struct Case {
        const char* input;
        const zPlayerInput* pad;
        int viewport;
    } cases[] = {
        {"the first player's controller", &controllers[0], 1},
        {"the companion's AI pad", &ais[1], 2},
        {"a controller nobody holds", &controllers[3], 0},
        {"an AI pad nobody holds", &ais[3], 0},
        {"an input in no slot", &stranger, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.pad->GetViewportIndex(), c.viewport) << c.input;
}

} // namespace
