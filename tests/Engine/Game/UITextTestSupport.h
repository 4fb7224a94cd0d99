#pragma once
// Text widgets for the widget tests: text and user-string records built in memory, widgets made from
// records of their own, and a string table that holds the strings the tests show.

#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zUIText.h"
#include "Engine/Game/zUIUserString.h"
#include "Engine/Schema/UIWidget.h"
#include "tests/Engine/Core/x/TextBoxTestSupport.h"
#include "tests/Engine/Game/ActiveStringTable.h"
#include "tests/Engine/Game/UIImageTestSupport.h"
#include "tools/StringTableWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace UITextTest {

/// Glyph size and advance in layout units (1/1280 across, 1/720 down).
constexpr uint8_t kGlyphUnits = 16;

/// A text record of the string `key` at (x, y) sized w x h, visible, with 16-unit glyphs.
inline Zozu::UI_Text TextRecord(const char* key, float x = 0.0f, float y = 0.0f, float w = 640.0f, float h = 360.0f) {
    Zozu::UI_Text r{};
    r.ui = UIImageTest::WidgetRecord(kUITextTypeIndex, x, y, w, h, zUI::kFlagVisible);
    r.textValues.text = key ? xTextKeyHash(key) : 0u;
    r.textValues.fontSizeW = kGlyphUnits;
    r.textValues.fontSizeH = kGlyphUnits;
    r.textValues.fontSpacingX = kGlyphUnits;
    return r;
}

/// A text widget made from a record of its own.
class TestText : public zUIText {
public:
    explicit TestText(const Zozu::UI_Text& r) : record(r) { zUI_Init(this, &record.ui); }
    Zozu::UI_Text record;
};

/// A user string with the room and maximum given, that records the events it handles.
class TestUserString : public zUIUserString {
public:
    TestUserString(uint8_t hardMax, uint8_t softMax) {
        record.ui = UIImageTest::WidgetRecord(kUIUserStringTypeIndex, 0.0f, 0.0f, 640.0f, 360.0f, zUI::kFlagVisible);
        record.textValues.fontSizeW = kGlyphUnits;
        record.textValues.fontSizeH = kGlyphUnits;
        record.textValues.fontSpacingX = kGlyphUnits;
        record.hardMaxChars = hardMax;
        record.softMaxChars = softMax;
        zUI_Init(this, &record.ui);
    }
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override {
        handled.push_back(event);
        zUIUserString::DoHandleEvent(from, event, params);
    }
    /// How often it handled an event.
    int Count(unsigned int event) const {
        int n = 0;
        for (unsigned int e : handled) n += e == event;
        return n;
    }
    Zozu::UI_User_String record{};
    std::vector<unsigned int> handled;
};

/// Text widget tests draw with the fixed-width font and look strings up in a table of their own.
class TextWidgetTest : public xTextBoxTest::TextBoxTest {
protected:
    void SetUp() override {
        TextBoxTest::SetUp();
        savedLanguage_ = xSTGetLocalizationCode();
        std::string error;
        ASSERT_TRUE(StringTableTool::BuildStringTable("GREETING \"Hello\"\nLONG \"ABCDEFGHIJKLMNOPQRS\"\nOTHER \"Bye\"\nWORLD \"HelloWorld!\"\n",
                                                      "table", table_, error))
            << error;
        strings_.emplace(table_.data());
        UseLanguage("US");
    }
    void TearDown() override {
        UseLanguage(savedLanguage_.c_str());
        strings_.reset();
        TextBoxTest::TearDown();
    }
    /// Switches the console language and lets the text widgets take its glyph scale.
    static void UseLanguage(const char* code) {
        xSTSetLocalizationCode(code);
        zUITextInitSystem();
    }
    /// The visible text of a widget's box.
    static std::string Shown(const zUIText& text) { return xTextBoxTest::Visible(text.tb); }

private:
    std::vector<unsigned char> table_;
    std::optional<ActiveStringTable> strings_;
    std::string savedLanguage_;
};

} // namespace UITextTest
