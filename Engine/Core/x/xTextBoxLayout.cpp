// Laying a text out: its segments (and the texts its tags insert) are cut into jots, the jots are
// placed on lines as wide as the box, each full line is wrapped, trimmed, merged into runs and
// measured.
#include "Engine/Core/x/xGameFont.h"
#include "Engine/Core/x/xString.h"
#include "Engine/Core/x/xTextBoxJots.h"
#include "Engine/Core/x/xTextBoxTagArgs.h"
#include "Engine/Core/x/xTextBoxTagText.h"
#include "Engine/Core/x/xTextBoxPools.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"

#include <cstdio>
#include <cstring>

namespace {

// Size of the inserts stack in calc, so a text that inserts itself stops nesting instead of
// looping without end.
constexpr int kMaxInsertDepth = 16;

// calc points every new jot's context here before parsing. A context that still points here
// afterwards is copied into a pool block, because the next jot reuses these bytes.
alignas(8) char gScratchContext[kContextBlockBytes];
bool gReportedOverflow = false;

// A reading place in a segment or an inserted text; remaining shrinks by the bytes each jot
// consumed.
struct Position {
    const char* p;
    unsigned long remaining;
};

/// Code points of a jot's bytes.
unsigned long CodePoints(const substr& s) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx), so the two bytes C3 A9
    // count as one.
    unsigned long n = 0;
    for (unsigned long i = 0; i < s.size; ++i)
        if ((static_cast<unsigned char>(s.text[i]) & 0xC0) != 0x80) ++n;
    return n;
}

bool Visible(const xtextbox::jot& j) { return !(j.flag[0] & (kJotFlag0Ethereal | kJotFlag0Invisible)); }

} // namespace

const xtextbox::jot& xtextbox::layout::jot_at(unsigned long i) const { return jot_blocks[i / kJotsPerBlock]->jots[i % kJotsPerBlock]; }

const xtextbox::jot_line& xtextbox::layout::line_at(unsigned long i) const {
    return line_blocks[i / kLinesPerBlock]->jot_lines[i % kLinesPerBlock];
}

// Adds pool blocks until index i is covered. Null means the layout owns its maximum of blocks or
// the pool is dry even after an eviction. The jot is not cleared and _jots_size is unchanged; calc
// does both.
xtextbox::jot* xtextbox::layout::take_jot(unsigned long i) {
    while (jot_blocks_size <= i / kJotsPerBlock) {
        jot_block* b = jot_blocks_size < kTextBlockPoolSize ? take_jot_block() : nullptr;
        if (!b) return nullptr;
        jot_blocks[jot_blocks_size++] = b;
    }
    return &jot_at(i);
}

xtextbox::jot_line* xtextbox::layout::take_line(unsigned long i) {
    while (line_blocks_size <= i / kLinesPerBlock) {
        jot_line_block* b = line_blocks_size < kTextBlockPoolSize ? take_jot_line_block() : nullptr;
        if (!b) return nullptr;
        line_blocks[line_blocks_size++] = b;
    }
    return &line_at(i);
}

// Copies n bytes into the first owned block with enough room left, and takes a new block only when
// none has. The copy stays put until release_blocks, so jots may keep the pointer. Null means no
// block could be had.
const void* xtextbox::layout::store_context(const void* bytes, unsigned long n) {
    context_buffer_block* b = nullptr;
    for (unsigned long i = 0; i < context_blocks_size && !b; ++i)
        if (kContextBlockBytes - context_blocks[i]->size >= n) b = context_blocks[i];
    if (!b) {
        b = context_blocks_size < kTextBlockPoolSize ? take_context_buffer_block() : nullptr;
        if (!b) return nullptr;
        context_blocks[context_blocks_size++] = b;
    }
    uint8_t* copy = b->context_buffer + b->size;
    std::memcpy(copy, bytes, n);
    b->size += static_cast<uint32_t>(n);
    return copy;
}

// Gives every block back to the shared pools. The references must go first, since jot_at needs the
// blocks and _jots_size as they were.
void xtextbox::layout::release_blocks() {
    // Picture tags hold references on what they show as long as their jots last.
    for (unsigned long i = 0; i < _jots_size; ++i) xTextBoxTags::release_tag_references(jot_at(i));
    for (unsigned long i = 0; i < jot_blocks_size; ++i) jot_blocks[i]->used = false;
    for (unsigned long i = 0; i < line_blocks_size; ++i) line_blocks[i]->used = false;
    for (unsigned long i = 0; i < context_blocks_size; ++i) context_blocks[i]->used = false;
    jot_blocks_size = line_blocks_size = context_blocks_size = 0;
    _jots_size = _lines_size = dynamics_size = 0;
}

