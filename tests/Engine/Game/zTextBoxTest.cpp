// Text box objects: made from their 152-byte record with the record's text as the first segment,
// events that set, add and clear segments, the active list that show and hide keep, resets, the
// backdrop switch, and the scene start's tag and list.
#include "Engine/Game/zTextBox.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zSceneLife.h"
#include "Engine/Schema/TextBox.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/StringsAssetBlobEntity.h"
#include "tests/Engine/Game/SceneLifeTestSupport.h"
#include "tools/StringTableWriter.h"

#include <string>
#include <vector>

namespace zTextBoxTest {

constexpr uint64_t kTable = 0x5101;
// The events are told apart by these numbers alone, whether they are sent straight to cb_dispatch
// or through zEntEvent.
constexpr unsigned int kReset = 0xA8B93047;
constexpr unsigned int kSceneEnd = 0x2DE3146B;
constexpr unsigned int kShow = 0x27858BA2;
constexpr unsigned int kHide = 0xAE72E9E5;
constexpr unsigned int kSetText = 0x2E646593;
constexpr unsigned int kAddText = 0x6575BFCE;
constexpr unsigned int kClearText = 0x3D2D81AE;
constexpr unsigned int kBackdropOn = 0x39A97AB8;
constexpr unsigned int kBackdropOff = 0x81B9C856;

/// A text box record of 152 bytes whose text key (empty: stored as 0) follows it; `cutKey` leaves
/// the key without its terminator at the blob's end.
std::vector<unsigned char> Record(uint64_t uid, const std::string& key, bool cutKey = false) {
    // The field sizes must add up to 152, because the key is appended there: 16 for the head, 4
    // for the text offset, 16 for the bounds (36), 28 up to the mask word (64), 32 (96), 32 for
    // the backdrop (128), 12 for the shadow (140) and 12 for links and padding.
    RecordBytes r;
    r.U64(uid).U32(xStrHash("text_box")).U16(0).U16(0);
    // The text is named by its offset from the record's start, and 152 is the first byte behind
    // the record. A 0 means no text, as no key can stand at the head.
    r.U32(key.empty() ? 0 : 152);
    r.F(0.1f).F(0.2f).F(0.5f).F(0.25f); // bounds
    r.U32(0).U32(2).F(0.02f).F(0.04f).F(0.0f).F(0.0f).U32(0xFFFFFFFF);
    r.Zero(16).U32(1).U32(0).U32(0x64).F(1.0f);
    r.U32(0).U32(0x000000FF).U64(0).Zero(16); // backdrop
    r.U32(0x11223344).F(3.0f).F(-1.5f);      // shadow
    r.U32(0).U32(0).U32(0);                   // no links, padding
    for (char c : key) r.U8(static_cast<uint8_t>(c));
    // Without this zero the key's characters run up to the last byte of the blob, so a reader
    // looking for the end of the string would leave it.
    if (!key.empty() && !cutKey) r.U8(0);
    return r.b;
}

/// An event's parameters whose first word is a string id.
struct Params : Zozu::EventAny {
    // Stored big-endian, as the dispatch reads it; the wrapper converts on assignment, so tests
    // assign plain hashes.
    BE<uint32_t> id;
    uint8_t rest[20] = {};
};

class zTextBoxTest : public RenderResourceTest {
protected:
    void SetUp() override {
        RenderResourceTest::SetUp();
        // The creation callback must be in place before the first text box record is activated,
        // since that is what turns the record into an object.
        Util::g_rttidDataTable[ztextbox::kTypeIndex].createCB = &Util::RTTID_CreateAs<Zozu::text_box>;
        // The list head is static and outlives a test, so it is emptied both before and after each
        // one.
        ztextbox::clear_active();
        std::vector<unsigned char> blob;
        std::string error;
        ASSERT_TRUE(StringTableTool::BuildStringTable("TB_HELLO \"Hello\"\nTB_ONE \"one\"\nTB_TWO \"two\"\nTB_THREE \"three\"\n", "table", blob, error))
            << error;
        ASSERT_TRUE(Register(kTable, xStrHash("StringsAsset"), blob));
        // The table has to be active before any box is made, because a box looks up its record's
        // key while it is being created.
        ASSERT_NE(Activate(kTable), nullptr);
    }
    void TearDown() override {
        // Handles are not deactivated when the world stops: give back what the test made.
        for (uint64_t uid : boxes_)
            if (H(uid)->entity) H(uid)->Release(Util::Referrer{});
        // The table goes after the boxes that took their text from it, and before the base class
        // takes the world down.
        H(kTable)->Release(Util::Referrer{});
        ztextbox::clear_active();
        RenderResourceTest::TearDown();
    }
    /// A text box made from a record with the text key; null when it is refused.
    ztextbox* Box(uint64_t uid, const std::string& key, bool cutKey = false) {
        EXPECT_TRUE(Register(uid, xStrHash("text_box"), Record(uid, key, cutKey)));
        // Noted before activation, so a uid whose record is refused is in the list too; TearDown
        // therefore checks for an entity before it releases.
        boxes_.push_back(uid);
        return static_cast<ztextbox*>(Activate(uid));
    }
    static void Send(ztextbox* box, unsigned int event, const char* key = nullptr) {
        Params p;
        // Without a key the id is 0, which is how an event says that it brings no string. The
        // parameters live on the stack and last only for the dispatch.
        p.id = key ? xTextKeyHash(key) : 0;
        ztextbox::cb_dispatch(nullptr, box, event, &p);
    }
    static std::vector<std::string> Segments(const ztextbox* box) {
        // Copies the characters, so tests compare text and not pointers, and only the first
        // segments_size entries are read.
        return std::vector<std::string>(box->segments, box->segments + box->segments_size);
    }
    static std::vector<const ztextbox*> Active() {
        std::vector<const ztextbox*> list;
        // Stops at eight boxes, more than any test shows, so a list linked into a ring fails a
        // comparison instead of hanging the test.
        for (const ztextbox* b = ztextbox::head_active; b && list.size() < 8; b = b->next) list.push_back(b);
        return list;
    }

