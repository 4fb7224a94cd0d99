/*
 * Builds animation tables from names and checks what becomes linked to what: the order of states,
 * the patterns that pick sources, the destinations derived from them, priorities, files and the
 * limits at which building refuses. The fixture gives a case a fresh table in a memory level of
 * its own, and short helpers fill in the long parameter lists. Links are in place when a
 * transition's declaration returns, so a case declares the states it should find first. Other
 * helpers then read the result back from the states' lists. The last cases turn to the temporary
 * pools and to the player that hands their transitions back.
 */
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xString.h"
#include "TestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Having a condition matters as much as passing it: transitions with one are ordered ahead of
// those without at equal priority.
uint32_t Passes(xAnimTransition*, xAnimSingle*, void*) { return 1; }

class xAnimTableTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        xMemInitAllocList();
        // The case's tables live in a memory level of their own, popped as a scene's is.
        memoryLevel_ = xMemPushBase();
        table_ = xAnimTableNew("test", 0, nullptr, nullptr);
        ASSERT_NE(table_, nullptr);
    }
    void TearDown() override {
        // The temporary animation pools lie in memory the case gives back: none is left to lend.
        xAnimTempTransitionInit(0);
        xAnimTempStateInit(0);
        // Gives back the tables in one go, including those a case left behind by pointing table_
        // at a new one.
        xMemPopBase(memoryLevel_);
        EngineTest::TearDown();
    }

    // A looping state without file, fade or callbacks unless other flags are given.
    xAnimState* State(const char* name, uint32_t flags = AnimState_EndLoop) {
        return xAnimTableNewState(table_, name, flags, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, 0, 0);
    }
    void States(std::initializer_list<const char*> names) {
        for (const char* n : names) State(n);
    }
    // Conditional by default; a case passes nullptr as the condition to get a plain transition.
    xAnimTransition* Transition(const char* source, const char* dest, uint32_t flags = 0, uint16_t priority = 0,
                                xAnimTransitionCB condition = &Passes) {
        return xAnimTableNewTransition(table_, source, dest, condition, nullptr, nullptr, flags, 0, 0.0f, 0.0f, priority, 0, 0.0f, nullptr);
    }
    // Counts and does not stop at the first hit, because a default transition can be linked to a
    // state twice.
    static int Links(const xAnimTransitionList* list, const xAnimTransition* t) {
        int n = 0;
        for (; list; list = list->Next) n += list->T == t;
        return n;
    }
    // The states, in StateList order, whose List holds t.
    std::vector<std::string> Sources(const xAnimTransition* t) const {
        // StateList keeps the first state in front and the others newest first, so expected names
        // mostly read backwards from the order they were made in: Run12 before Run1.
        std::vector<std::string> names;
        for (const xAnimState* s = table_->StateList; s; s = s->Next)
            if (Links(s->List, t)) names.push_back(s->Name);
        return names;
    }
    std::vector<std::string> StateNames() const {
        std::vector<std::string> names;
        for (const xAnimState* s = table_->StateList; s; s = s->Next) names.push_back(s->Name);
        return names;
    }
    // The destination of the transition in the state's List, "" without one, "-" when not linked.
    static std::string DestOf(const xAnimState* s) {
        // Looks at the head of the list alone, so a case that uses this gives a state no more than
        // one transition.
        if (!s->List) return "-";
        return s->List->T->Dest ? s->List->T->Dest->Name : "";
    }

    xAnimTable* table_ = nullptr;
    int memoryLevel_ = 0;
};

TEST_F(xAnimTableTest, TheFirstStateStaysTheHeadAndLaterOnesFollowIt) {
    States({"First", "Second", "Third", "Fourth"});
    // A new state goes in right behind the head. The head is what a player starts in, so adding
    // states does not change the initial one.
    EXPECT_EQ(StateNames(), (std::vector<std::string>{"First", "Fourth", "Third", "Second"}));
    EXPECT_EQ(xAnimTableGetState(table_, "first"), table_->StateList) << "lookups go through the case-folding hash";
    EXPECT_EQ(xAnimTableGetState(table_, "Fifth"), nullptr);
    EXPECT_EQ(xAnimTableGetState(nullptr, "First"), nullptr);
}