// Also resets tb, which release_blocks leaves alone because calc calls it with the new text
// already set there.
void xtextbox::layout::clear() {
    release_blocks();
    tb = xtextbox{};
    overflowed = false;
}

void xtextbox::layout::free_unused_blocks() {
    // Rounds up to whole blocks: kJotsPerBlock jots need one block, one jot more needs two. An
    // empty layout keeps one block if it has it.
    const unsigned long jotBlocks = _jots_size ? (_jots_size - 1) / kJotsPerBlock + 1 : 1;
    for (; jot_blocks_size > jotBlocks; --jot_blocks_size) jot_blocks[jot_blocks_size - 1]->used = false;
    const unsigned long lineBlocks = _lines_size ? (_lines_size - 1) / kLinesPerBlock + 1 : 1;
    for (; line_blocks_size > lineBlocks; --line_blocks_size) line_blocks[line_blocks_size - 1]->used = false;
}

// Closes the gap by moving all later jots down, so indices past the gap drop by count. The caller
// must correct its line's last; line.first stays valid because only jots of the newest line are
// erased.
void xtextbox::layout::erase_jots(unsigned long at, unsigned long count) {
    if (count == 0) return;
    for (unsigned long i = at; i + count < _jots_size; ++i) jot_at(i) = jot_at(i + count);
    _jots_size -= count;
}

// Erases at most one invisible jot at each end of the line. Ethereal jots are stepped over and
// kept, and the first visible jot ends the search.
void xtextbox::layout::trim_line(jot_line& line) {
    for (unsigned long c = line.last; c > line.first;) {
        const jot& j = jot_at(--c);
        if (j.flag[0] & kJotFlag0Ethereal) continue;
        if (j.flag[0] & kJotFlag0Invisible) {
            erase_jots(c, 1);
            --line.last;
        }
        break;
    }
    for (unsigned long c = line.first; c < line.last; ++c) {
        const jot& j = jot_at(c);
        if (j.flag[0] & kJotFlag0Ethereal) continue;
        if (j.flag[0] & kJotFlag0Invisible) {
            erase_jots(c, 1);
            --line.last;
        }
        break;
    }
}

// Compacts the line in place: acc is the run being built, i the jot being read. The jots must
// already be placed side by side, as a run's box is the union of both: x 0, width 8 and x 8, width
// 6 give x 0, width 14. The leftover slots after acc are erased at the end.
void xtextbox::layout::merge_line(jot_line& line) {
    if (line.last <= line.first) return;
    unsigned long acc = line.first;
    for (unsigned long i = line.first + 1; i < line.last; ++i) {
        jot& a = jot_at(acc);
        const jot& j = jot_at(i);
        // A run is one stretch of bytes: a jot whose text lies elsewhere (a non-breaking space)
        // stays a jot of its own.
        const bool merges = !((a.flag[0] | j.flag[0]) & kJotFlag0Ethereal) && (a.flag[0] & j.flag[0] & kJotFlag0Merge) &&
                            a.cb == j.cb && a.s.text + a.s.size == j.s.text;
        if (merges) {
            const float right = a.bounds.x + a.bounds.w > j.bounds.x + j.bounds.w ? a.bounds.x + a.bounds.w : j.bounds.x + j.bounds.w;
            const float bottom = a.bounds.y + a.bounds.h > j.bounds.y + j.bounds.h ? a.bounds.y + a.bounds.h : j.bounds.y + j.bounds.h;
            a.s.size += j.s.size;
            a.bounds.x = a.bounds.x < j.bounds.x ? a.bounds.x : j.bounds.x;
            a.bounds.y = a.bounds.y < j.bounds.y ? a.bounds.y : j.bounds.y;
            a.bounds.w = right - a.bounds.x;
            a.bounds.h = bottom - a.bounds.y;
            // A run keeps only flags that both parts have. Word breaks can be lost here, so
            // fit_line chooses the wrap point before merging.
            a.flag[0] &= j.flag[0];
            a.flag[1] &= j.flag[1];
        } else if (++acc != i) jot_at(acc) = j;
    }
    erase_jots(acc + 1, line.last - (acc + 1));
    line.last = acc + 1;
}

