// String references and text records made through the loading road: a reference carries its string
// id, live or only as a record, a text widget shows the string a reference names, and records shorter
// than their type make nothing.
#include "Engine/Game/zStringReference.h"

#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zUIText.h"
#include "Engine/Game/zUIUserString.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "tests/Engine/Game/ActiveStringTable.h"
#include "tests/Engine/Game/SceneObjectTestSupport.h"
#include "tests/Engine/Game/UITextTestSupport.h"
#include "tools/StringTableWriter.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace zStringReferenceTest {

// Loads scenes from text descriptions, in which a field list stands for a record's bytes. The
// string table is compiled once for each test from two keys.
class zStringReferenceTest : public SceneObjectTest {
protected:
    void SetUp() override {
        SceneObjectTest::SetUp();
        std::string error;
        ASSERT_TRUE(StringTableTool::BuildStringTable("GREETING \"Hello\"\nOTHER \"Bye\"\n", "table", table_, error)) << error;
    }
    /// The record's bytes from its header's end to its links, as description fields.
    template <typename Record>
    static std::string Body(const Record& r, size_t linksAt) {
        // Starts at byte 16, where the record header ends. Every sixteenth byte puts a space in
        // front, the first one included, which also parts the digits from the word "bytes".
        std::string out = "bytes";
        const auto* b = reinterpret_cast<const unsigned char*>(&r);
        for (size_t i = 16; i < linksAt; ++i) {
            // Room for the space, two hex digits and the terminator.
            char hex[4];
            std::snprintf(hex, sizeof hex, "%s%02X", i % 16 == 0 ? " " : "", b[i]);
            out += hex;
        }
        return out;
    }
    static std::string Word(uint32_t v) { return "u32 " + std::to_string(v); }
    /// A record without links: its fields before and after the link header.
    static TestRecord Rec(uint64_t id, const char* type, std::string before, std::string after) {
        TestRecord r;
        r.id = id;
        r.type = type;
        r.before = std::move(before);
        r.after = std::move(after);
        return r;
    }

    // Keeps the compiled table's bytes alive while an ActiveStringTable points at them.
    std::vector<unsigned char> table_;
};

// Covers five ids: 0x51 becomes an object, 0x52 is complete but stays a record, 0x53 and 0x54 are
// cut short, and 0x99 is not in the scene. The sizes add up from the fields: 16 bytes of header
// and one word make 20, and 16 with a pad of 100 make 116.
TEST_F(zStringReferenceTest, AReferenceCarriesItsStringIdLiveOrAsARecordAndShortRecordsMakeNothing) {
    const std::string description = "domain refs\nparcel P\n" +
                                    Describe(Rec(0x51, "StringReference", Word(xTextKeyHash("OTHER")), "pad 4")) +
                                    "blob 0x52 StringReference flags 0x00\n  u64 0x52\n  type StringReference\n  u16 0 1\n  u32 " +
                                    std::to_string(xTextKeyHash("GREETING")) + "\n  u32 0 0\n  pad 4\n" +
                                    "blob 0x53 StringReference\n  u64 0x53\n  type StringReference\n  u16 0 1\n  u32 7\n" +
                                    "blob 0x54 UI_Text\n  u64 0x54\n  type UI_Text\n  u16 0 1\n  pad 100\n";
    ASSERT_TRUE(LoadScene(description));
    auto* live = Find<zStringReference>(0x51);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->text, xTextKeyHash("OTHER"));
    // The lookup takes the reference's asset id and returns the key hash of its string, not the
    // text itself.
    EXPECT_EQ(zStringReferenceText(0x51), xTextKeyHash("OTHER"));
    EXPECT_EQ(Find(0x52), nullptr);
    EXPECT_EQ(zStringReferenceText(0x52), xTextKeyHash("GREETING")) << "read from the record";
    EXPECT_EQ(Find(0x53), nullptr) << "a 20-byte reference";
    EXPECT_EQ(zStringReferenceText(0x53), 0u);
    EXPECT_EQ(Find(0x54), nullptr) << "a 116-byte text";
    EXPECT_EQ(zStringReferenceText(0x54), 0u) << "not a reference";
    // An id that names nothing gives 0, the same answer as a short record or one of another type.
    EXPECT_EQ(zStringReferenceText(0x99), 0u);
}

TEST_F(zStringReferenceTest, SetTextShowsTheStringOfTheReferenceItNames) {
    Zozu::UI_Text text = UITextTest::TextRecord("GREETING");
    text.ui.base.id = 0x60;
    // The widget's bytes are copied up to 216, where its links start; the description supplies the
    // link header itself.
    ASSERT_TRUE(LoadScene("domain texts\nparcel P\n" + Describe(Rec(0x51, "StringReference", Word(xTextKeyHash("OTHER")), "pad 4")) +
                          Describe(Rec(0x60, "UI_Text", Body(text, 216), ""))));
    // The table must be active before the update below, which turns the widget's key into text.
    const ActiveStringTable strings(table_.data());
    auto* widget = Find<zUIText>(0x60);
    ASSERT_NE(widget, nullptr);
    widget->DoUpdate(0.0f);
    EXPECT_STREQ(widget->text, "Hello");
    Zozu::EventActionLegacy params{};
    // The event carries the id of the reference, and the widget stores the string key found
    // through it.
    params.paramWidgetAssetID = 0x51;
    zEntEvent(nullptr, 0, widget, kEventSetText, &params, FE_YES);
    EXPECT_EQ(widget->textID, xTextKeyHash("OTHER"));
    // The new text is there at once, without another update.
    EXPECT_STREQ(widget->text, "Bye");
    // A reference that does not exist clears the widget instead of leaving the old text standing.
    params.paramWidgetAssetID = 0x99;
    zEntEvent(nullptr, 0, widget, kEventSetText, &params, FE_YES);
    EXPECT_EQ(widget->textID, 0u);
    EXPECT_STREQ(widget->text, "");
}

} // namespace zStringReferenceTest
