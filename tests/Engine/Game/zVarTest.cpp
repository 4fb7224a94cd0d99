/*
 * Checks the text variables that a "{var}" tag can insert into a text box. Each test sets the
 * globals that the variables read (players, scene, pads, accept button), runs parse_tag_var on a
 * hand-built tag and looks at the jot it fills. A jot left without a context means the name was
 * not found, which differs from a variable whose text is empty. The last test looks the tag up by
 * name after var_init has run.
 */
#include "Engine/Game/zVar.h"

#include "Engine/Core/x/xTRC.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "tests/TestSupport.h"

#include <cstring>
#include <string>

namespace {

substr Text(const char* text) { return substr{text, std::strlen(text)}; }

class zVarTest : public EngineTest {
protected:
    // The globals point into this fixture and at the test's scene, so they are cleared before the
    // fixture and its players_ are destroyed.
    void TearDown() override {
        globals.players = zPlayerContainer{};
        globals.sceneCur = nullptr;
        globals.acceptButtonFlipped = false;
        for (_tagTRCPadInfo& pad : gTrcPad) pad = _tagTRCPadInfo{};
        EngineTest::TearDown();
    }

    /// The jot of a "{var...}" tag with that action and value.
    static xtextbox::jot Parse(const char* action, const char* value) {
        // Starts zeroed, so a context that is still null afterwards shows that the parser wrote
        // nothing.
        xtextbox::jot j{};
        const xtextbox box;
        const xtextbox::split_tag tag{Text("{var}"), Text("var"), Text(action), Text(value)};
        parse_tag_var(j, box, box, tag);
        return j;
    }
    /// The text a variable tag inserts, or "(none)".
    static std::string Inserted(const char* name) {
        const xtextbox::jot j = Parse(":", name);
        return j.context ? static_cast<const char*>(j.context) : "(none)";
    }

    zPlayer players_[2];
};

TEST_F(zVarTest, EachVariableGivesItsText) {
    static zScene scene;
    scene.sceneID = zSceneIdOf("JU01");
    globals.sceneCur = &scene;
    // The fractions are cut toward zero, not rounded or floored: 1.9 gives 1, -2.7 gives -2 and
    // 300.5 gives 300.
    players_[0].position[0] = 1.9f;
    players_[0].position[1] = -2.7f;
    players_[0].position[2] = 300.5f;
    globals.players.playerArray[0] = &players_[0];
    globals.players.numPlayers = 1;
    struct Row {
        const char* name;
        const char* text;
    } rows[] = {
        {"ActivePad", "P?"},
        {"CurrentScene", "JU01"},
        {"HealthP1", "P1: 0.00/0.00"},
        {"HealthP2", ""},
        {"HealthP3", ""},
        {"HealthP4", ""},
        {"MCMaxSpace", "24"},
        {"MCMinSpace", "6"},
        {"MissingPad", ""},
        {"PlayerPosition", "1,-2,300"},
        {"TrophyError", "18"},
        {"UIAcceptImage", "{i:UI_ACCEPT_IMAGE_DEFAULT}"},
        {"UICancelImage", "{i:UI_CANCEL_IMAGE_DEFAULT}"},
        {"healthp1", "P1: 0.00/0.00"},
        {"UICANCELIMAGE", "{i:UI_CANCEL_IMAGE_DEFAULT}"},
        {"Health", "(none)"},
        {"HealthP5", "(none)"},
        {"ActivePads", "(none)"},
    };
    // The lower-case and upper-case rows show that case is ignored; "Health" and "ActivePads" show
    // that the whole name must match, neither a prefix nor a longer word.
    for (const Row& r : rows) EXPECT_EQ(Inserted(r.name), r.text) << r.name;
}

TEST_F(zVarTest, ASecondPlayerAndAFlippedAcceptButtonAndAMissingPadShow) {
    globals.players.playerArray[0] = &players_[0];
    globals.players.playerArray[1] = &players_[1];
    globals.players.numPlayers = 2;
    globals.acceptButtonFlipped = true;
    // Pad 1 is reported by its index, hence the "1" expected below.
    gTrcPad[1] = {0, TRC_PadMissing, TRC_PadStateMissingDuringGameplay};
    EXPECT_EQ(Inserted("HealthP2"), "P2: 0.00/0.00");
    EXPECT_EQ(Inserted("HealthP3"), "");
    EXPECT_EQ(Inserted("UIAcceptImage"), "{i:UI_ACCEPT_IMAGE_FLIPPED}");
    EXPECT_EQ(Inserted("UICancelImage"), "{i:UI_CANCEL_IMAGE_FLIPPED}");
    EXPECT_EQ(Inserted("MissingPad"), "1");
    // The same pad missing during a cutscene gives an empty text, so the pad state decides and not
    // just the missing pad.
    gTrcPad[1].padstate = TRC_PadStateMissingDuringCutscene;
    EXPECT_EQ(Inserted("MissingPad"), "");
    EXPECT_EQ(Inserted("CurrentScene"), "");
}

TEST_F(zVarTest, AFoundNameInsertsItsTextAndAnythingElseLeavesTheJotAlone) {
    const xtextbox::jot found = Parse(":", "TrophyError");
    EXPECT_EQ(found.context_size, 0xFC00);
    EXPECT_EQ(found.flag[1], 0xC0);
    EXPECT_EQ(found.flag[0], 0);

    const xtextbox::jot missing = Parse(":", "NoSuchVariable");
    EXPECT_EQ(missing.context, nullptr);
    EXPECT_EQ(missing.context_size, 0);
    EXPECT_EQ(missing.flag[1], 0);

    struct Row {
        const char* action;
        const char* value;
    } untouched[] = {{":", "H"}, {":", ""}, {"=", "HealthP1"}, {"", "HealthP1"}, {"::", "HealthP1"}};
    // The jot is filled beforehand, so a parser that cleared it on failure would be caught as well
    // as one that wrote to it. Only the action ":" inserts; "=", an empty action and "::" are
    // ignored even with a known name.
    for (const Row& r : untouched) {
        xtextbox::jot j{};
        j.context = "kept";
        j.context_size = 7;
        const xtextbox box;
        parse_tag_var(j, box, box, xtextbox::split_tag{Text("{var}"), Text("var"), Text(r.action), Text(r.value)});
        EXPECT_STREQ(static_cast<const char*>(j.context), "kept") << "action '" << r.action << "' value '" << r.value << "'";
        EXPECT_EQ(j.context_size, 7);
    }
}

TEST_F(zVarTest, VarInitRegistersTheVarTagOnce) {
    var_init();
    var_init();
    int index = 0;
    const xtextbox::tag_type* tag = xtextbox::find_format_tag(Text("VAR"), index);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->parse_tag, &parse_tag_var);
    EXPECT_EQ(tag->reset_tag, nullptr);
    // A failed lookup also sets the index to -1; "va" shows that a prefix of the tag's name does
    // not match.
    EXPECT_EQ(xtextbox::find_format_tag(Text("va"), index), nullptr);
    EXPECT_EQ(index, -1);
}

} // namespace