    std::vector<uint64_t> boxes_;
};

TEST_F(zTextBoxTest, ARecordMakesAnInactiveBoxWithItsTextAsTheOnlySegmentAndItsShadow) {
    ztextbox* box = Box(0xB001, "TB_HELLO");
    ASSERT_NE(box, nullptr) << Captured();
    EXPECT_EQ(box->baseType, 0xBBu);
    EXPECT_EQ(box->id, 0xB001u);
    EXPECT_EQ(box->tb.context, box);
    // A new box is due for layout and shows its backdrop, but lacks the active bit: creating a box
    // does not show it.
    EXPECT_EQ(box->flag, ztextbox::kDirty | ztextbox::kShowBackdrop);
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"Hello"}));
    EXPECT_EQ(box->next, nullptr);
    EXPECT_EQ(box->prev, nullptr);
    EXPECT_EQ(ztextbox::head_active, nullptr);
    const xColor shadow = box->tb.font.shadowColor;
    // The record's 0x11223344 is read with red in the highest byte and alpha in the lowest.
    EXPECT_EQ((std::vector<int>{shadow.r, shadow.g, shadow.b, shadow.a}), (std::vector<int>{0x11, 0x22, 0x33, 0x44}));
    EXPECT_FLOAT_EQ(box->tb.font.shadowOffsetX, 3.0f);
    EXPECT_FLOAT_EQ(box->tb.font.shadowOffsetY, -1.5f);
}

TEST_F(zTextBoxTest, ARecordWithoutAFoundTextStartsWithNoSegments) {
    struct Case {
        const char* what;
        std::string key;
        bool cut;
    } cases[] = {{"stored as 0", "", false}, {"not in the table", "TB_MISSING", false}, {"running past the blob", "TB_HELLO", true}};
    // Each case takes a fresh uid, since the boxes of the earlier cases stay registered until
    // TearDown. A text that can't be found costs the box its segment but not its creation.
    uint64_t uid = 0xB010;
    for (const Case& c : cases) {
        ztextbox* box = Box(uid++, c.key, c.cut);
        ASSERT_NE(box, nullptr) << c.what;
        EXPECT_EQ(box->segments_size, 0u) << c.what;
        EXPECT_EQ(box->flag, ztextbox::kDirty | ztextbox::kShowBackdrop) << c.what;
    }
}

