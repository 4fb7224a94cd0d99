// The two button maps, row by row, and which rows a person's controller answers.
#include "Engine/Game/zPlayerInputMaps.h"
#include "zPlayerInputTestSupport.h"

#include <sstream>
#include <string>

namespace {

using namespace zPlayerInputNS;

/// One action's rows as written in the design tables; null for the default rows the last eight lack.
struct MapRowText {
    int action;
    // The Wii columns are compared with WiiMapRow and the default columns with DefaultMapRow. A
    // plus sign joins buttons that form one combination.
    const char* wiiType;
    const char* wiiButtons;
    const char* defaultType;
    const char* defaultButtons;
};

// Rows run in action order from 0 to 103. The names are kept as text and turned into numbers by
// TypeOfName and MaskOfNames, so a mismatch points at one readable row.
const MapRowText kMapRows[] = {
    {0, "MENU", "UNUSED", "MENU", "A"},
    {1, "MENU", "UNUSED", "MENU", "B"},
    {2, "MENU", "UP", "MENU", "UP"},
    {3, "MENU", "DOWN", "MENU", "DOWN"},
    {4, "MENU", "LEFT", "MENU", "LEFT"},
    {5, "MENU", "RIGHT", "MENU", "RIGHT"},
    {6, "GAME", "UNUSED", "GAME", "A"},
    {7, "GAME", "UNUSED", "GAME", "B"},
    {8, "GAME", "A", "GAME", "A"},
    {9, "GAME", "L1", "GAME", "B"},
    {10, "GAME", "START", "GAME", "START"},
    {11, "GAME", "LEFT", "GAME", "LEFT"},
    {12, "GAME", "RIGHT", "GAME", "RIGHT"},
    {13, "GAME", "A", "GAME", "A"},
    {14, "GAME", "B", "GAME", "C"},
    {15, "GAME", "L2", "GAME", "R1"},
    {16, "GAME", "R2", "GAME", "L1"},
    {17, "GAME", "LEFT", "GAME", "LEFT"},
    {18, "GAME", "UP", "GAME", "UP"},
    {19, "GAME", "DOWN", "GAME", "DOWN"},
    {20, "GAME", "RIGHT", "GAME", "RIGHT"},
    {21, "GAME", "START", "GAME", "START"},
    {22, "GAME", "L2", "GAME", "L2+C"},
    {23, "GAME", "L1", "GAME", "L1+B"},
    {24, "GAME", "DOWN", "GAME", "DOWN+R1"},
    {25, "GAME", "B", "GAME", "A"},
    {26, "GAME", "B", "GAME", "R2"},
    {27, "GAME", "A", "GAME", "D"},
    {28, "GAME", "A", "GAME", "D"},
    {29, "GAME", "B", "GAME", "B"},
    {30, "GAME", "UP", "GAME", "UP"},
    {31, "GAME", "B", "GAME", "R2"},
    {32, "GAME", "L2", "GAME", "L2"},
    {33, "GAME", "L1", "GAME", "B"},
    {34, "GAME", "UP", "GAME", "R1"},
    {35, "GAME", "LEFT", "GAME", "L1"},
    {36, "GAME", "A", "GAME", "A"},
    {37, "GAME", "R2", "GAME", "D"},
    {38, "GAME", "DOWN", "GAME", "C"},
    {39, "GAME", "SELECT", "GAME", "RSTICK"},
    {40, "GAME", "R1", "GAME", "SELECT"},
    {41, "GAME", "A+B", "GAME", "C"},
    {42, "GAME", "A", "GAME", "A"},
    {43, "GAME", "B", "GAME", "B"},
    {44, "GAME", "L1", "GAME", "SELECT"},
    {45, "DEBUG", "START", "GAME", "L1+L2"},
    {46, "GAME", "L1", "GAME", "C"},
    {47, "GAME", "SELECT", "GAME", "D"},
    {48, "GAME", "L1+L2", "GAME", "L1+L2+R1+R2"},
    {49, "GAME", "C", "DEBUG", "L1"},
    {50, "GAME", "D", "DEBUG", "R1"},
    {51, "GAME", "L1", "DEBUG", "B"},
    {52, "GAME", "B", "DEBUG", "A"},
    {53, "GAME", "R2", "DEBUG", "B"},
    {54, "GAME", "DOWN", "DEBUG", "C"},
    {55, "GAME", "UP", "DEBUG", "D"},
    {56, "GAME", "B", "DEBUG", "L1"},
    {57, "DEBUG", "L1", "DEBUG", "R1"},
    {58, "DEBUG", "B", "DEBUG", "L2"},
    {59, "DEBUG", "R1", "DEBUG", "R2"},
    {60, "DEBUG", "A", "DEBUG", "SELECT"},
    {61, "DEBUG", "B", "DEBUG", "START"},
    {62, "DEBUG", "C", "DEBUG", "D"},
    {63, "DEBUG", "D", "DEBUG", "SELECT"},
    {64, "DEBUG", "L1", "DEBUG", "C"},
    {65, "DEBUG", "R1", "DEBUG", "START"},
    {66, "DEBUG", "L2", "DEBUG", "L2"},
    {67, "DEBUG", "R2", "DEBUG", "L2"},
    {68, "DEBUG", "SELECT", "DEBUG", "LSTICK"},
    {69, "DEBUG", "START", "DEBUG", "RSTICK"},
    {70, "DEBUG", "B", "DEBUG", "UP"},
    {71, "DEBUG", "SELECT", "DEBUG", "DOWN"},
    {72, "DEBUG", "D", "DEBUG", "LEFT"},
    {73, "DEBUG", "START", "DEBUG", "RIGHT"},
    {74, "DEBUG", "L2", "DEBUG", "LSTICK"},
    {75, "DEBUG", "L2", "MISC", "LSTICK+RSTICK"},
    {76, "DEBUG", "LSTICK", "MISC", "SELECT"},
    {77, "DEBUG", "RSTICK", "MISC", "A"},
    {78, "DEBUG", "UP", "MISC", "B"},
    {79, "DEBUG", "DOWN", "MISC", "C"},
    {80, "DEBUG", "LEFT", "MISC", "D"},
    {81, "DEBUG", "RIGHT", "MISC", "L1"},
    {82, "DEBUG", "L2", "MISC", "R1"},
    {83, "MISC", "HOME", "MISC", "L2"},
    {84, "MISC", "SELECT", "MISC", "R2"},
    {85, "MISC", "A", "MISC", "LSTICK"},
    {86, "MISC", "B", "MISC", "RSTICK"},
    {87, "MISC", "C", "MISC", "SELECT"},
    {88, "MISC", "D", "MISC", "START"},
    {89, "MISC", "L1", "MISC", "UP"},
    {90, "MISC", "R1", "MISC", "DOWN"},
    {91, "MISC", "L2", "MISC", "LEFT"},
    {92, "MISC", "R2", "MISC", "RIGHT"},
    {93, "MISC", "LSTICK", "MISC", "HOME"},
    {94, "MISC", "RSTICK", "MISC", "UNUSED"},
    {95, "MISC", "SELECT", "MISC", "all buttons except UNUSED"},
    {96, "MISC", "START", nullptr, nullptr},
    {97, "MISC", "UP", nullptr, nullptr},
    {98, "MISC", "DOWN", nullptr, nullptr},
    {99, "MISC", "LEFT", nullptr, nullptr},
    {100, "MISC", "RIGHT", nullptr, nullptr},
    {101, "MISC", "HOME", nullptr, nullptr},
    {102, "MISC", "UNUSED", nullptr, nullptr},
    {103, "MISC", "all buttons except UNUSED", nullptr, nullptr},
};

// The position of a name in the array is its pad type value, so DEBUG is 0, MENU 1, GAME 2 and
// MISC 3. The order must stay in step with PadType, because the results are compared with
// buttonType and used as an index.
int TypeOfName(const std::string& name) {
    static const char* const names[] = {"DEBUG", "MENU", "GAME", "MISC"};
    for (int t = 0; t < 4; ++t)
        if (name == names[t]) return t;
    // An unknown name is a typing error in the table; it fails the test without stopping it, and
    // -1 matches none of the four types.
    ADD_FAILURE() << "pad type " << name;
    return -1;
}

/// The bit of each button name, as the button table gives them.
int MaskOfNames(const std::string& text) {
    // Each button has a bit of its own, so a combination is the OR of its parts: L2+C gives 0x80 |
    // 0x4000 = 0x4080, and A+B gives 0x3000.
    struct Bit {
        const char* name;
        int value;
    };
    static const Bit bits[] = {
        {"START", 0x1},   {"SELECT", 0x2},  {"LEFT", 0x4},    {"RIGHT", 0x8}, {"UP", 0x10},       {"DOWN", 0x20},
        {"L1", 0x40},     {"L2", 0x80},     {"R1", 0x100},    {"R2", 0x200},  {"LSTICK", 0x400},  {"RSTICK", 0x800},
        {"A", 0x1000},    {"B", 0x2000},    {"C", 0x4000},    {"D", 0x8000},  {"UNUSED", 0x10000}, {"HOME", 0x20000},
    };
    // This text is a phrase and not a button name, so it is handled before the split. The 18
    // button bits make 0x3FFFF, and without UNUSED the mask is 0x2FFFF.
    if (text == "all buttons except UNUSED") return 0x3FFFF & ~0x10000;
    int mask = 0;
    std::stringstream parts(text);
    std::string part;
    // Splitting at the plus sign takes one name per turn; a single name such as HOME passes
    // through once.
    while (std::getline(parts, part, '+')) {
        bool found = false;
        for (const Bit& b : bits) {
            if (part == b.name) {
                mask |= b.value;
                found = true;
            }
        }
        // A misspelt button would otherwise just be missing from the mask and show up as a
        // confusing mismatch.
        if (!found) ADD_FAILURE() << "button " << part;
    }
    return mask;
}

TEST(zPlayerInputMapsTest, TheWiiMapHas104RowsAsDesigned) {
    // The count is asserted first, since a row missing from the table would leave its action
    // untested.
    ASSERT_EQ(std::size(kMapRows), 104u);
    for (const MapRowText& r : kMapRows) {
        const ButtonMap* row = WiiMapRow(r.action);
        // The assertion stops the test before a null row is read.
        ASSERT_NE(row, nullptr) << r.action;
        EXPECT_EQ(row->buttonType, TypeOfName(r.wiiType)) << r.action;
        EXPECT_EQ(row->buttonCombo, MaskOfNames(r.wiiButtons)) << r.action;
    }
    // The valid actions are 0 to 103, and a number just outside either end gives null.
    EXPECT_EQ(WiiMapRow(104), nullptr);
    EXPECT_EQ(WiiMapRow(-1), nullptr);
}

TEST(zPlayerInputMapsTest, TheDefaultMapHas96RowsAsDesignedAndNoneForTheLastEight) {
    int rows = 0;
    for (const MapRowText& r : kMapRows) {
        const ButtonMap* row = DefaultMapRow(r.action);
        // Actions 96 to 103 have no default columns, so null is the right answer for them and
        // there is no row to compare.
        if (!r.defaultType) {
            EXPECT_EQ(row, nullptr) << r.action;
            continue;
        }
        // Only rows with a default are counted: 104 less the last eight gives the 96 checked
        // below.
        ++rows;
        ASSERT_NE(row, nullptr) << r.action;
        EXPECT_EQ(row->buttonType, TypeOfName(r.defaultType)) << r.action;
        EXPECT_EQ(row->buttonCombo, MaskOfNames(r.defaultButtons)) << r.action;
    }
    EXPECT_EQ(rows, 96);
    EXPECT_EQ(DefaultMapRow(-1), nullptr);
}

// A remote with a Nunchuk holding every button it has: the plus button is START, minus SELECT, 1 R1,
// 2 R2, C L1 and Z L2 (the pad layer's mapping); it has no stick buttons and no C or D.
class zPlayerInputMapsHumanTest : public ScriptedPadTest {
protected:
    // The bits add up to 0x233FF. Missing are LSTICK 0x400, RSTICK 0x800, C 0x4000, D 0x8000 and
    // UNUSED 0x10000, so a row that needs one of these cannot answer.
    static constexpr int kHeld = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x200 | 0x1000 | 0x2000 | 0x20000;

