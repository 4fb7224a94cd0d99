/*
 * Shows a string through a text box that is rebuilt only when something has changed. Events and
 * resets set the string or drop it and mark the widget dirty; DoUpdate then finds a missing
 * string, fills the box from the record and the current pose, and scales the glyphs; DoRender
 * draws what the last rebuild left in the box. The language scale is static and shared by the
 * widgets, and it is read only during a rebuild, so zUITextInitSystem has to run before the first
 * one.
 */
#include "Engine/Game/zUIText.h"

#include "Engine/Core/x/LanguageID.h"
#include "Engine/Core/x/xST.h"
#include "Engine/Core/x/xTextAsset.h"
#include "Engine/Game/zStringReference.h"
#include "Engine/Schema/EventAny.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Shared/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Measuring lays the text out in bounds so large that nothing wraps.
constexpr float kUnboundedExtent = 1.0e8f;
// Shrunk text fills this much of its bounds.
constexpr float kShrinkFill = 0.95f;
constexpr float kJapaneseScale = 0.8f;
constexpr float kGreekScale = 0.9f;
// Keeps the low ten bits of a language id, so ids that differ only in higher bits compare equal.
constexpr uint32_t kNeutralLanguageMask = 0x3FF;
// Bytes in the order the record holds them, because they are compared with memcmp; the replacement
// is a number and goes through the field's assignment.
constexpr uint8_t kKoreanUnreadable[4] = {255, 255, 197, 95};
constexpr uint32_t kKoreanReadable = 0xFFDFDFDFu;
// Where the parameter records keep their values.
constexpr unsigned kSetTextReferenceAt = 16;
constexpr unsigned kSetTextIDAt = 0;

uint32_t StringIdParam(const Zozu::EventAny* params, unsigned at) {
    return params ? Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params) + at) : 0;
}

uint64_t ReferenceIdParam(const Zozu::EventAny* params, unsigned at) {
    return params ? Shared::LoadBE<uint64_t>(reinterpret_cast<const unsigned char*>(params) + at) : 0;
}

// Zero sets no flag, 2 picks the first flag and any other value the second: a justifyX of 1 gives
// 0x2, and of 2 gives 0x1.
uint32_t JustifyFlags(uint8_t justify, uint32_t two, uint32_t other) { return justify == 0 ? 0 : justify == 2 ? two : other; }

} // namespace

bool zUIText::isCJK = false;
float zUIText::HSCALE = 1.0f;
float zUIText::VSCALE = 1.0f;

World::Entity* Zozu::UI_Text::Create(World::EntityHandleBase* handle, UI_Text* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the UI text record is short"));
    zUIText* text = World::xOGEntityNew<zUIText>(handle);
    if (!text) return nullptr;
    // Edits the record in place, so it has to come before zUI_Init is given that record.
    zUITextMakeKoreanReadable(*record);
    zUI_Init(text, &record->ui);
    return text;
}

void zUITextInitSystem() {
    const uint32_t language = xSTGetLocalizationEnum() & kNeutralLanguageMask;
    zUIText::isCJK = language == Japanese || language == Greek;
    // The scales keep their values here, since DoUpdate reads them only while isCJK is set.
    if (!zUIText::isCJK) return;
    const float scale = language == Japanese ? kJapaneseScale : kGreekScale;
    zUIText::HSCALE = scale;
    zUIText::VSCALE = scale;
}

void zUITextMakeKoreanReadable(Zozu::UI_Text& record) {
    const uint32_t language = xSTGetLocalizationEnum();
    if ((language & 0xFFFFu) != Korean && (language & kNeutralLanguageMask) != Korean) return;
    if (std::memcmp(&record.ui.color, kKoreanUnreadable, sizeof kKoreanUnreadable) == 0) record.ui.color = kKoreanReadable;
}

const char* zUITextFind(uint32_t id) {
    const char* found = xTextFindString(id, nullptr);
    return found ? found : "";
}

void zUIText::DoInit() {
    zUI::DoInit();
    linkArray = &reinterpret_cast<const Zozu::UI_Text*>(asset)->EventLinksNew;
    ResetTextState();
}

void zUIText::DoReset() {
    zUI::DoReset();
    // A null text makes the next visible update look up the record's id again, so a string set by
    // an event does not outlast a reset.
    text = nullptr;
    ResetTextState();
}

void zUIText::ResetTextState() {
    const Zozu::UIText& r = TextRecord();
    textID = r.text.Get();
    shadowColor = xColorFromU32(r.shadowColor.Get());
    cached = true;
    clearLayoutCache = false;
    dirty = true;
}

// Only the pointer is kept, so the characters must stay alive while they are shown. Turning null
// into "" also stops DoUpdate from looking up textID, which it does only while text is null.
void zUIText::SetText(const char* s) {
    text = s ? s : "";
    tb.set_text(text);
    dirty = true;
}

void zUIText::DoHandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    if (event == kEventSetText) {
        // Remembers the id in textID too, unlike the branch below, which changes only the string
        // shown.
        textID = zStringReferenceText(ReferenceIdParam(params, kSetTextReferenceAt));
        SetText(zUITextFind(textID));
        return;
    }
    if (event == kEventSetTextID) {
        SetText(zUITextFind(StringIdParam(params, kSetTextIDAt)));
        return;
    }
    zUI::DoHandleEvent(from, event, params);
}