// Needs two passes, because a jot's bottom can only be measured once the line's baseline is known.
// With y -12, height 15 and y -20, height 24 the baseline is 20, the bottoms are 23 and 24, and
// the line is 24 high. It also sets each jot's x afresh, which closes gaps left by trimming.
void xtextbox::layout::bound_line(jot_line& line) {
    line.baseline = 0.0f;
    for (unsigned long i = line.first; i < line.last; ++i) {
        const jot& j = jot_at(i);
        if (!(j.flag[0] & kJotFlag0Ethereal) && -j.bounds.y > line.baseline) line.baseline = -j.bounds.y;
    }
    line.bounds.w = 0.0f;
    line.bounds.h = 0.0f;
    for (unsigned long i = line.first; i < line.last; ++i) {
        jot& j = jot_at(i);
        if (j.flag[0] & kJotFlag0Ethereal) continue;
        j.bounds.x = line.bounds.w;
        line.bounds.w += j.bounds.w;
        const float bottom = line.baseline + j.bounds.y + j.bounds.h;
        if (bottom > line.bounds.h) line.bounds.h = bottom;
    }
    line.page_break = line.last > line.first && (jot_at(line.last - 1).flag[1] & kJotFlag1PageBreak);
}

// Finishes the newest line: picks the wrap point, trims, merges and measures, in that order. Jots
// from line.last on belong to the next line. False means that nothing after this line is to be
// laid out.
bool xtextbox::layout::fit_line(bool final) {
    jot_line& line = line_at(_lines_size);
    if (line.bounds.w > tb.bounds.w) {
        switch (tb.flags & kTextBoxWrap) {
        case kTextBoxWrapChars:
            // The last jot is the one that went over the edge, so it moves on. A single jot wider
            // than the box stays, or the line would be empty.
            if (line.last > line.first + 1) --line.last;
            break;
        case kTextBoxWrapNone:
            merge_line(line);
            bound_line(line);
            return false;
        default:
            // Searches backwards for a break. For "ab cd" overflowing at d, with the space marked
            // as a word break, last becomes 3 and c and d move on. If trimming then erases the
            // space, last is 2 and c has moved down to index 2, so the two still agree. The test c
            // < line.last stops the loop if c wraps below zero.
            for (unsigned long c = line.last - 1; c >= line.first + 1 && c < line.last; --c) {
                if (jot_at(c).flag[0] & kJotFlag0WordBreak) {
                    line.last = c + 1;
                    break;
                }
                if ((jot_at(c - 1).flag[0] & kJotFlag0WordEnd) || (jot_at(c).flag[1] & kJotFlag1JapaneseBreak)) {
                    line.last = c;
                    break;
                }
            }
            if (line.last <= line.first) line.last = line.first + 1;
            trim_line(line);
            break;
        }
    }
    if (final) trim_line(line);
    merge_line(line);
    bound_line(line);
    return true;
}

// Ends the newest line at the last jot made and opens the next one with whatever wrapping cut off.
// False ends calc's loop, either because an unwrapped line is full or because no line block is
// left.
bool xtextbox::layout::close_line() {
    line_at(_lines_size).last = _jots_size;
    if (!fit_line(false)) return false;
    jot_line* next = take_line(_lines_size + 1);
    if (!next) {
        overflowed = true;
        return false;
    }
    const jot_line& closed = line_at(_lines_size);
    *next = jot_line{};
    next->first = closed.last;
    // _jots_size is read again here since trimming and merging in fit_line may have lowered it.
    next->last = _jots_size;
    next->bounds.y = closed.bounds.y + closed.bounds.h;
    ++_lines_size;
    // Moves the carried-over jots to the left edge and gives the line its starting width, to which
    // calc adds.
    bound_line(*next);
    return true;
}

