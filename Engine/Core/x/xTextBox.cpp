// The text box itself: its text segments and their hash, and the character jots its text is cut into.
#include "Engine/Core/x/xGameFont.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextBoxJots.h"

namespace {

// Placed between two characters, this code joins them into one jot. It belongs to Unicode's
// private use area, so it stands for no standard character.
constexpr uint32_t kGlueCode = 0xE000;

// Whether a terminator falls inside an n-byte sequence. Byte 0 is left to the caller, which has
// tested it already.
bool IsContinuationEnd(const char* p, unsigned long n) {
    for (unsigned long i = 1; i < n; ++i)
        if (p[i] == '\0') return true;
    return false;
}

} // namespace

bool xtextbox::japanese_word_breaking = false;

const xtextbox::callback xtextbox::text_cb = {&xtextbox::text_render, nullptr, nullptr};

void xtextbox::set_text(const char* s) {
    if (!s) {
        texts_size = 0;
        text_hash = 0;
        return;
    }
    // The other overload stores pointers to its arrays, so the single segment is held in the box's
    // own member and not in a local.
    text = substr{s, kTextUnbounded};
    set_text(&text.text, &text.size, 1);
}

void xtextbox::set_text(const char** segments, const unsigned long* sizes, unsigned long count) {
    texts_size = count;
    text_hash = 0;
    if (count == 0) return;
    // Both arrays are referenced, not copied, and must outlive their use by the box. Null sizes
    // mean NUL-terminated segments.
    texts = segments;
    text_sizes = sizes;
    for (unsigned long i = 0; i < count; ++i) {
        const uint32_t h = sizes ? xStrHash(segments[i], sizes[i]) : xStrHash(segments[i]);
        // The order of segments matters: hashes 5 and 7 give 5 * 131 + 7 = 662, the reverse 922.
        text_hash = text_hash * 131u + h;
    }
}

void xtextbox::render(layout& l, bool cache, int begin, int end) const { l.render(*this, cache, begin, end); }

void xtextbox::text_render(const jot& j, const xtextbox& box, float x, float y) {
    CNGTRenderString(box.font, j.s.text, j.s.size, x, y, box.draw_depth, box.font.color, box.brightness);
}

// Returns the bytes used, or 0 at the end of the text or for a sequence cut short, leaving c
// unwritten. The bytes E2 82 AC give 0x2000 | 0x80 | 0x2C = 0x20AC.
unsigned long xTextDecodeUtf8(const char* p, unsigned long remaining, uint32_t& c) {
    if (remaining == 0 || p[0] == '\0') return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    const unsigned long n = b[0] < 0x80 ? 1 : b[0] < 0xE0 ? 2 : b[0] < 0xF0 ? 3 : 4;
    // The length is tested first, so the terminator check stays within the remaining bytes.
    if (n > remaining || IsContinuationEnd(p, n)) return 0;
    switch (n) {
    case 1: c = b[0]; break;
    case 2: c = (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu); break;
    case 3: c = (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu); break;
    default: c = (b[0] & 0x07u) << 18 | (b[1] & 0x3Fu) << 12 | (b[2] & 0x3Fu) << 6 | (b[3] & 0x3Fu); break;
    }
    return n;
}

// The font measures bytes, so the code is encoded back to UTF-8 first; only the width is returned.
float xTextMeasureCode(const xfont& font, uint32_t code) {
    char bytes[4];
    unsigned long n = 0;
    if (code < 0x80) bytes[n++] = static_cast<char>(code);
    else if (code < 0x800) {
        bytes[n++] = static_cast<char>(0xC0 | code >> 6);
        bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        bytes[n++] = static_cast<char>(0xE0 | code >> 12);
        bytes[n++] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
    } else {
        bytes[n++] = static_cast<char>(0xF0 | (code >> 18 & 0x07));
        bytes[n++] = static_cast<char>(0x80 | (code >> 12 & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (code >> 6 & 0x3F));
        bytes[n++] = static_cast<char>(0x80 | (code & 0x3F));
    }
    return CNGTGetBound(font, bytes, n).w;
}

// Returns where the next jot starts, or null when nothing can be decoded. Flags are only added, so
// j must arrive with its flags cleared.
const char* parse_next_text_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox&, const char* p, unsigned long remaining) {
    uint32_t c = 0;
    const unsigned long n = xTextDecodeUtf8(p, remaining, c);
    if (n == 0) return nullptr;
    unsigned long size = n;
    bool glued = false;
    if (xtextbox::japanese_word_breaking && c > 0xFF) {
        uint32_t next = 0;
        const unsigned long glue = xTextDecodeUtf8(p + n, remaining - n, next);
        if (glue != 0 && next == kGlueCode) {
            uint32_t after = 0;
            // If nothing follows the glue code, the last decode adds 0 and the jot ends with the
            // glue itself.
            size = n + glue + xTextDecodeUtf8(p + n + glue, remaining - n - glue, after);
            glued = true;
        } else j.flag[1] |= kJotFlag1JapaneseBreak;
    }
    j.s = substr{p, size};
    j.flag[0] |= kJotFlag0Merge;
    j.cb = &xtextbox::text_cb;
    j.context = nullptr;
    j.context_size = 0;
    // A glued run is measured as a whole, while a single character takes its own width and the
    // font's height.
    j.bounds = glued ? CNGTGetBound(working.font, p, size) : basic_rect{0.0f, 0.0f, xTextMeasureCode(working.font, c), working.font.height};
    switch (c) {
    case '\n': j.flag[0] |= kJotFlag0Invisible | kJotFlag0WordBreak | kJotFlag0LineBreak; break;
    case '\t': j.flag[0] |= kJotFlag0Invisible | kJotFlag0WordBreak | kJotFlag0Tab; break;
    // Unlike the blanks, a hyphen stays visible and ends its word.
    case '-': j.flag[0] |= kJotFlag0WordEnd; break;
    case ' ': j.flag[0] |= kJotFlag0Invisible | kJotFlag0WordBreak; break;
    default: break;
    }
    return p + size;
}

const char* parse_next_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const char* p, unsigned long remaining) {
    // When the tag parser returns null, the brace falls through and becomes ordinary text.
    if (remaining != 0 && *p == '{')
        if (const char* next = parse_next_tag_jot(j, working, box, p, remaining)) return next;
    return parse_next_text_jot(j, working, box, p, remaining);
}
