// Drawing a laid-out text line by line, with horizontal and vertical justification and page breaks,
// and extracting its visible characters as plain text, which is also how markup is stripped.
#include "Engine/Core/x/xTextBoxJots.h"
#include "Source/Engine/Scaleform/CustomTranslator.h"

#include <cstring>

namespace {

// Compared after masking with kTextBoxJustifyX or kTextBoxJustifyY; with neither value set, text
// stays at the left or the top.
constexpr uint32_t kJustifyRight = 1;
constexpr uint32_t kJustifyCentre = 2;
constexpr uint32_t kJustifyBottom = 4;
constexpr uint32_t kJustifyMiddle = 8;

bool Drawable(const xtextbox::jot& j) { return j.cb && j.cb->render && !(j.flag[0] & (kJotFlag0Ethereal | kJotFlag0Invisible)); }

} // namespace

// Draws jots begin up to, not including, end; an end below begin means through the last jot. tb
// restarts from box, and the render_update calls rebuild the working state jot by jot.
void xtextbox::layout::render(const xtextbox& box, bool, int begin, int end) {
    const unsigned long first = begin < 0 ? 0ul : static_cast<unsigned long>(begin);
    unsigned long last = end < begin ? _jots_size : static_cast<unsigned long>(end);
    if (last > _jots_size) last = _jots_size;
    if (first >= last) return;
    tb = box;
    unsigned long n = 0;
    while (n < _lines_size && line_at(n).last <= first) ++n;
    if (n == _lines_size) return;
    // Jots before the range are not drawn, but their updates must run so that the first drawn jot
    // finds the state they leave.
    for (unsigned long i = 0; i < first; ++i) {
        const jot& j = jot_at(i);
        if (j.cb && j.cb->render_update) j.cb->render_update(j, tb, box);
    }
    const float top = line_at(n).bounds.y;
    float x = 0.0f;
    float y = 0.0f;
    // The line before the first drawn one ends where drawing begins, so the first line is placed
    // the same way as every later one.
    unsigned long lineEnd = first;
    // From 0 this wraps to the largest value, and the ++n in the loop brings it back to 0.
    --n;
    for (unsigned long i = first; i < last; ++i) {
        if (i >= lineEnd) {
            if (++n >= _lines_size) break;
            const jot_line& line = line_at(n);
            lineEnd = line.last;
            y = tb.bounds.y + line.bounds.y + line.baseline - top + static_cast<float>(n) * tb.line_space;
            x = tb.bounds.x + line.bounds.x;
            const float spare = tb.bounds.w - line.bounds.w;
            // A line of 60 in a box of 100 has 40 to spare: right moves it by 40, centre by 20.
            if ((tb.flags & kTextBoxJustifyX) == kJustifyRight) x += spare;
            else if ((tb.flags & kTextBoxJustifyX) == kJustifyCentre) x += spare / 2.0f;
            const float lines = static_cast<float>(_lines_size);
            // Takes all lines to be as high as this one. Three lines of 10 with spacing 2 in a box
            // of 50 leave 16: bottom moves them by 16, middle by 8.
            const float free = tb.bounds.h - lines * line.bounds.h - (lines - 1.0f) * tb.line_space;
            if ((tb.flags & kTextBoxJustifyY) == kJustifyBottom) y += free;
            else if ((tb.flags & kTextBoxJustifyY) == kJustifyMiddle) y += free / 2.0f;
            // Drawing ends with the line that has the page break.
            if (line.page_break && last > line.last) last = line.last;
            if (i >= last) break;
        }
        const jot& j = jot_at(i);
        if (j.cb && j.cb->render_update) j.cb->render_update(j, tb, box);
        // y is the line's baseline, not the jot's top.
        if (Drawable(j)) j.cb->render(j, tb, x + j.bounds.x, y);
    }
}

// Takes the same range as render but ignores page breaks and adds nothing between lines. The
// result is NUL-terminated whenever out has room for at least one byte.
char* xtextbox::layout::RenderToString(const xtextbox& box, int begin, int end, char* out, unsigned long out_size) {
    if (!out || out_size == 0) return out;
    out[0] = '\0';
    const unsigned long first = begin < 0 ? 0ul : static_cast<unsigned long>(begin);
    unsigned long last = end < begin ? _jots_size : static_cast<unsigned long>(end);
    if (last > _jots_size) last = _jots_size;
    if (first >= last) return out;
    unsigned long n = 0;
    while (n < _lines_size && line_at(n).last <= first) ++n;
    if (n == _lines_size) return out;
    tb = box;
    for (unsigned long i = 0; i < first; ++i) {
        const jot& j = jot_at(i);
        if (j.cb && j.cb->render_update) j.cb->render_update(j, tb, box);
    }
    unsigned long written = 0;
    for (unsigned long i = first; written < out_size - 1 && i < last; ++i) {
        const jot& j = jot_at(i);
        if (j.cb && j.cb->render_update) j.cb->render_update(j, tb, box);
        if (!Drawable(j)) continue;
        // One byte is kept for the NUL: with out_size 8 and 5 written, 2 more fit.
        const unsigned long room = out_size - 1 - written;
        const unsigned long n_bytes = j.s.size < room ? j.s.size : room;
        std::memcpy(out + written, j.s.text, n_bytes);
        written += n_bytes;
    }
    out[written] = '\0';
    return out;
}

// Only looks for a brace, so a text without any skips the layout; null counts as having none.
int xTagParserKludgeHasTags(const char* s) { return s && std::strchr(s, '{') ? 1 : 0; }

char* xTagParserKludgeParse(const char* src, char* out, unsigned long out_size) {
    xtextbox box;
    box.set_text(src);
    // The end of -1 lies below the begin of 0, which selects the whole text.
    return box.temp_layout(true).RenderToString(box, 0, -1, out, out_size);
}

namespace {
// Movie texts taken from the string tables show without their markup from the program's start.
const bool gStripperRegistered = [] {
    // Runs during static initialisation; the constant exists only to make that happen.
    Scaleform::CustomTranslator::RegisterMarkupStripper({&xTagParserKludgeHasTags, &xTagParserKludgeParse});
    return true;
}();
} // namespace