void xtextbox::layout::calc(const xtextbox& box, unsigned long first_segment) {
    if (first_segment == 0) release_blocks();
    overflowed = false;
    if (tb.texts_size == 0 || first_segment >= tb.texts_size) {
        trace_layout();
        return;
    }
    for (unsigned long i = 0; i < tb.texts_size && i < kMaxLayoutSegments; ++i) segments[i] = tb.texts[i];
    // Must be set before any block is taken, as a dry pool evicts layouts.
    gCurrentLayout = this;
    reset_tag_args();
    CNGTGetFont(box.font.id);
    // tb is the working state handed to the layout_update calls; the glyph size is put back after
    // the pass.
    const float fontWidth = tb.font.width;
    const float fontHeight = tb.font.height;

    auto segment = [this](unsigned long s) {
        const char* p = tb.texts[s];
        return Position{p, !p ? 0 : tb.text_sizes ? tb.text_sizes[s] : kTextUnbounded};
    };
    jot_line* first = take_line(_lines_size);
    if (first) *first = jot_line{};
    else overflowed = true;
    unsigned long seg = first_segment;
    Position at = segment(seg);
    Position inserts[kMaxInsertDepth];
    int depth = 0;
    while (first) {
        // The jot is made in the slot after the last one and counts only once _jots_size rises, so
        // leaving the loop early drops it.
        jot* j = take_jot(_jots_size);
        if (!j) {
            overflowed = true;
            break;
        }
        *j = jot{};
        j->context = gScratchContext;
        const char* next = at.remaining != 0 && at.p[0] != '\0' ? parse_next_jot(*j, tb, box, at.p, at.remaining) : nullptr;
        if (!next) {
            // At the end of an inserted text, reading resumes behind the tag that inserted it;
            // otherwise the next segment starts. The slot becomes an ethereal, invisible jot that
            // takes no room on the line.
            if (depth > 0) at = inserts[--depth];
            else if (seg + 1 >= tb.texts_size) break;
            else at = segment(++seg);
            *j = jot{};
            j->flag[0] = kJotFlag0Ethereal | kJotFlag0Invisible;
            ++_jots_size;
            continue;
        }
        if (tb.flags & kTextBoxNoMerge) j->flag[0] &= static_cast<uint8_t>(~kJotFlag0Merge);
        if (j->context == gScratchContext) {
            const unsigned long size = j->context_size < kContextBlockBytes ? j->context_size : kContextBlockBytes;
            j->context_size = static_cast<uint16_t>(size);
            // Rounding up to four bytes keeps the next context aligned: 5 bytes take 8.
            j->context = size ? store_context(gScratchContext, (size + 3) & ~3ul) : nullptr;
            if (size && !j->context) {
                // This jot is not counted yet, so release_blocks would miss it; its references are
                // released here, from the scratch bytes.
                j->context = gScratchContext;
                xTextBoxTags::release_tag_references(*j);
                overflowed = true;
                break;
            }
        }
        // A copy, because close_line can merge, move or erase jots, after which j may show another
        // one.
        const jot made = *j;
        ++_jots_size;
        if (made.cb && made.cb->layout_update) made.cb->layout_update(made, tb, box);
        if (made.flag[0] & kJotFlag0Stop) break;
        if (!(made.flag[0] & kJotFlag0Ethereal)) {
            jot_line& line = line_at(_lines_size);
            j->bounds.x = line.bounds.w;
            line.bounds.w += made.bounds.w;
            // Reaching the width is enough to close: 90 plus 10 in a box of 100 ends the line, and
            // fit_line keeps it whole since it is not wider.
            if (line.bounds.w >= tb.bounds.w && !close_line()) break;
        }
        if (((made.flag[0] & kJotFlag0LineBreak) || (made.flag[1] & kJotFlag1PageBreak)) && !close_line()) break;
        const Position after{next, at.remaining - static_cast<unsigned long>(next - at.p)};
        // Insertions nest at most 16 deep; a deeper one is left out.
        if ((made.flag[1] & kJotFlag1Insert) && depth < kMaxInsertDepth) {
            inserts[depth++] = after;
            at = Position{static_cast<const char*>(made.context), made.context ? made.context_size : 0ul};
        } else at = after;
    }
    if (first) {
        jot_line& line = line_at(_lines_size);
        // An empty line left open by a closing one is not counted.
        if (line.first < _jots_size) {
            line.last = _jots_size;
            fit_line(true);
            ++_lines_size;
        }
    }
    record_dynamics();
    free_unused_blocks();
    tb.font.width = fontWidth;
    tb.font.height = fontHeight;
    gCurrentLayout = nullptr;
    if (overflowed && !gReportedOverflow) {
        OSReport("text layout: the text does not fit the layout pools; only its start is shown\n");
        gReportedOverflow = true;
    }
    trace_layout();
}

void xtextbox::layout::trace_layout() const {
    if (!Host::TraceOn(Host::Trace::Text)) return;
    char lines[2048];
    int used = 0;
    lines[0] = '\0';
    // Stops while 16 bytes are still free for a comma and a count.
    for (unsigned long n = 0; n < _lines_size && used < static_cast<int>(sizeof lines) - 16; ++n) {
        const jot_line& line = line_at(n);
        unsigned long characters = 0;
        for (unsigned long i = line.first; i < line.last; ++i)
            if (Visible(jot_at(i))) characters += CodePoints(jot_at(i).s);
        used += std::snprintf(lines + used, sizeof lines - static_cast<size_t>(used), n ? ",%lu" : "%lu", characters);
    }
    Host::TracePrint(Host::Trace::Text, "text layout 0x%08X lines=%s", tb.text_hash, lines);
}