TEST_F(zTextBoxTest, ARecordCutBeforeItsPaddingMakesNoBox) {
    // The links fit, so the record is taken; the object needs all 152 bytes.
    std::vector<unsigned char> bytes = Record(0xB020, "");
    // Drops the last 4 of the 152 bytes, which are the padding word. With an empty key nothing
    // follows the record, so it really ends there.
    bytes.resize(148);
    ASSERT_TRUE(Register(0xB020, xStrHash("text_box"), bytes));
    // Registered without Box, so the uid has to be noted by hand for TearDown.
    boxes_.push_back(0xB020);
    EXPECT_EQ(Activate(0xB020), nullptr);
    EXPECT_NE(Captured().find("the text box record is short"), std::string::npos) << Captured();
}

TEST_F(zTextBoxTest, ShowTwiceLeavesTheBoxInTheActiveListOnceAtItsHead) {
    ztextbox* a = Box(0xB101, "TB_HELLO");
    ztextbox* b = Box(0xB102, "TB_HELLO");
    Send(a, kShow);
    Send(b, kShow);
    Send(b, kShow);
    // Each newly shown box goes to the front. Were b linked a second time, it would become its own
    // next and the walk would never get to a.
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{b, a}));
    EXPECT_EQ(a->prev, b);
    EXPECT_TRUE(a->flag & ztextbox::kActive);
    EXPECT_TRUE(b->flag & ztextbox::kActive);
}

TEST_F(zTextBoxTest, ShowWithAStringMakesItTheOnlySegmentAndShowWithoutOneKeepsTheText) {
    ztextbox* box = Box(0xB111, "TB_HELLO");
    // An event may come with no parameters at all, which must be treated like an id of 0 and not
    // be read through.
    ztextbox::cb_dispatch(nullptr, box, kShow, nullptr);
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"Hello"}));
    Send(box, kHide);
    Send(box, kShow, "TB_TWO");
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"two"}));
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{box}));
}

TEST_F(zTextBoxTest, HideUnlinksAnActiveBoxAndChangesNothingOnAnInactiveOne) {
    ztextbox* a = Box(0xB121, "");
    ztextbox* b = Box(0xB122, "");
    ztextbox* c = Box(0xB123, "");
    Send(a, kShow);
    Send(b, kShow);
    Send(c, kShow);
    // The list is c, b, a at this point, so the removal has to join c and a in both directions;
    // the prev check covers the way back.
    Send(b, kHide); // from the middle
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{c, a}));
    EXPECT_EQ(a->prev, c);
    EXPECT_FALSE(b->flag & ztextbox::kActive);
    EXPECT_EQ(b->next, nullptr);
    Send(b, kHide); // inactive: nothing changes
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{c, a}));
    Send(c, kHide); // the head: the head moves on
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{a}));
    EXPECT_EQ(a->prev, nullptr);
}

TEST_F(zTextBoxTest, AddTextThreeTimesAfterClearTextLeavesThreeSegmentsInOrder) {
    ztextbox* box = Box(0xB131, "TB_HELLO");
    Send(box, kClearText);
    // Clears the bits that creation and ClearText left, so the dirty bit seen next must come from
    // AddText.
    box->flag = 0;
    Send(box, kAddText, "TB_ONE");
    EXPECT_TRUE(box->flag & ztextbox::kDirty);
    Send(box, kAddText, "TB_TWO");
    Send(box, kAddText, "TB_THREE");
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(zTextBoxTest, StringsNotFoundEmptySetTextAndLeaveAddTextUnchanged) {
    ztextbox* box = Box(0xB141, "TB_HELLO");
    box->flag = 0;
    Send(box, kAddText, "TB_MISSING");
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"Hello"}));
    // An add that finds no string leaves the flags alone too, so no new layout is asked for.
    EXPECT_EQ(box->flag, 0);
    Send(box, kSetText, "TB_MISSING");
    // SetText drops the old segments before the lookup counts, so an unknown string leaves an
    // empty, dirty box. An id of 0, tried further down, stops before that and keeps the text.
    EXPECT_EQ(box->segments_size, 0u);
    EXPECT_EQ(box->flag, ztextbox::kDirty);
    Send(box, kSetText, "TB_ONE");
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"one"}));
    // An id of 0 sets nothing.
    Send(box, kSetText);
    Send(box, kAddText);
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"one"}));
}