TEST_F(xAnimTableTest, ATableIsLinkedAtTheHeadOfTheCallersList) {
    xAnimTable* list = nullptr;
    xAnimTable* a = xAnimTableNew("a", 7, nullptr, &list);
    xAnimTable* b = xAnimTableNew("b", 0, nullptr, &list);
    // The newer table becomes the head and points on to the older one.
    EXPECT_EQ(list, b);
    EXPECT_EQ(b->Next, a);
    EXPECT_EQ(a->UserFlags, 7u);
}

TEST_F(xAnimTableTest, NumberedStatesCountTheirTrailingNumberUp) {
    struct Case {
        const char* name;
        int count;
        std::vector<std::string> made;
    };
    // The digits at the end count up within their own width: 09 carries to 10, but 9 goes to 0 and
    // 99 to 00 without growing a digit. A name without digits is used again unchanged.
    const Case cases[] = {
        {"Attack9", 3, {"Attack9", "Attack0", "Attack1"}},
        {"Idle09", 2, {"Idle09", "Idle10"}},
        {"Idle99", 2, {"Idle99", "Idle00"}},
        {"Idle", 2, {"Idle", "Idle"}},
    };
    for (const Case& c : cases) {
        // A fresh table per row, so that StateList holds the states of this row alone.
        table_ = xAnimTableNew("many", 0, nullptr, nullptr);
        xAnimState* last = xAnimTableNewStateMany(table_, c.name, c.count, 0x2, 5, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr,
                                                  nullptr, nullptr, nullptr, 9);
        std::vector<std::string> made;
        // The head is the first state; the rest follow newest first.
        made.push_back(table_->StateList->Name);
        std::vector<std::string> rest;
        // Inserting at the front turns newest first back into the order made: Attack1, Attack0
        // becomes Attack0, Attack1.
        for (const xAnimState* s = table_->StateList->Next; s; s = s->Next) rest.insert(rest.begin(), s->Name);
        made.insert(made.end(), rest.begin(), rest.end());
        EXPECT_EQ(made, c.made) << c.name;
        ASSERT_NE(last, nullptr);
        // The call returns the last state it made, not the first.
        EXPECT_EQ(last->Name, c.made.back()) << c.name;
        EXPECT_EQ(last->Flags, 0x2u);
        EXPECT_EQ(last->UID, 0u);
        EXPECT_EQ(last->UserData, 9u);
    }
}

TEST_F(xAnimTableTest, PatternsMatchWholeNames) {
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    // "#" takes one or more digits, "?" a single character, "+" at least one and "*" possibly
    // none. Letter case counts. Parentheses list choices, and an empty choice does not keep the
    // next from being tried. In angle brackets, what follows ";" is excluded: Idle02 begins with
    // Idle0 and is refused, Idle12 is not. A closing parenthesis without its partner is an
    // ordinary character.
    const Case cases[] = {
        {"Run#", "Run1", true},
        {"Run#", "Run12", true},
        {"Run#", "Run", false},
        {"Run#", "RunA", false},
        {"Idle*", "Idle", true},
        {"Idle*", "Idle02", true},
        {"idle*", "Idle02", false},
        {"Walk*Stop01", "WalkFastStop01", true},
        {"A*B", "AxByB", false}, // the star stops before the first B and never gives it back
        {"A*B", "AxB", true},
        {"Run?", "Run1", true},
        {"Run?", "Run", false},
        {"Run+", "Run", false},
        {"Run+", "Run12", true},
        {"(Walk|Run)#", "Run3", true},
        {"(Walk|Run)#", "Jog3", false},
        {"(|Run)#", "Run3", true},
        {"*(Fast|Slow)", "WalkSlow", true},
        {"<Idle*;Idle0>", "Idle12", true},
        {"<Idle*;Idle0>", "Idle02", false},
        {"<Idle*>1", "Idle21", true}, // the bounded star stops at the character after '>'
        {"Jump)", "Jump)", true},
        {"#*", "12ab", true},
    };
    for (const Case& c : cases) {
        char captures[kAnimMaxCaptureBytes];
        // Starts at -1, which equals no name's length, so a count left unwritten cannot pass for a
        // match.
        int matched = -1, captured = 0;
        const int ok = _xCheckAnimNameInner(c.name, c.pattern, static_cast<int>(std::strlen(c.pattern)), captures, &matched, &captured);
        // A successful match may cover just the front of a name, so its count is held against the
        // full length: "A*B" covers 3 of the 5 characters of AxByB.
        EXPECT_EQ(ok && matched == static_cast<int>(std::strlen(c.name)), c.matches) << c.pattern << " on " << c.name;
    }
}

