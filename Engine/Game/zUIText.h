#pragma once
// The text widget: one localised string, found by its id in the string tables, laid out with markup
// inside the widget's rectangle in the record's font, size, insets, justification and shadow. Its
// glyphs shrink to fit when the record asks, and some languages draw them at a fixed smaller scale.

#include "Engine/Core/x/xFont.h"
#include "Engine/Game/zUI.h"
#include "Engine/Schema/UIWidget.h"

#include <cstdint>

/// Type index of text widgets.
constexpr uint32_t kUITextTypeIndex = 192;
/// The text widget's own events.
constexpr unsigned int kEventSetText = 0x2E646593;
constexpr unsigned int kEventSetTextID = 0xE81D30CA;

class zUIText : public zUI {
public:
    uint64_t GetSortKey() const override { return TextRecord().text.Get(); }
    bool IsUIText() override { return true; }
    void DoInit() override;
    void DoReset() override;
    void DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) override;
    /// Draws the text box's layout; nothing while the widget is smaller than one unit either way or
    /// its glyphs have no size.
    void DoRender() const override;
    /// Finds the text after a reset and rebuilds the box when it is dirty.
    void DoUpdate(float dt) override;

    /// Shows `text` (null: the empty string) and rebuilds the box at the next update.
    void SetText(const char* text);
    /// Fills a text box from the record and the widget's pose.
    void setup_textbox(xtextbox& box, const Zozu::UIText& record) const;
    /// The text part of the widget's record.
    const Zozu::UIText& TextRecord() const { return reinterpret_cast<const Zozu::UI_Text*>(asset)->textValues; }

    /// The language's fixed glyph scale (zUITextInitSystem).
    static bool isCJK;
    static float HSCALE;
    static float VSCALE;

    xColor shadowColor = {};
    const char* text = nullptr; ///< not owned: the string tables', a user string's buffer or ""
    mutable bool cached = false; ///< whether drawing may take its layout from the cache
    bool clearLayoutCache = false; ///< the next update empties the layout cache
    uint32_t textID = 0;
    xtextbox tb;
    bool dirty = false;

protected:
    /// The settings a reset and the initialisation share.
    void ResetTextState();

private:
    /// Glyph scales that fit the text into its bounds (1 where it fits already).
    void ShrinkToFit(float& sx, float& sy);
};

/// The language's glyph scale for every text widget: 0.8 in Japanese, 0.9 in Greek, none otherwise.
void zUITextInitSystem();
/// In Korean, a text record of the colour (255, 255, 197, 95) becomes (255, 223, 223, 223): that
/// colour reads badly with Korean glyphs.
void zUITextMakeKoreanReadable(Zozu::UI_Text& record);
/// The string of an id in the tables, or "" when they hold none.
const char* zUITextFind(uint32_t id);