TEST_F(zTextBoxTest, AddTextBeyondSixteenSegmentsKeepsTheSixteen) {
    ztextbox* box = Box(0xB151, "");
    // The seventeenth text differs from the others, so it would show up if it replaced a segment
    // instead of being dropped.
    for (int i = 0; i < 17; ++i) Send(box, kAddText, i == 16 ? "TB_TWO" : "TB_ONE");
    EXPECT_EQ(box->segments_size, 16u);
    EXPECT_EQ(Segments(box), std::vector<std::string>(16, "one"));
}

TEST_F(zTextBoxTest, ResetAndSceneEndLeaveTheListAndGoBackToTheRecordsText) {
    for (unsigned int event : {kReset, kSceneEnd}) {
        ztextbox* box = Box(event == kReset ? 0xB161 : 0xB162, "TB_HELLO");
        // Changes all that a reset has to restore: list membership, text, segment count and
        // backdrop.
        Send(box, kShow, "TB_ONE");
        Send(box, kAddText, "TB_TWO");
        Send(box, kBackdropOff);
        // The dirty bit is taken off so that its presence afterwards proves that the event set it
        // again.
        box->flag &= static_cast<uint8_t>(~ztextbox::kDirty);
        Send(box, event);
        EXPECT_EQ(Active(), (std::vector<const ztextbox*>{})) << std::hex << event;
        EXPECT_EQ(box->flag, ztextbox::kDirty | ztextbox::kShowBackdrop) << std::hex << event;
        EXPECT_EQ(Segments(box), (std::vector<std::string>{"Hello"})) << std::hex << event;
    }
}

TEST_F(zTextBoxTest, BackdropEventsSwitchOnlyTheBackdropBitAndOtherEventsDoNothing) {
    ztextbox* box = Box(0xB171, "TB_HELLO");
    Send(box, kBackdropOff);
    EXPECT_EQ(box->flag, ztextbox::kDirty);
    Send(box, kBackdropOn);
    EXPECT_EQ(box->flag, ztextbox::kDirty | ztextbox::kShowBackdrop);
    Send(box, 0x9E1C17A9, "TB_ONE"); // "Textbox On" is the on-screen text's
    EXPECT_EQ(box->flag, ztextbox::kDirty | ztextbox::kShowBackdrop);
    EXPECT_EQ(Segments(box), (std::vector<std::string>{"Hello"}));
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{}));
}

TEST_F(zTextBoxTest, ABoxThatGoesLeavesTheActiveList) {
    ztextbox* a = Box(0xB181, "");
    ztextbox* b = Box(0xB182, "");
    Send(a, kShow);
    Send(b, kShow);
    // Gives up the box's reference while it is the head of the list. The head must move on to a,
    // or it would point at an object that is gone.
    H(0xB182)->Release(Util::Referrer{});
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{a}));
    EXPECT_EQ(a->prev, nullptr);
}

TEST_F(zTextBoxTest, EmptyingTheActiveListClearsEachBoxsLinksAndActiveBit) {
    ztextbox* a = Box(0xB191, "");
    ztextbox* b = Box(0xB192, "");
    Send(a, kShow);
    Send(b, kShow);
    // Each box has to be cleaned and not just the head: an active bit left behind could make a
    // later show take the box for one already listed.
    ztextbox::clear_active();
    EXPECT_EQ(ztextbox::head_active, nullptr);
    for (const ztextbox* box : {a, b}) {
        EXPECT_EQ(box->next, nullptr);
        EXPECT_EQ(box->prev, nullptr);
        EXPECT_FALSE(box->flag & ztextbox::kActive);
    }
    // Shown again, each is in the list once.
    Send(a, kShow);
    EXPECT_EQ(Active(), (std::vector<const ztextbox*>{a}));
}