TEST_F(xAnimTableTest, CapturesAreAppendedAsZeroEndedTexts) {
    char captures[kAnimMaxCaptureBytes];
    int matched = 0, captured = 0;
    const char* pattern = "{Jump}{#}";
    ASSERT_EQ(_xCheckAnimNameInner("Jump02", pattern, 9, captures, &matched, &captured), 1);
    EXPECT_EQ(matched, 6);
    // The literal is split because "\002" would be read as one octal character. Its length is
    // given since the text has zeros inside: 5 bytes for Jump and 3 for 02, each with its end.
    EXPECT_EQ(std::string(captures, static_cast<size_t>(captured)), std::string("Jump\0" "02\0", 8));
}

TEST_F(xAnimTableTest, APatternSourceLinksEveryMatchingState) {
    States({"Run", "Run1", "Run12", "RunA", "Idle", "Idle02", "WalkFastStop01", "Walk"});
    State("Target");
    // Run has no digit and RunA a letter in its place, so neither is linked.
    EXPECT_EQ(Sources(Transition("Run#", "Target")), (std::vector<std::string>{"Run12", "Run1"}));
    EXPECT_EQ(Sources(Transition("Idle*", "Target")), (std::vector<std::string>{"Idle02", "Idle"}));
    EXPECT_EQ(Sources(Transition("Walk*Stop01", "Target")), (std::vector<std::string>{"WalkFastStop01"}));
    // Both a space and a comma part the names, and a pattern that matches nothing does not stop
    // those after it.
    EXPECT_EQ(Sources(Transition("LandMoving# Idle,Walk", "Target")), (std::vector<std::string>{"Walk", "Idle"}));
}

TEST_F(xAnimTableTest, LiteralSourcesIgnoreLetterCasePatternsDoNot) {
    States({"Idle01", "Target"});
    EXPECT_EQ(Sources(Transition("idle01", "Target")), (std::vector<std::string>{"Idle01"}));
    // Patterns are compared character by character, while the plain name above is looked up by its
    // case-folding hash.
    EXPECT_EQ(Sources(Transition("idle*", "Target")), (std::vector<std::string>{}));
    EXPECT_EQ(Sources(Transition("NoSuchState", "Target")), (std::vector<std::string>{}));
}

TEST_F(xAnimTableTest, AStateLeadsBackToItselfOnlyInTheTransitionToSelfEndMode) {
    State("IdleA");
    State("IdleB", AnimState_EndTranToSelf);
    EXPECT_EQ(Sources(Transition("Idle*", "IdleA")), (std::vector<std::string>{"IdleB"}));
    // The pattern matches both states. IdleA was left out of its own transition above, but IdleB
    // has the end mode that allows a link to itself.
    EXPECT_EQ(Sources(Transition("Idle*", "IdleB")), (std::vector<std::string>{"IdleA", "IdleB"}));
}

TEST_F(xAnimTableTest, AConditionalTransitionIsLinkedOnceADefaultOneTwice) {
    xAnimState* idle = State("Idle");
    State("Walk");
    // Idle is named directly and by the pattern, then added once more below: three attempts, one
    // link.
    xAnimTransition* t = Transition("Idle Idle*", "Walk");
    _xAnimTableAddTransition(table_, t, "Idle", nullptr);
    EXPECT_EQ(Links(idle->List, t), 1);
    xAnimTransition* d = Transition("Idle", "Walk", AnimTran_Default);
    // Default transitions go into a list of their own and are not checked for being there already,
    // so this second call adds a second link.
    _xAnimTableAddTransition(table_, d, "Idle", nullptr);
    EXPECT_EQ(Links(idle->Default, d), 2);
    EXPECT_EQ(Links(idle->List, d), 0);
}