    void SetUp() override {
        ScriptedPadTest::SetUp();
        // The remote and its Nunchuk connect at frame 0, and the buttons go down together at frame
        // 20, after the connection has had time to settle.
        StartPads("0 0 connect\n0 0 ext nunchuk\n20 0 buttons left+right+down+up+plus+1+2+a+b+minus+home+c+z\n");
        // These frames run without a button held, so that the step after the loop is the one in
        // which they go down.
        while (NextFrame() < 20) {
            Step(&input, &port, 1);
            EndFrame();
        }
        // No EndFrame follows, so the test bodies still query the frame of the press; one frame
        // later the buttons would be held but no longer newly pressed.
        Step(&input, &port, 1);
        // A disabled pad answers nothing, which would let the tests that expect false pass for the
        // wrong reason.
        ASSERT_FALSE(input.IsPadDisabled());
    }

    /// What a mapped query must answer by the design tables: the row's type may answer, and the
    /// buttons are all held.
    bool Expected(const MapRowText& r, int current, const bool* disabled) const {
        // Only the Wii columns are used, since the input under test is a remote.
        const int type = TypeOfName(r.wiiType), mask = MaskOfNames(r.wiiButtons);
        // A disabled type is refused first, even when it is the current one or MISC. Otherwise the
        // current type and MISC may answer: with GAME current, a MENU row is refused and a MISC
        // row is let through.
        if (disabled[type] || (type != current && type != PADTYPE_MISC)) return false;
        // The whole combination has to be held. A+B is 0x3000 and passes, while C is 0x4000,
        // shares no bit with kHeld and fails.
        return (mask & kHeld) == mask;
    }