void zUIText::setup_textbox(xtextbox& box, const Zozu::UIText& r) const {
    box.line_space = 0.0f;
    box.tab_stop = 0.0f;
    box.left_indent = 0.0f;
    box.right_indent = 0.0f;
    box.font.id = r.font.Get();
    box.font.width = r.fontSizeW / kUILayoutWidth;
    box.font.height = r.fontSizeH / kUILayoutHeight;
    // The record gives the distance from one glyph to the next, the box wants the gap after a
    // glyph: a width of 20 with a spacing of 22 leaves a gap of 2 layout units.
    box.font.space = (static_cast<float>(r.fontSpacingX) - static_cast<float>(r.fontSizeW)) / kUILayoutWidth;
    box.font.color = current.color;
    box.brightness = brighten ? current.brightness : 0;
    box.font.shadowColor = shadowColor;
    // An offset that is not finite is not used: the shadow then lies under its text.
    const bool offsetFinite = Util::RecordFinite("UI text", id, "shadowOffset", {r.shadowOffsetX.Get(), r.shadowOffsetY.Get()});
    box.font.shadowOffsetX = offsetFinite ? r.shadowOffsetX.Get() : 0.0f;
    box.font.shadowOffsetY = offsetFinite ? r.shadowOffsetY.Get() : 0.0f;

    const float x = current.position.data.x, y = current.position.data.y;
    const float w = current.scale.data.x, h = current.scale.data.y;
    // The pose has its origin at the layout's centre with y pointing up; the box wants fractions
    // from the top left with y pointing down. A centred widget half as wide and high as the layout
    // gets left and top 0.25.
    const float left = (kUILayoutWidth / 2.0f + x - w / 2.0f) / kUILayoutWidth;
    const float top = 1.0f - (kUILayoutHeight / 2.0f + y + h / 2.0f) / kUILayoutHeight;
    box.font.clip = basic_rect{left, top, w / kUILayoutWidth, h / kUILayoutHeight};
    // The insets narrow only the layout bounds; the clip rectangle above stays the whole widget.
    box.bounds = basic_rect{left + r.textBoxInsetLeft / kUILayoutWidth, top + r.textBoxInsetTop / kUILayoutHeight,
                            (w - r.textBoxInsetLeft - r.textBoxInsetRight) / kUILayoutWidth, (h - r.textBoxInsetTop - r.textBoxInsetBottom) / kUILayoutHeight};

    box.draw_depth = current.position.data.z;
    box.flags = JustifyFlags(r.justifyX, 0x1, 0x2) | JustifyFlags(r.justifyY, 0x4, 0x8);
}

void zUIText::ShrinkToFit(float& sx, float& sy) {
    const basic_rect bounds = tb.bounds;
    // The real bounds are saved above and put back after measuring, since the scales below are
    // worked out against them.
    tb.bounds.w = kUnboundedExtent;
    tb.bounds.h = kUnboundedExtent;
    const xtextbox::layout& measured = tb.temp_layout(false);
    float widest = 0.0f, tallest = 0.0f;
    for (unsigned long i = 0; i < measured.lines_size(); ++i) {
        widest = std::max(widest, measured.line_at(i).bounds.w);
        tallest = std::max(tallest, measured.line_at(i).bounds.h);
    }
    tb.bounds = bounds;
    // Each axis is scaled on its own. A widest line of 0.5 in bounds of 0.4 may fill 0.38, so sx
    // becomes 0.76. An extent of zero keeps the scale at 1 and never reaches the division.
    sx = widest != 0.0f && widest > kShrinkFill * bounds.w ? kShrinkFill * bounds.w / widest : 1.0f;
    sy = tallest != 0.0f && tallest > kShrinkFill * bounds.h ? kShrinkFill * bounds.h / tallest : 1.0f;
}

void zUIText::DoUpdate(float dt) {
    zUI::DoUpdate(dt);
    if (!visible) return;
    if (!text) SetText(zUITextFind(textID));
    // An empty string leaves dirty set, so the rebuild waits until there is text to lay out.
    if (*text == '\0') return;
    // A motion can change the pose and colour that setup_textbox copies, so the box is rebuilt at
    // every update while one exists.
    if (motion) dirty = true;
    if (dirty) {
        const Zozu::UIText& r = TextRecord();
        setup_textbox(tb, r);
        tb.set_text(text);
        float sx = 1.0f, sy = 1.0f;
        // The fixed language scale takes precedence: the record's shrink flag is not consulted
        // then.
        if (isCJK) {
            sx = HSCALE;
            sy = VSCALE;
        } else if (r.textFlags & Zozu::kUITextShrinkToFit) {
            ShrinkToFit(sx, sy);
        }
        tb.font.width *= sx;
        // Must follow the width's scaling, as it subtracts the scaled width. With size 20, spacing
        // 22 and sx 0.5, the width is 10 and the gap 1, so glyphs advance by 11, half of 22.
        if (sx < 1.0f) tb.font.space = r.fontSpacingX * sx / kUILayoutWidth - tb.font.width;
        tb.font.height *= sy;
        if (sy != 1.0f) {
            // Negative for shrunk glyphs, so subtracting it moves the box down: a height of 0.1 at
            // sy 0.8 becomes 0.08, and y grows by 0.008.
            const float shift = 0.5f * tb.font.height * (sy - 1.0f);
            tb.bounds.y -= shift;
            tb.font.clip.y -= shift;
        }
        // Replaces the gap worked out above, so it has to come after it.
        if (isCJK) tb.font.space = 0.0f;
        dirty = false;
    }
    if (clearLayoutCache) {
        xtextbox::clear_layout_cache();
        clearLayoutCache = false;
    }
}

void zUIText::DoRender() const {
    if (current.scale.data.x < 1.0f || current.scale.data.y < 1.0f) return;
    if (!(tb.font.width > 0.0f) || !(tb.font.height > 0.0f)) return;
    tb.temp_layout(cached).render(tb, false, 0, -1);
    // Clearing cached therefore forces a fresh layout for one draw only.
    cached = true;
}