TEST_F(xAnimTableTest, ADestinationTemplateDerivesADestinationPerSource) {
    xAnimState* jump2 = State("Jump02");
    xAnimState* jump3 = State("Jump03");
    xAnimState* land2 = State("LandJump02");
    // The braces capture the whole source name and "@" puts it into the destination: Jump02 gives
    // LandJump02. There is no LandJump03, which leaves Jump03 as the source without a match.
    xAnimTransition* at = Transition("{Jump#}", "Land@");
    EXPECT_EQ(table_->TransitionList, at);
    ASSERT_NE(jump2->List, nullptr);
    EXPECT_EQ(jump2->List->T->Dest, land2);
    EXPECT_EQ(DestOf(jump3), "") << "'@' links a source whose derived name is missing, without destination";
    EXPECT_NE(jump2->List->T, jump3->List->T) << "each source has its own copy";

    // A new table, since DestOf reads just the first link and the old states already have one.
    table_ = xAnimTableNew("tilde", 0, nullptr, nullptr);
    jump2 = State("Jump02");
    jump3 = State("Jump03");
    land2 = State("LandJump02");
    Transition("{Jump#}", "Land~");
    EXPECT_EQ(DestOf(jump2), "LandJump02");
    EXPECT_EQ(DestOf(jump3), "-") << "'~' skips it";

    table_ = xAnimTableNew("few", 0, nullptr, nullptr);
    State("Jump02");
    State("LandJump02");
    Transition("Jump#", "Land@"); // nothing captured: the name names no state
    EXPECT_EQ(DestOf(xAnimTableGetState(table_, "Jump02")), "");
}

TEST_F(xAnimTableTest, TemplatesMatchPlainNamesInTheirLetterCase) {
    State("Jump");
    State("LandJump");
    // Without the template, jump would find Jump through the hash; with one, even a plain source
    // name goes through the case-sensitive matcher.
    Transition("jump", "Land@");
    EXPECT_EQ(DestOf(xAnimTableGetState(table_, "Jump")), "-");
}

TEST_F(xAnimTableTest, EqualPrioritiesListConditionalsFirstNewerBeforeOlderBehindTheHead) {
    xAnimState* idle = State("Idle");
    State("Dest");
    xAnimTransition* x = Transition("Idle", "Dest", 0, 5);
    xAnimTransition* y = Transition("Idle", "Dest", 0, 5);
    xAnimTransition* z = Transition("Idle", "Dest", 0, 5);
    xAnimTransition* plain = Transition("Idle", "Dest", 0, 5, nullptr);
    xAnimTransition* high = Transition("Idle", "Dest", 0, 9, nullptr);
    xAnimTransition* low = Transition("Idle", "Dest", 0, 1);
    std::vector<xAnimTransition*> order;
    for (const xAnimTransitionList* n = idle->List; n; n = n->Next) order.push_back(n->T);
    // Priority decides first, so high leads although it has no condition, and low comes last
    // although it has one. Among the fives, x was there first and keeps the front, y goes in
    // behind it, z between x and y, and plain after the conditional ones.
    EXPECT_EQ(order, (std::vector<xAnimTransition*>{high, x, z, y, plain, low}));
}

