#pragma once
// The tags that set a value of the working box (sizes, indents, spacing, colours, font, wrapping,
// justification) and their resets, which take the value back from the caller's box. Each family
// keeps its value in the jot itself and applies it through its callback.

#include "Engine/Core/x/xFont.h"

#include <cstdint>
#include <cstring>

namespace xTextBoxTags {

using jot = xtextbox::jot;
using split_tag = xtextbox::split_tag;

/// A 32-bit value kept in the jot's context pointer.
inline void StoreWord(jot& j, uint32_t v) { j.context = reinterpret_cast<const void*>(static_cast<uintptr_t>(v)); }
inline uint32_t WordOf(const jot& j) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(j.context)); }
inline void StoreFloat(jot& j, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    StoreWord(j, bits);
}
inline float FloatOf(const jot& j) {
    const uint32_t bits = WordOf(j);
    float v = 0.0f;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}
/// A value clamped to [low, high]; not a number counts as low.
inline float Clamp(float v, float low, float high) { return v >= low ? (v <= high ? v : high) : low; }
/// The action's single character, or 0 when there is none.
inline char ActionOf(const split_tag& t) { return t.action.size == 1 ? t.action.text[0] : '\0'; }
/// Whether the value is the word, ignoring letter case.
bool ValueIs(const split_tag& t, const char* word);
/// The decimal number at the start of the value; 0 when none parses.
float ValueNumber(const split_tag& t);
/// The decimal whole number at the start of the value; 0 when none parses.
long ValueInteger(const split_tag& t);

/// A callback whose update runs while laying out, while drawing, or both.
template <void (*Update)(const jot&, xtextbox&, const xtextbox&), bool AtLayout, bool AtDrawing>
inline constexpr xtextbox::callback kUpdateCb{nullptr, AtLayout ? Update : nullptr, AtDrawing ? Update : nullptr};

/// A number family: its field, its range and when it acts.
template <class Field, bool AtLayout, bool AtDrawing>
struct NumberTag {
    static void Update(const jot& j, xtextbox& working, const xtextbox&) { Field::Of(working) = FloatOf(j); }
    static void Reset(const jot&, xtextbox& working, const xtextbox& box) { Field::Of(working) = Field::Of(box); }
    static void Parse(jot& j, const xtextbox& working, const xtextbox&, const split_tag& t) {
        if (t.action.size == 0 || t.value.size == 0) return;
        float v = ValueNumber(t);
        switch (ActionOf(t)) {
        case '=': break;
        case '+': v += Field::Of(working); break;
        case '*': v *= Field::Of(working); break;
        default: return;
        }
        StoreFloat(j, Clamp(v, Field::kLow, Field::kHigh));
        j.cb = &kUpdateCb<&Update, AtLayout, AtDrawing>;
    }
    static void ParseReset(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&Reset, AtLayout, AtDrawing>; }
};

/// A colour channel family: the byte it writes and the colour its reset restores.
template <class Channel>
struct ChannelTag {
    static void Update(const jot& j, xtextbox& working, const xtextbox&) {
        Channel::Byte(working) = static_cast<uint8_t>(255.0f * FloatOf(j) + 0.5f);
    }
    static void Reset(const jot&, xtextbox& working, const xtextbox& box) { Channel::Colour(working) = Channel::Colour(box); }
    static void Parse(jot& j, const xtextbox& working, const xtextbox&, const split_tag& t) {
        if (t.value.size == 0 || t.action.size == 0) return;
        float v = ValueNumber(t);
        const float k = static_cast<float>(Channel::Byte(working)) / 255.0f;
        switch (ActionOf(t)) {
        case '=': break;
        case '+': v += k; break;
        case '*': v *= k; break;
        default: return;
        }
        StoreFloat(j, Clamp(v, 0.0f, 1.0f));
        j.cb = &kUpdateCb<&Update, true, true>;
    }
    static void ParseReset(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&Reset, true, true>; }
};

// The fields the families act on.
struct WidthField {
    static float& Of(xtextbox& b) { return b.font.width; }
    static float Of(const xtextbox& b) { return b.font.width; }
    static constexpr float kLow = 0.0f, kHigh = 1.0f;
};
struct HeightField {
    static float& Of(xtextbox& b) { return b.font.height; }
    static float Of(const xtextbox& b) { return b.font.height; }
    static constexpr float kLow = 0.0f, kHigh = 1.0f;
};
struct LeftIndentField {
    static float& Of(xtextbox& b) { return b.left_indent; }
    static float Of(const xtextbox& b) { return b.left_indent; }
    static constexpr float kLow = -1.0f, kHigh = 1.0f;
};
struct RightIndentField {
    static float& Of(xtextbox& b) { return b.right_indent; }
    static float Of(const xtextbox& b) { return b.right_indent; }
    static constexpr float kLow = -1.0f, kHigh = 1.0f;
};
struct TabStopField {
    static float& Of(xtextbox& b) { return b.tab_stop; }
    static float Of(const xtextbox& b) { return b.tab_stop; }
    static constexpr float kLow = 0.0f, kHigh = 1.0f;
};
struct XSpaceField {
    static float& Of(xtextbox& b) { return b.font.space; }
    static float Of(const xtextbox& b) { return b.font.space; }
    static constexpr float kLow = -1.0f, kHigh = 1.0f;
};
struct YSpaceField {
    static float& Of(xtextbox& b) { return b.line_space; }
    static float Of(const xtextbox& b) { return b.line_space; }
    static constexpr float kLow = -1.0f, kHigh = 1.0f;
};

template <uint8_t xColor::*Member, xColor xfont::*Which>
struct ChannelOf {
    static uint8_t& Byte(xtextbox& b) { return b.font.*Which.*Member; }
    static uint8_t Byte(const xtextbox& b) { return b.font.*Which.*Member; }
    static xColor& Colour(xtextbox& b) { return b.font.*Which; }
    static const xColor& Colour(const xtextbox& b) { return b.font.*Which; }
};

using Width = NumberTag<WidthField, true, true>;
using Height = NumberTag<HeightField, true, true>;
using LeftIndent = NumberTag<LeftIndentField, true, false>;
using RightIndent = NumberTag<RightIndentField, true, false>;
using TabStop = NumberTag<TabStopField, true, false>;
using XSpace = NumberTag<XSpaceField, true, true>;
using YSpace = NumberTag<YSpaceField, true, false>;
using Alpha = ChannelTag<ChannelOf<&xColor::a, &xfont::color>>;
using Red = ChannelTag<ChannelOf<&xColor::r, &xfont::color>>;
using Green = ChannelTag<ChannelOf<&xColor::g, &xfont::color>>;
using Blue = ChannelTag<ChannelOf<&xColor::b, &xfont::color>>;
using ShadowAlpha = ChannelTag<ChannelOf<&xColor::a, &xfont::shadowColor>>;
using ShadowRed = ChannelTag<ChannelOf<&xColor::r, &xfont::shadowColor>>;
using ShadowGreen = ChannelTag<ChannelOf<&xColor::g, &xfont::shadowColor>>;
using ShadowBlue = ChannelTag<ChannelOf<&xColor::b, &xfont::shadowColor>>;

// The tags of one setting each, defined in xTextBoxTagValues.cpp.
void parse_tag_color(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_color(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_font(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_font(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_wrap(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_wrap(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_xjustify(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_xjustify(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_yjustify(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_yjustify(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_all(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);

} // namespace xTextBoxTags
