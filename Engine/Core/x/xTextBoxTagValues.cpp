// The setting tags that are not plain numbers: colour, font, wrapping, justification and the reset
// of everything.
#include "Engine/Core/x/xTextBoxTagValues.h"

#include "Engine/Core/x/xString.h"

#include <cstdlib>

namespace xTextBoxTags {

namespace {

// A number's digits never need more; a longer value is read from its start.
constexpr unsigned long kNumberBytes = 64;

/// The value as a NUL-terminated copy, cut to the buffer.
void CopyValue(const split_tag& t, char (&buffer)[kNumberBytes]) {
    // At most 63 characters are copied, which leaves room for the terminator.
    const unsigned long n = t.value.size < kNumberBytes - 1 ? t.value.size : kNumberBytes - 1;
    std::memcpy(buffer, t.value.text, n);
    buffer[n] = '\0';
}

// Moves the top byte to the bottom: 0x80112233 becomes 0x11223380, so a leading alpha ends up
// last.
uint32_t RotateLeft8(uint32_t v) { return v << 8 | v >> 24; }

// Alpha is left as it stands in the working box, whereas ResetColor brings back all four channels.
void UpdateColor(const jot& j, xtextbox& working, const xtextbox&) {
    const xColor c = xColorFromU32(WordOf(j));
    working.font.color.r = c.r;
    working.font.color.g = c.g;
    working.font.color.b = c.b;
}
void ResetColor(const jot&, xtextbox& working, const xtextbox& box) { working.font.color = box.font.color; }

static_assert(sizeof(uintptr_t) >= sizeof(uint64_t), "a font id is kept in the jot's context pointer");
// The context is the id itself here, not an address, and must not be dereferenced.
void UpdateFont(const jot& j, xtextbox& working, const xtextbox&) { working.font.id = reinterpret_cast<uintptr_t>(j.context); }
void ResetFont(const jot&, xtextbox& working, const xtextbox& box) { working.font.id = box.font.id; }

// The stored word is OR-ed in unmasked, so the tag's word table may hold only bits within
// kTextBoxWrap. The two justification updates rely on the same rule for their masks.
void UpdateWrap(const jot& j, xtextbox& working, const xtextbox&) { working.flags = (working.flags & ~kTextBoxWrap) | WordOf(j); }
void ResetWrap(const jot&, xtextbox& working, const xtextbox& box) {
    working.flags = (working.flags & ~kTextBoxWrap) | (box.flags & kTextBoxWrap);
}

void UpdateXJustify(const jot& j, xtextbox& working, const xtextbox&) {
    working.flags = (working.flags & ~kTextBoxJustifyX) | WordOf(j);
}
void ResetXJustify(const jot&, xtextbox& working, const xtextbox& box) {
    working.flags = (working.flags & ~kTextBoxJustifyX) | (box.flags & kTextBoxJustifyX);
}
void UpdateYJustify(const jot& j, xtextbox& working, const xtextbox&) {
    working.flags = (working.flags & ~kTextBoxJustifyY) | WordOf(j);
}
void ResetYJustify(const jot&, xtextbox& working, const xtextbox& box) {
    working.flags = (working.flags & ~kTextBoxJustifyY) | (box.flags & kTextBoxJustifyY);
}

// Copies the entire box, so whatever else the working box holds goes back to the caller's values
// along with the tag settings.
void ResetAll(const jot&, xtextbox& working, const xtextbox& box) { working = box; }

struct Word {
    const char* word;
    uint32_t bits;
};

/// Sets the jot to the bits of the word its value names; false when it names none.
template <unsigned long N>
bool PickWord(jot& j, const split_tag& t, const Word (&words)[N]) {
    // Words can only be assigned; on any other action, or an unknown word, the jot is left alone
    // and the callers set no callback.
    if (ActionOf(t) != '=') return false;
    for (const Word& w : words)
        if (ValueIs(t, w.word)) {
            StoreWord(j, w.bits);
            return true;
        }
    return false;
}

} // namespace

// Comparing sizes first rules out prefixes and keeps the comparison within the value, which has no
// terminator.
bool ValueIs(const split_tag& t, const char* word) {
    const unsigned long n = std::strlen(word);
    return t.value.size == n && imemcmp(t.value.text, word, n) == 0;
}

// The value is a slice of the markup, so it is copied out to give the parser a terminated string.
float ValueNumber(const split_tag& t) {
    char buffer[kNumberBytes];
    CopyValue(t, buffer);
    return xStrParseFloat(buffer);
}

// Parsing stops at the first character that is not a digit, so "12px" gives 12.
long ValueInteger(const split_tag& t) {
    char buffer[kNumberBytes];
    CopyValue(t, buffer);
    return std::strtol(buffer, nullptr, 10);
}

// The new colour is worked out at parse time against the working box and stored whole, so the
// update only has to write it. Values under six characters are ignored.
void parse_tag_color(jot& j, const xtextbox& working, const xtextbox&, const split_tag& t) {
    if (t.action.size == 0 || t.value.size < 6) return;
    unsigned long digits = 0;
    uint32_t v = atox(t.value, digits);
    // Six or seven characters carry no full alpha, so the working alpha fills the top byte. With
    // alpha 0x80, a value read as 0x00FF8000 becomes 0x80FF8000, and the rotation turns it into
    // 0xFF800080.
    if (t.value.size < 8) v = (v & 0x00FFFFFFu) | static_cast<uint32_t>(working.font.color.a) << 24;
    const uint32_t tag = RotateLeft8(v);
    const uint32_t current = xColorToU32(working.font.color);
    uint32_t colour = 0;
    switch (ActionOf(t)) {
    case '=': colour = tag; break;
    case '+':
        // Each byte is added on its own and keeps the low eight bits of the sum: 0xF0 plus 0x20
        // gives 0x10, with no carry into the next channel.
        for (int shift = 0; shift < 32; shift += 8) colour |= (((tag >> shift) + (current >> shift)) & 0xFFu) << shift;
        break;
    case '*':
        // A byte of 255 counts as one, so 0x80 times 0x80 gives 0x40, rounded down.
        for (int shift = 0; shift < 32; shift += 8) colour |= ((tag >> shift & 0xFFu) * (current >> shift & 0xFFu) / 255u) << shift;
        break;
    default: return;
    }
    StoreWord(j, colour);
    j.cb = &kUpdateCb<&UpdateColor, true, true>;
}

// Resets store nothing in the jot, since their callbacks read the caller's box when they run.
void reset_tag_color(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&ResetColor, true, true>; }

void parse_tag_font(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    if (ActionOf(t) != '=' || t.value.size == 0) return;
    char buffer[kNumberBytes];
    CopyValue(t, buffer);
    // A value without leading digits gives id 0, which is still applied.
    j.context = reinterpret_cast<const void*>(static_cast<uintptr_t>(std::strtoll(buffer, nullptr, 10)));
    j.cb = &kUpdateCb<&UpdateFont, true, true>;
}

void reset_tag_font(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&ResetFont, true, true>; }

void parse_tag_wrap(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    // "word" has no bits of its own: UpdateWrap clears the wrap bits first, which leaves that
    // mode.
    static constexpr Word kWords[] = {{"word", 0}, {"char", kTextBoxWrapChars}, {"none", kTextBoxWrapNone}};
    if (PickWord(j, t, kWords)) j.cb = &kUpdateCb<&UpdateWrap, true, false>;
}

void reset_tag_wrap(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&ResetWrap, true, false>; }

// Justification acts only while drawing, unlike wrapping, which acts only during layout.
void parse_tag_xjustify(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    static constexpr Word kWords[] = {{"left", 0}, {"center", 2}, {"right", 1}};
    if (PickWord(j, t, kWords)) j.cb = &kUpdateCb<&UpdateXJustify, false, true>;
}

void reset_tag_xjustify(jot& j, const xtextbox&, const xtextbox&, const split_tag&) {
    j.cb = &kUpdateCb<&ResetXJustify, false, true>;
}

void parse_tag_yjustify(jot& j, const xtextbox&, const xtextbox&, const split_tag& t) {
    // These use higher bits than the horizontal words, so both settings can share the flags and
    // change separately.
    static constexpr Word kWords[] = {{"top", 0}, {"center", 8}, {"bottom", 4}};
    if (PickWord(j, t, kWords)) j.cb = &kUpdateCb<&UpdateYJustify, false, true>;
}

void reset_tag_yjustify(jot& j, const xtextbox&, const xtextbox&, const split_tag&) {
    j.cb = &kUpdateCb<&ResetYJustify, false, true>;
}

// Runs in both passes because it covers settings that act in either one.
void reset_tag_all(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.cb = &kUpdateCb<&ResetAll, true, true>; }

} // namespace xTextBoxTags
