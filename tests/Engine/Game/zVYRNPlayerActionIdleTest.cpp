/*
 * Tests which idle state plays, when it changes and how the player moves off from it. The base
 * idles and the extra idles form two table entries, each with one enabled variant, and a timer
 * that runs only during base idles decides between the next base idle and the enabled extra.
 * Speed, ragdoll state and ground choose between the regular, sticky and slippery idles. The tests
 * steer this by setting the enable bits, the timer and the ground, and by Feed, which fixes the
 * coming random outputs and so must precede the code that draws them. Some ask a single check
 * through Ask, others run frames.
 */
#include "zVYRNPlayerLocomotionTestSupport.h"

#include "Engine/Core/x/RandFeed.h"
#include "Engine/Core/x/xrand.h"

#include <string>

namespace {

class zVYRNPlayerActionIdleTest : public VYRNLocomotionTest {
protected:
    /// The enabled variants of a table entry, by state name.
    std::vector<std::string> Enabled(int entry) const {
        std::vector<std::string> names;
        const auto& e = idle_.extraIdleTable[entry];
        for (int i = 0; i < e.numVariants; ++i)
            if (e.variants[i]->UserData & zPlayerIdleVYRN::kIdleVariantEnabled) names.push_back(e.variants[i]->Name);
        return names;
    }
    /// Only the named variant of its entry is enabled.
    void Choose(const char* name) {
        // Only variants with the same entry bits as the named one are changed, so the choice in
        // the other entry survives. A test can therefore choose a base idle and an extra idle with
        // two calls.
        for (auto& e : idle_.extraIdleTable)
            for (int i = 0; i < e.numVariants; ++i)
                if ((e.variants[i]->UserData & zPlayerIdleVYRN::kIdleEntryMask) == (State(name)->UserData & zPlayerIdleVYRN::kIdleEntryMask)) {
                    if (e.variants[i] == State(name)) e.variants[i]->UserData |= zPlayerIdleVYRN::kIdleVariantEnabled;
                    else e.variants[i]->UserData &= ~zPlayerIdleVYRN::kIdleVariantEnabled;
                }
    }
    /// A transition into the state and a layer playing the source, for the tests that read both.
    uint32_t Ask(xAnimTransitionCB check, const char* from, const char* to) {
        // The destination is read from the transition and the source from the layer. Both are
        // zeroed first, so nothing from an earlier question remains.
        transition_ = {};
        transition_.Dest = State(to);
        layer_ = {};
        layer_.State = State(from);
        return check(&transition_, &layer_, nullptr);
    }
    static bool IsExtra(const std::string& name) { return name.rfind("IdleExtra", 0) == 0; }