TEST_F(xAnimTableTest, PerBonePairsGiveTheReciprocalOfTheSlowestArrival) {
    // Pairs of offset and rate in units of 1/1024, closed by the end mark. The first bone arrives
    // at 0 + 1/2 = 0.5, the second at 0.5 + 1/1 = 1.5; the slower one sets the length. The 4.0
    // passed as fade time has no effect when pairs are given.
    uint16_t fade[] = {0, 2048, 512, 1024, kAnimBonePairsEnd};
    xAnimState* s = xAnimTableNewState(table_, "Fade", 0, 0, 1.0f, nullptr, nullptr, 4.0f, fade, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_FLOAT_EQ(s->FadeRecip, 1.0f / 1.5f);
    // The state keeps the pointer and copies nothing, so the array has to live as long as the
    // state is used.
    EXPECT_EQ(s->FadeOffset, fade);
    uint16_t step[] = {2048, 0, kAnimBonePairsEnd};
    EXPECT_FLOAT_EQ(xAnimBonePairsRecip(step), 0.5f) << "a rate of 0 is a step at the offset";
    // An arrival at 0 gives 0 and not a division by zero.
    uint16_t none[] = {0, 0, kAnimBonePairsEnd};
    EXPECT_EQ(xAnimBonePairsRecip(none), 0.0f);
    EXPECT_EQ(State("Plain")->FadeRecip, 0.0f);
    // Empty names give a transition without destination; without pairs the blend time counts, 1 /
    // 0.25 = 4.
    xAnimTransition* t = xAnimTableNewTransition(table_, "", "", nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0.25f, nullptr);
    EXPECT_EQ(t->BlendRecip, 4.0f);
    EXPECT_EQ(t->Dest, nullptr);
    t = xAnimTableNewTransition(table_, "", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0.25f, fade);
    EXPECT_FLOAT_EQ(t->BlendRecip, 1.0f / 1.5f);
}

TEST_F(xAnimTableTest, FilesMarkTheLayersOfTheirKindAndKeepThreeAlternatives) {
    State("Walk", 0x2);
    State("Face", 0x3);
    xAnimFile skeletal{};
    xAnimFile morph{};
    morph.FileFlags = AnimFile_Morph;
    // Names in the list ignore letter case, and one that is not in the table is passed over.
    xAnimTableAddFile(table_, &skeletal, "walk, Missing");
    xAnimTableAddFile(table_, &morph, "Face");
    // Bit n stands for layer n: Walk is on layer 2 (1 << 2 = 4) and Face on layer 3 (1 << 3 = 8).
    // The file's kind decides which of the two masks gets the bit.
    EXPECT_EQ(table_->AnimIndex, 0x4u);
    EXPECT_EQ(table_->MorphIndex, 0x8u);
    EXPECT_EQ(xAnimTableGetState(table_, "Walk")->Data, &skeletal);
    EXPECT_EQ(xAnimTableAddFileID(table_, &skeletal, xStrHash("Missing"), 0, 0), nullptr);

    xAnimFile alternatives[4]{};
    xAnimState* walk = nullptr;
    // The fourth file finds the three places taken. It is not recorded among the alternatives, yet
    // Data still points at it afterwards.
    for (int i = 0; i < 4; ++i) walk = xAnimTableAddFileID(table_, &alternatives[i], xStrHash("Walk"), 10u + static_cast<uint32_t>(i), 3);
    ASSERT_NE(walk->MultiFile, nullptr);
    EXPECT_EQ(walk->MultiFile->Count, 3u);
    EXPECT_EQ(walk->MultiFile->Files[2].ID, 12u);
    EXPECT_EQ(walk->MultiFile->Files[2].File, &alternatives[2]);
    EXPECT_EQ(walk->Data, &alternatives[3]);
    for (int i = 0; i < 8; ++i) {
        // Entering picks one of the recorded alternatives, so the fourth file must be gone from
        // Data after the first round. Which one is picked is left open.
        xAnimDefaultBeforeEnter(nullptr, walk, nullptr);
        EXPECT_TRUE(walk->Data == &alternatives[0] || walk->Data == &alternatives[1] || walk->Data == &alternatives[2]);
    }
}

TEST_F(xAnimTableTest, EmptyTemporaryPoolsRefuseWithAMessage) {
    xAnimTempTransitionInit(2);
    xAnimTempStateInit(1);
    xAnimTransition templ{};
    templ.Priority = 3;
    // Not null, to show that the copy does not take over the template's place in a list.
    templ.Next = &templ;
    xAnimTransition* a = xAnimTempTransitionAlloc(&templ);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Priority, 3);
    EXPECT_EQ(a->Next, nullptr);
    EXPECT_EQ(a->Flags, AnimTran_Temp);
    ASSERT_NE(xAnimTempTransitionAlloc(nullptr), nullptr);
    ClearCaptured();
    EXPECT_EQ(xAnimTempTransitionAlloc(nullptr), nullptr);
    EXPECT_NE(Captured().find("temporary transitions is exhausted"), std::string::npos) << Captured();
    xMemPoolFree(&sxAnimTempTranPool, a);
    // The pool lends the one returned last, so the same address comes back.
    EXPECT_EQ(xAnimTempTransitionAlloc(nullptr), a);

    xAnimState* s = State("Copied", 0x401);
    xAnimState* copy = xAnimTempStateAlloc(s);
    ASSERT_NE(copy, nullptr);
    // The copy keeps the flags of its source, 0x401, and gains the temporary bit 0x800.
    EXPECT_EQ(copy->Flags, 0xC01u);
    EXPECT_EQ(copy->Next, nullptr);
    EXPECT_EQ(copy->ID, s->ID);
    EXPECT_EQ(xAnimTempStateAlloc(s), nullptr);
}