    zPlayerInputHuman input;
    unsigned port = 0;
};

TEST_F(zPlayerInputMapsHumanTest, AMappedQueryAnswersForTheCurrentPadTypeOrMiscWhileThatTypeIsEnabled) {
    struct TypeCase {
        PadType current;
        PadType disabled; ///< PADTYPE_LAST for none
    };
    // The first three cases change the current type with everything enabled. The others disable
    // the current type, MISC, and a type that is not current, which must make no difference to
    // MENU.
    const TypeCase cases[] = {
        {PADTYPE_GAME, PADTYPE_LAST}, {PADTYPE_MENU, PADTYPE_LAST}, {PADTYPE_DEBUG, PADTYPE_LAST},
        {PADTYPE_GAME, PADTYPE_GAME}, {PADTYPE_GAME, PADTYPE_MISC}, {PADTYPE_MENU, PADTYPE_GAME},
    };
    for (const TypeCase& c : cases) {
        input.SetPadType(c.current);
        bool disabled[4] = {};
        // The same input serves all the cases, so the type disabled by the one before has to be
        // enabled again.
        for (int t = 0; t < 4; ++t) input.EnablePadType(static_cast<PadType>(t));
        if (c.disabled != PADTYPE_LAST) {
            input.DisablePadType(c.disabled);
            disabled[c.disabled] = true;
        }
        for (const MapRowText& r : kMapRows) {
            const bool expected = Expected(r, c.current, disabled);
            // The table holds plain numbers, and the number of a row is the value of its action.
            const Action a = static_cast<Action>(r.action);
            EXPECT_EQ(input.On(a, false, true) != 0, expected) << r.action << " type " << c.current << " off " << c.disabled;
            // Every held button went down in this frame.
            EXPECT_EQ(input.Pressed(a, false, true) != 0, expected) << r.action << " type " << c.current;
            // Nothing was let go in this frame, so a release must be false whatever the type.
            EXPECT_FALSE(input.Released(a, false, true)) << r.action;
        }
    }
}

TEST_F(zPlayerInputMapsHumanTest, RowsOfTheUnusedButtonAloneNeverFire) {
    // These actions carry only the UNUSED bit, 0x10000, which no button of the remote sets.
    for (Action a : {MENUACTION_ACTIVATE, MENUACTION_CANCEL, GAMEACTION_ACCEPT, GAMEACTION_CANCEL, MISCACTION_CRASHDUMP}) {
        // Trying each type as the current one shows that the button, not the pad type, keeps the
        // rows silent.
        for (int t = PADTYPE_DEBUG; t <= PADTYPE_MISC; ++t) {
            input.SetPadType(static_cast<PadType>(t));
            EXPECT_FALSE(input.On(a, false, true)) << a;
            // The second argument makes no difference to a row that has no real button.
            EXPECT_FALSE(input.On(a, true, true)) << a;
            EXPECT_FALSE(input.Pressed(a, true, true)) << a;
        }
    }
}

TEST_F(zPlayerInputMapsHumanTest, AGamePadReadsUpAsMiscButNotAsMenu) {
    ASSERT_EQ(input.GetPadType(), PADTYPE_GAME);
    // Both actions map to the UP button, which is held; only their types differ, and MENU is not
    // the current one.
    EXPECT_FALSE(input.On(MENUACTION_UP, false, true));
    EXPECT_TRUE(input.On(MISCACTION_UP, false, true));
    // The whole input switched off answers nothing.
    input.DisablePad();
    // DisablePad works on the whole input, so it silences MISC as well, which otherwise answers
    // under any current type.
    EXPECT_FALSE(input.On(MISCACTION_UP, false, true));
    // With the last argument false the value is taken as a button mask and not as a map row: 0x10
    // is UP here, while row 16 would be R2. Such direct queries obey DisablePad too.
    EXPECT_FALSE(input.On(static_cast<Action>(0x10), false, false));
    input.EnablePad();
    EXPECT_TRUE(input.On(static_cast<Action>(0x10), false, false));
    // A press seen once can be hidden from the rest of the frame.
    EXPECT_TRUE(input.Pressed(GAMEACTION_JUMP, false, true));
    // The argument is a button mask, and 0x1000 is A, the button of the jump action.
    input.ClearPressed(0x1000);
    EXPECT_FALSE(input.Pressed(GAMEACTION_JUMP, false, true));
    // Only the press is hidden; the button still counts as held.
    EXPECT_TRUE(input.On(GAMEACTION_JUMP, false, true));
}

} // namespace