    xAnimTransition transition_{};
    xAnimSingle layer_{};
};

TEST_F(zVYRNPlayerActionIdleTest, TheStatesCarryTheirEntryAndTheTablesHoldBaseAndExtraIdles) {
    const auto& base = idle_.extraIdleTable[zPlayerIdleVYRN::kBaseIdleEntry];
    const auto& extra = idle_.extraIdleTable[zPlayerIdleVYRN::kExtraIdleEntry];
    ASSERT_EQ(base.numVariants, 2);
    EXPECT_STREQ(base.variants[0]->Name, "Idle01");
    EXPECT_STREQ(base.variants[1]->Name, "Idle02");
    EXPECT_FALSE(base.noRepeats);
    ASSERT_EQ(extra.numVariants, 13);
    for (int i = 0; i < 13; ++i) {
        // The names count from 01 while the index counts from 0: index 8 gives IdleExtra09 and
        // needs the padding, index 9 gives IdleExtra10 and does not.
        const std::string name = std::string("IdleExtra") + (i < 9 ? "0" : "") + std::to_string(i + 1);
        EXPECT_EQ(name, extra.variants[i]->Name);
        // The low 16 bits of UserData hold the index of the entry a variant belongs to, 1 for the
        // extras and 0 for the base idles. The enable and exclude bits change during play, so they
        // are masked off here.
        EXPECT_EQ(extra.variants[i]->UserData & 0xFFFFu, 1u) << name;
        EXPECT_EQ(extra.variants[i]->UserFlags, 0x2000000u) << name;
    }
    EXPECT_TRUE(extra.noRepeats);
    EXPECT_EQ(State("Idle01")->UserData & 0xFFFFu, 0u);
    EXPECT_EQ(State("Idle02")->UserFlags, 0x2004400u);
    EXPECT_EQ(State("IdleSticky01")->Flags & AnimState_EndMask, AnimState_EndLoop);
}

TEST_F(zVYRNPlayerActionIdleTest, TheFirstExtraIdleMayStartOneToTwoSecondsAfterBeginAndEachExtraWindsSixToEight) {
    struct Case {
        uint32_t output; // the generator's next output
        float first, next;
    };
    // The output is read as a fraction of the full 32-bit range. 0x80000000 is one half, giving 1
    // + 0.5 = 1.5 for the first delay and 6 + 2 * 0.5 = 7 for the next; the largest output stays
    // just below 2 and 8.
    const Case cases[] = {{0x00000000u, 1.0f, 6.0f}, {0x80000000u, 1.5f, 7.0f}, {0xFFFFFFFFu, 1.99999f, 7.99998f}};
    M().Reset();
    for (const Case& c : cases) {
        Feed({c.output});
        idle_.Begin();
        EXPECT_FLOAT_EQ(idle_.extraIdleTimer, c.first) << std::hex << c.output;

        Choose("IdleExtra04");
        idle_.extraIdleTimer = 0.0f;
        // Begin has already used the first output, so the same one is fed again for the draw
        // inside the check.
        Feed({c.output});
        // A passing check winds the timer itself, so calling it is enough to start the next wait
        // and no animation has to run.
        EXPECT_NE(Ask(zPlayerIdleVYRN::anExtraIdleCheck, "Idle02", "IdleExtra04"), 0u);
        EXPECT_FLOAT_EQ(idle_.extraIdleTimer, c.next) << std::hex << c.output;
    }
}

TEST_F(zVYRNPlayerActionIdleTest, TheTimerChoosesBetweenTheBaseCycleAndTheChosenExtraIdle) {
    M().Reset();
    Choose("Idle02");
    Choose("IdleExtra07");
    struct Case {
        float timer;
        const char* to;
        xAnimTransitionCB check;
        bool passes;
    };
    // A base idle needs time left on the timer, an extra needs it at 0 or below, and both must be
    // the enabled variant of their entry. Exactly 0 therefore already belongs to the extras.
    const Case cases[] = {
        {0.5f, "Idle02", zPlayerIdleVYRN::anDefaultIdleCheck, true},       {0.5f, "Idle01", zPlayerIdleVYRN::anDefaultIdleCheck, false},
        {0.0f, "Idle02", zPlayerIdleVYRN::anDefaultIdleCheck, false},      {0.5f, "IdleExtra07", zPlayerIdleVYRN::anExtraIdleCheck, false},
        {0.0f, "IdleExtra06", zPlayerIdleVYRN::anExtraIdleCheck, false},   {-0.1f, "IdleExtra07", zPlayerIdleVYRN::anExtraIdleCheck, true},
    };
    for (const Case& c : cases) {
        idle_.extraIdleTimer = c.timer;
        EXPECT_EQ(Ask(c.check, "Idle01", c.to) != 0, c.passes) << c.timer << " " << c.to;
        if (!c.passes) {
            // The timer may be wound only when an extra starts; otherwise every refused question
            // would push the next extra further away.
            EXPECT_EQ(idle_.extraIdleTimer, c.timer) << "a failing test winds nothing";
        }
    }
}

TEST_F(zVYRNPlayerActionIdleTest, OnEnteringAnIdleTheNextVariantIsDrawnFromTheLow16BitsAndAnExtraNeverRepeats) {
    M().Reset();
    struct Case {
        const char* entered;  // the variant that starts; it is the enabled one
        uint32_t output;      // the generator's output
        const char* enabled;  // the variant chosen next
    };
    // With IdleExtra05 playing, the candidates are 01 to 04 and then 06 to 13. 12 * 0x5556 =
    // 262152, just over 4 * 65536, so k = 4 and the fifth candidate is IdleExtra06. 0xFFFF0000 has
    // low bits of 0 and gives the first one, which shows that the high half is ignored. For the
    // base idles the border lies at 0x8000, where 2 * 0x8000 = 65536 first gives k = 1.
    const Case cases[] = {
        // Twelve other extras: k = 12 * low16 >> 16, counted past the one just played.
        {"IdleExtra05", 0xFFFF0000u, "IdleExtra01"},
        {"IdleExtra05", 0x00005556u, "IdleExtra06"}, // k = 4
        {"IdleExtra05", 0x0000FFFFu, "IdleExtra13"}, // k = 11
        {"IdleExtra13", 0x1234FFFFu, "IdleExtra12"},
        // The base idles may repeat: k = 2 * low16 >> 16.
        {"Idle01", 0x00007FFFu, "Idle01"},
        {"Idle01", 0x00008000u, "Idle02"},
        {"Idle02", 0xFFFF0000u, "Idle01"},
    };
    for (const Case& c : cases) {
        Choose(c.entered);
        Feed({c.output});
        transition_ = {};
        transition_.Dest = State(c.entered);
        EXPECT_EQ(zPlayerIdleVYRN::anExtraIdleCB(&transition_, &anim_->Single[0], nullptr), 0u);
        const int entry = IsExtra(c.entered) ? 1 : 0;
        EXPECT_EQ(Enabled(entry), std::vector<std::string>{c.enabled}) << c.entered << std::hex << " " << c.output;
    }
}

TEST_F(zVYRNPlayerActionIdleTest, ExtraIdlesWithoutTheirOwnAnimationAreExcludedExceptTheFirst) {
    // This loop covers the whole array and not just numVariants, so empty slots have to be
    // skipped.
    for (auto* v : idle_.extraIdleTable[1].variants)
        if (v) v->UserFlags |= 0x40000000u;
    State("Idle02")->UserFlags |= 0x40000000u;
    // Reset has to come after the flags are set, as the valid counts and exclusions checked below
    // are worked out from them. IdleExtra01 carries the flag as well but stays, so the entry keeps
    // one variant to play.
    M().Reset();
    EXPECT_EQ(idle_.extraIdleTable[0].numValid, 1);
    EXPECT_EQ(idle_.extraIdleTable[1].numValid, 1);
    EXPECT_EQ(Enabled(0), std::vector<std::string>{"Idle01"});
    EXPECT_EQ(Enabled(1), std::vector<std::string>{"IdleExtra01"});
    EXPECT_NE(State("IdleExtra13")->UserData & zPlayerIdleVYRN::kIdleVariantExcluded, 0u);
    EXPECT_EQ(State("IdleExtra01")->UserData & zPlayerIdleVYRN::kIdleVariantExcluded, 0u);
    // With one valid extra the no-repeat pick falls back to the plain one: the same extra again.
    for (uint32_t output : {0x00000000u, 0xFFFFFFFFu}) {
        Feed({output});
        transition_ = {};
        transition_.Dest = State("IdleExtra01");
        idle_.ExtraIdleCB(&transition_, &anim_->Single[0]);
        EXPECT_EQ(Enabled(1), std::vector<std::string>{"IdleExtra01"});
    }
}

TEST_F(zVYRNPlayerActionIdleTest, AResetEnablesOneBaseAndOneExtraIdleDrawnAfterTheBeginDelay) {
    // Starting partway through a run makes the reset visible in both the state and the time.
    xAnimPlaySetState(&anim_->Single[0], State("Run01"), 0.7f);
    // The outputs are used in this order. 2 * 0x8000 >> 16 = 1 picks Idle02. 13 * 0xC000 = 638976,
    // which is 9.75 * 65536, so k = 9 picks IdleExtra10. All 13 extras take part, as none has been
    // played yet to be left out.
    Feed({0x80000000u, 0x00008000u, 0x0000C000u}); // Begin's delay, then k = 1 of 2, k = 9 of 13
    M().Reset();
    EXPECT_EQ(Playing(), "Idle01");
    EXPECT_EQ(anim_->Single[0].Time, 0.0f);
    EXPECT_EQ(M().currentAction, &idle_);
    EXPECT_FLOAT_EQ(idle_.extraIdleTimer, 1.5f);
    EXPECT_EQ(Enabled(0), std::vector<std::string>{"Idle02"});
    EXPECT_EQ(Enabled(1), std::vector<std::string>{"IdleExtra10"});
}

TEST_F(zVYRNPlayerActionIdleTest, StandingIdleRunsExtraIdlesOnTheirTimerAndNeverTheSameTwice) {
    xrand_RandomInit();
    M().Reset();
    const float dt = 1.0f / 60.0f;
    float expected = idle_.extraIdleTimer; // the delay before the next extra
    EXPECT_GE(expected, 1.0f);
    EXPECT_LT(expected, 2.0f);
    float idled = 0.0f; // seconds of base idle since the last extra
    std::string lastExtra;
    int extras = 0;
    // The cap is 120 seconds of frames. Twelve extras need at most about 2 + 11 * 8 = 90 seconds
    // of base idle, which leaves 30 for the extras themselves to play.
    for (int frame = 0; frame < 60 * 120 && extras < 12; ++frame) {
        const std::string before = Playing();
        M().Update(dt);
        Animate(dt);
        const std::string now = Playing();
        // The frame's time is credited to the state it began in, so the frame in which an extra
        // starts still counts as base idle.
        if (!IsExtra(before)) idled += dt;
        if (IsExtra(now) && !IsExtra(before)) {
            // The wait is measured in whole frames while the timer is not a multiple of them,
            // hence a tolerance of one and a half frames.
            EXPECT_NEAR(idled, expected, 1.5f * dt) << "extra " << extras;
            EXPECT_NE(now, lastExtra) << "extra " << extras;
            // The check that let this extra in has already wound the timer, and the timer stands
            // still while an extra plays, so it now holds the full next wait.
            expected = idle_.extraIdleTimer;
            EXPECT_GE(expected, 6.0f);
            EXPECT_LE(expected, 8.0f);
            lastExtra = now;
            idled = 0.0f;
            ++extras;
        }
        if (!IsExtra(now)) {
            ASSERT_TRUE(now == "Idle01" || now == "Idle02") << now;
        }
        ASSERT_EQ(M().currentAction, &idle_);
    }
    // Shows that the loop ended by reaching twelve extras and not by running out of frames.
    EXPECT_EQ(extras, 12);
}

TEST_F(zVYRNPlayerActionIdleTest, TheBaseIdlePlaysTheFileOfTheCharactersMood) {
    xAnimFile own{}, normal{}, scared{}, angry{};
    xAnimMultiFile files{};
    files.Count = 3;
    files.Files[0] = {0x181B66F3u, &normal};
    files.Files[1] = {0x2CC67E4Cu, &scared};
    files.Files[2] = {0x7F81B199u, &angry};
    xAnimState* idle01 = State("Idle01");
    struct Case {
        ePlayerName who;
        zPlayerIdleVYRN::IdleType mood;
        uint32_t count;
        const xAnimFile* played;
    };
    // The mood picks a file only where the character has one for it: Osric's angry mood falls back
    // to normal while Jory's does not, and Jory's action mood falls back as well. Bosk keeps the
    // state's own file although all three are there. With a count of 2 the angry file lies outside
    // the list, and with 1 the scared one does, so the own file stays.
    const Case cases[] = {
        {PLAYER_OSRIC, zPlayerIdleVYRN::Idle_Normal, 3, &normal}, {PLAYER_OSRIC, zPlayerIdleVYRN::Idle_Scared, 3, &scared},
        {PLAYER_OSRIC, zPlayerIdleVYRN::Idle_Angry, 3, &normal},  {PLAYER_JORY, zPlayerIdleVYRN::Idle_Angry, 3, &angry},
        {PLAYER_JORY, zPlayerIdleVYRN::Idle_Action, 3, &normal},  {PLAYER_JORY, zPlayerIdleVYRN::Idle_Scared, 3, &scared},
        {PLAYER_BOSK, zPlayerIdleVYRN::Idle_Scared, 3, &own},     {PLAYER_JORY, zPlayerIdleVYRN::Idle_Angry, 2, &own},
        {PLAYER_JORY, zPlayerIdleVYRN::Idle_Scared, 1, &own},
    };
    for (const Case& c : cases) {
        p_.eName = c.who;
        idle_.idleType = c.mood;
        // The callback may overwrite Data, so the own file is put back before each row; otherwise
        // a row that expects no change would see the previous row's choice.
        idle01->Data = &own;
        files.Count = c.count;
        idle01->MultiFile = &files;
        zPlayerIdleVYRN::anIdle01BE(anim_, idle01, nullptr);
        EXPECT_EQ(idle01->Data, c.played) << c.who << " " << c.mood << " " << c.count;
    }
    idle01->MultiFile = nullptr;
}

TEST_F(zVYRNPlayerActionIdleTest, StillnessAndTheSurfaceChooseTheIdle) {
    M().Reset();
    struct Case {
        const char* what;
        int8_t speed;
        RagdollState ragdoll;
        float friction;
        bool sticky;
        float fallingTime;
        bool idle, onSticky, onSlippery, regular;
    };
    // The regular idle passes when the player counts as idle and neither special surface applies.
    // A falling time of 0.15 makes the sticky ground below count for nothing. A ragdoll counts as
    // idle even at speed 1, while without one any speed refuses all four checks.
    const Case cases[] = {
        {"standing", 0, RAGDOLL_OFF, 1.0f, false, 0.0f, true, false, false, true},
        {"on sticky ground", 0, RAGDOLL_OFF, 1.0f, true, 0.0f, true, true, false, false},
        {"on slippery ground", 0, RAGDOLL_OFF, 0.5f, false, 0.0f, true, false, true, false},
        {"airborne over sticky ground", 0, RAGDOLL_OFF, 1.0f, true, 0.15f, true, false, false, true},
        {"walking", 1, RAGDOLL_OFF, 1.0f, false, 0.0f, false, false, false, false},
        {"walking in a ragdoll", 1, RAGDOLL_ON, 1.0f, true, 0.0f, true, true, false, false},
        {"walking on slippery ground", 1, RAGDOLL_OFF, 0.5f, false, 0.0f, false, false, false, false},
    };
    for (const Case& c : cases) {
        p_.speed = c.speed;
        p_.ragdollState = c.ragdoll;
        Ground(c.friction, c.sticky);
        p_.fallingTime = c.fallingTime;
        EXPECT_EQ(Ask(zPlayerIdleVYRN::anIdleCheck, "Walk01", "Idle01") != 0, c.idle) << c.what;
        EXPECT_EQ(Ask(zPlayerIdleVYRN::anIdleStickyCheck, "Walk01", "IdleSticky01") != 0, c.onSticky) << c.what;
        EXPECT_EQ(Ask(zPlayerIdleVYRN::anIdleSlipperyCheck, "Walk01", "IdleSlippery01") != 0, c.onSlippery) << c.what;
        EXPECT_EQ(Ask(zPlayerIdleVYRN::anIdleRegularCheck, "IdleSticky01", "Idle01") != 0, c.regular) << c.what;
    }
    // Speed and ragdoll go back to standing first, so the cleared enable bit is the only thing
    // left that can refuse the idle.
    p_.ragdollState = RAGDOLL_OFF;
    p_.speed = 0;
    M().enableFlags[0] &= ~1u;
    EXPECT_EQ(Ask(zPlayerIdleVYRN::anIdleCheck, "Walk01", "Idle01"), 0u) << "a disabled idle is not entered";
}

TEST_F(zVYRNPlayerActionIdleTest, TheIdleFollowsTheGroundAndMovesOffThroughTheSurfacesMoveStart) {
    M().Reset();
    const float dt = 1.0f / 60.0f;
    struct Step {
        float friction;
        bool sticky;
        int8_t speed;
        const char* playing;
    };
    // Each step starts from the state the one before left playing, so the list also covers going
    // straight from sticky to slippery and back. In the last step the player has speed, but the
    // move start still belongs to the idle action.
    const Step steps[] = {
        {1.0f, true, 0, "IdleSticky01"},  {0.5f, false, 0, "IdleSlippery01"}, {1.0f, true, 0, "IdleSticky01"},
        {1.0f, false, 0, "Idle01"},       {0.5f, false, 0, "IdleSlippery01"}, {0.5f, false, 1, "IdleSlipperyMoveStart01"},
    };
    for (const Step& s : steps) {
        Ground(s.friction, s.sticky);
        p_.speed = s.speed;
        Animate(dt);
        EXPECT_EQ(Playing(), s.playing);
        EXPECT_EQ(M().currentAction, &idle_) << s.playing;
    }
    // The walk takes over only when the move start has played out, and it begins with its own
    // slippery start state.
    Animate(1.0f); // the move start ends: into the slippery walk
    EXPECT_EQ(Playing(), "WalkSlipperyStart01");
    EXPECT_EQ(M().currentAction, &walk_);
}

TEST_F(zVYRNPlayerActionIdleTest, TheTimerRunsOnlyWhileABaseIdlePlays) {
    M().Reset();
    struct Case {
        const char* state;
        bool runs;
    };
    for (const Case& c : {Case{"Idle01", true}, Case{"Idle02", true}, Case{"IdleExtra03", false}, Case{"IdleSticky01", false},
                          Case{"IdleSlippery01", false}, Case{"IdleMoveStart01", false}}) {
        xAnimPlaySetState(&anim_->Single[0], State(c.state), 0.0f);
        // Each state starts from 3 seconds, so one update of 0.25 leaves either 2.75 or exactly 3.
        // The extras and the surface idles must not use up the wait.
        idle_.extraIdleTimer = 3.0f;
        idle_.Update(0.25f);
        EXPECT_FLOAT_EQ(idle_.extraIdleTimer, c.runs ? 2.75f : 3.0f) << c.state;
    }
}

TEST_F(zVYRNPlayerActionIdleTest, StandingIdleTheStickAcceleratesThePlayerUpToTheRunSpeed) {
    M().Reset();
    human_.SetAnalog(0, {0.0f, 1.0f});
    // The speed grows by 70 / 60, about 1.167, per frame: 1.167, 2.333, 3.5. The fourth step would
    // reach 4.667 and is held at 4.4, and the fifth shows that it stays there.
    for (float expected : {70.0f / 60.0f, 140.0f / 60.0f, 210.0f / 60.0f, 4.4f, 4.4f}) {
        // The velocity of the last frame becomes the old velocity, so each Move builds on the one
        // before; the mode and offset are cleared so they do not add up.
        frame_.oldvel = frame_.vel;
        frame_.mode = 0;
        frame_.dpos = {0.0f, 0.0f, 0.0f};
        p_.maxSpeed = 0.0f;
        idle_.Move(nullptr, 1.0f / 60.0f, &frame_);
        EXPECT_NEAR(frame_.vel.z, expected, 1e-5f);
    }
    EXPECT_EQ(p_.speed, 2) << "a full stick runs";
}

TEST_F(zVYRNPlayerActionIdleTest, TheIdleOffersTheGamesActionsInItsOrderWithTheSummonAboveTheRest) {
    // The ids are compared position by position, so a new action must be entered here at the very
    // place where the idle asks for it.
    const std::vector<uint32_t> order = {0x05, 0x26, 0x17, 0x18, 0x19, 0x06, 0x14, 0x22, 0x0a, 0x15, 0x1a,
                                         0x1b, 0x1c, 0x16, 0x1e, 0x20, 0x0b, 0x0c, 0x21, 0x23, 0x1f, 0x24};
    const std::vector<AskedEntry> asked = AskedFrom("Idle*");
    // Stops the test when the counts differ, because the loop below reads both lists by the same
    // index.
    ASSERT_EQ(asked.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const AskedEntry& e = asked[i];
        EXPECT_EQ(e.id, order[i]) << i;
        // 0x1c stands thirteenth in the list, yet its priority of 1001 puts it above the 1000 of
        // the others. It is also the only one expected to carry the default flag.
        const bool summon = e.id == 0x1c;
        EXPECT_EQ(e.priority, summon ? 1001 : 1000) << std::hex << e.id;
        EXPECT_FLOAT_EQ(e.blend, 0.15f) << std::hex << e.id;
        EXPECT_EQ(e.flags, summon ? AnimTran_Default : 0u) << std::hex << e.id;
        EXPECT_EQ(e.check, nullptr) << std::hex << e.id;
    }
}

} // namespace