TEST_F(xAnimTableTest, DeclarationsPastTheBuildingLimitsAreRefusedWithAMessage) {
    // One more than the limit, S000 to S700. The source too many is dropped with a message and the
    // other 700 are still linked; "@" links them although no destination of the derived name
    // exists.
    xAnimTableNewStateMany(table_, "S000", 701, 0, 0, 1.0f, nullptr, nullptr, 0.0f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    ClearCaptured();
    Transition("{S#}", "X@");
    EXPECT_NE(Captured().find("at most 700 sources"), std::string::npos) << Captured();
    int linked = 0;
    for (const xAnimState* s = table_->StateList; s; s = s->Next) linked += s->List != nullptr;
    EXPECT_EQ(linked, 700);

    ClearCaptured();
    // One character over the longest token accepted.
    const std::string longToken(1020, 'S');
    EXPECT_TRUE(Sources(Transition(longToken.c_str(), "S000")).empty());
    EXPECT_NE(Captured().find("longer than 1019"), std::string::npos) << Captured();

    ClearCaptured();
    Memory::DestroyThreadStack();
    // The result is stored first and checked after the stack is back, so that later steps and
    // cases have their scratch memory again.
    const bool linkedWithoutScratch = !Sources(Transition("S000", "S001")).empty();
    Memory::CreateThreadStack(kStackArenaBytes, 0);
    EXPECT_FALSE(linkedWithoutScratch);
    EXPECT_NE(Captured().find("no 16384 bytes of stack scratch"), std::string::npos) << Captured();

    ClearCaptured();
    // The capture is the S with its three digits, and 4 + 124 = 128 is one over the limit.
    const std::string longTemplate = "@" + std::string(124, 'x'); // 4 captured digits make 128 characters
    Transition("{S#}", longTemplate.c_str());
    EXPECT_NE(Captured().find("longer than 127"), std::string::npos) << Captured();
}

TEST_F(xAnimTableTest, ATransitionWithoutAPlayableDestinationIsSkipped) {
    xAnimTempTransitionInit(4);
    xAnimState* layer0 = State("Base", 0x0);
    xAnimState* layer1 = State("Upper", 0x1);
    xAnimSingle layers[1]{};
    xAnimPlay play{};
    // A player put together by hand with layer 0 alone, so Upper on layer 1 has nowhere to play.
    play.NumSingle = 1;
    play.Single = layers;
    layers[0].Play = &play;
    play.Single[0].State = layer0;
    xAnimTransition* toUpper = xAnimTempTransitionAlloc(nullptr);
    toUpper->Dest = layer1;
    xAnimPlayStartTransition(&play, toUpper);
    EXPECT_EQ(play.Single[0].State, layer0);
    EXPECT_EQ(sxAnimTempTranPool.FreeList, toUpper) << "the temporary transition is back in its pool";
    // Dest is left unset, the second way of having nothing to play: the layer must keep its state
    // and the pool must get the transition back.
    xAnimTransition* nowhere = xAnimTempTransitionAlloc(nullptr);
    xAnimPlayStartTransition(&play, nowhere);
    EXPECT_EQ(play.Single[0].State, layer0);
    EXPECT_EQ(sxAnimTempTranPool.FreeList, nowhere);
}

} // namespace