TEST_F(zTextBoxTest, TheSceneStartsTagIsFoundInAnyCaseAndRegisteringItAgainAddsNoEntry) {
    ztextbox::register_tags();
    int index = -1;
    const char name[] = "BlahBlah";
    // The length leaves out the terminator, since substr carries its own length. The lookup also
    // reports the entry's position through index.
    const xtextbox::tag_type* tag = xtextbox::find_format_tag(substr{name, sizeof name - 1}, index);
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->parse_tag, nullptr);
    const int first = index;
    ztextbox::register_tags();
    const char last[] = "yjustify";
    // Serves as a probe: its position would move if a repeated registration put another entry
    // ahead of it.
    xtextbox::find_format_tag(substr{last, sizeof last - 1}, index);
    const int lastIndex = index;
    ztextbox::register_tags();
    xtextbox::find_format_tag(substr{last, sizeof last - 1}, index);
    EXPECT_EQ(index, lastIndex);
    xtextbox::find_format_tag(substr{name, sizeof name - 1}, index);
    EXPECT_EQ(index, first);
}

/// A scene's text box whose record names the key TB_HELLO.
TestRecord SceneTextBox(uint64_t id) {
    // The label carries the id so that the two records in one scene do not share a label. The
    // written parts follow the same 152-byte layout: 16 + 4 + 120 = 140, then 8 for the links and
    // 4 of padding.
    const std::string key = "key" + std::to_string(id);
    return {id, "text_box", 1, "ptr " + key + "\n  pad 120", "pad 4\n  label " + key + "\n  str \"TB_HELLO\"", {}, ""};
}

class zTextBoxSceneTest : public SceneLifeTest {
protected:
    void SetUp() override {
        SceneLifeTest::SetUp();
        // Written before the scene, whose description names this file as the source of its string
        // table.
        Write("textbox.strings.txt", "TB_HELLO \"Hello\"\n");
        WriteScene({SceneTextBox(0x40), SceneTextBox(0x41)}, "blob 0x50 StringsAsset\n  strings textbox.strings.txt\n");
    }
};

TEST_F(zTextBoxSceneTest, TheScenesResetAndExitTakeShownBoxesOutOfTheActiveList) {
    ASSERT_TRUE(Enter());
    zSceneSetup();
    auto* a = Find<ztextbox>(0x40);
    auto* b = Find<ztextbox>(0x41);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->baseType, 0xBBu);
    ASSERT_EQ(a->segments_size, 1u);
    EXPECT_STREQ(a->segments[0], "Hello");
    zEntEvent(a, kShow, nullptr);
    zEntEvent(b, kShow, nullptr);
    // The box shown last is the head, so both are known to be listed before the reset.
    ASSERT_EQ(ztextbox::head_active, b);
    zSceneReset();
    EXPECT_EQ(ztextbox::head_active, nullptr);
    EXPECT_FALSE(a->flag & ztextbox::kActive);
    EXPECT_FALSE(b->flag & ztextbox::kActive);
    // The reset has emptied the list, so a box is shown again to give the exit something to
    // remove.
    zEntEvent(a, kShow, nullptr);
    ASSERT_EQ(ztextbox::head_active, a);
    zSceneExit(0);
    EXPECT_EQ(ztextbox::head_active, nullptr);
}

TEST_F(zTextBoxSceneTest, TheSceneStartEmptiesTheActiveList) {
    // A box left in the list by an earlier scene is let go of; the start touches no object of it.
    ztextbox left;
    left.flag = ztextbox::kActive;
    // Linked by hand and without a scene object behind it. The box is a local, so the static head
    // must have let go of it before the test returns.
    ztextbox::head_active = &left;
    ASSERT_TRUE(Enter());
    EXPECT_EQ(ztextbox::head_active, nullptr);
    EXPECT_FALSE(left.flag & ztextbox::kActive);
}

} // namespace zTextBoxTest
