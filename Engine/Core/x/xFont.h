#pragma once
// Text boxes: what text to show where, in which font, colour and size, cut into jots (a character,
// a run of characters or a tag each), laid out in lines and drawn line by line. Coordinates are
// fractions of the screen, x to the right and y downwards.

#include "Engine/Core/x/substr.h"
#include "Engine/Core/x/xColor.h"

#include <cstdint>

/// A rectangle in fractions of the screen.
struct basic_rect {
    float x, y, w, h;
};

/// The colour as one number: red in the top byte, alpha in the lowest.
constexpr uint32_t xColorToU32(const xColor& c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}
/// The colour of a number with red in the top byte.
constexpr xColor xColorFromU32(uint32_t v) {
    return xColor{static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

/// The font part of a text box: which font, its size in fractions of the screen, spacing and colours.
struct xfont {
    uint64_t id = 0;       ///< asset id of the font; 0 is the default font
    float width = 0.0f;    ///< glyph extents scale by width / the font's pixel height
    float height = 0.0f;   ///< line height, a fraction of the screen height
    float space = 0.0f;    ///< extra character spacing, carried and compared
    xColor color{255, 255, 255, 255};
    xColor shadowColor{0, 0, 0, 255};
    float shadowOffsetX = 2.0f;
    float shadowOffsetY = 2.0f;
    basic_rect clip{0.0f, 0.0f, 1.0f, 1.0f};
};

/// Flag bits of a text box.
constexpr uint32_t kTextBoxJustifyX = 0x03;   ///< 0 left, 1 right, 2 centre, 3 left
constexpr uint32_t kTextBoxJustifyY = 0x0C;   ///< 0 top, 4 bottom, 8 centre, 0xC top
constexpr uint32_t kTextBoxWrap = 0x30;       ///< 0 by words, 0x10 by characters, 0x20 none, 0x30 by words
constexpr uint32_t kTextBoxWrapChars = 0x10;
constexpr uint32_t kTextBoxWrapNone = 0x20;
constexpr uint32_t kTextBoxCompared = 0x40;   ///< only compared by the layout cache
constexpr uint32_t kTextBoxNoMerge = 0x80;    ///< character runs are not merged

/// A box of text: its font, place on screen, justification and wrapping, and its text segments.
struct xtextbox {
    struct jot;
    struct jot_line;
    struct layout;
    struct split_tag;
    struct tag_type;
    struct tag_entry;
    struct tag_entry_list;
    /// The operations of a jot kind; any may be null.
    struct callback {
        void (*render)(const jot& j, const xtextbox& box, float x, float y);
        void (*layout_update)(const jot& j, xtextbox& working, const xtextbox& box);
        void (*render_update)(const jot& j, xtextbox& working, const xtextbox& box);
    };

    /// A tag's parse or reset operation: fills in the tag's jot.
    using tag_parse_fn = void (*)(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& tag);

    /// Merges tags (sorted by name) into the tag table; a name already there is replaced. Names
    /// beyond the table's room are refused with a report.
    static void register_tags(const tag_type* tags, unsigned long count);
    /// The table's entry of a name, by bisection; null (and index -1) when there is none.
    static const tag_type* find_format_tag(const substr& name, int& index);
    /// Empties every entry of the layout cache.
    static void clear_layout_cache();
    /// The named arguments of a tag (xTextBoxReadTag.h); valid until the next call.
    static tag_entry_list read_tag(const substr& text);

    /// One segment, NUL-terminated (null: no text).
    void set_text(const char* s);
    /// Segments laid out one after another; the arrays are referenced, not copied.
    void set_text(const char** segments, const unsigned long* sizes, unsigned long count);
    /// The laid-out text of this box, from the cache when use_cache and it still fits.
    layout& temp_layout(bool use_cache) const;
    /// Draws jots begin to end (exclusive) of a layout of this box.
    void render(layout& l, bool cache, int begin, int end) const;

    /// Draws a character jot's bytes with the box's font, colour, brightness and depth.
    static void text_render(const jot& j, const xtextbox& box, float x, float y);
    /// The callback of character jots.
    static const callback text_cb;

    /// Lines break between any two Japanese characters.
    static bool japanese_word_breaking;

    xfont font;
    uint8_t brightness = 0; ///< passed to the font drawing; 0 is normal
    uint8_t pad[3] = {};
    basic_rect bounds{0.0f, 0.0f, 1.0f, 1.0f};
    float draw_depth = 0.0f;
    uint32_t flags = 0;
    float line_space = 0.0f; ///< extra space per line index when drawing
    float tab_stop = 0.0f;
    float left_indent = 0.0f;
    float right_indent = 0.0f;
    const callback* cb = &text_cb; ///< given to the literal brace of "{}"
    void* context = nullptr;       ///< the owner's
    const char* const* texts = nullptr;
    const unsigned long* text_sizes = nullptr; ///< null: every segment runs to its NUL
    unsigned long texts_size = 0;
    substr text{nullptr, 0}; ///< the single segment of set_text(const char*)
    uint32_t text_hash = 0;
};

/// A tag cut into its parts: the whole tag with its braces, its name, its action (one character or
/// empty) and its value.
struct xtextbox::split_tag {
    substr tag;
    substr name;
    substr action;
    substr value;
};

/// One entry of the tag table.
struct xtextbox::tag_type {
    substr name;
    tag_parse_fn parse_tag;
    tag_parse_fn reset_tag;
    void* context;
};

/// Flags of a jot's first flag byte.
constexpr uint8_t kJotFlag0Invisible = 0x80; ///< never drawn nor extracted; trimmed at line ends
constexpr uint8_t kJotFlag0Ethereal = 0x40;  ///< takes no room; skipped by width, trimming and merging
constexpr uint8_t kJotFlag0Merge = 0x20;     ///< may merge with neighbours into one run
constexpr uint8_t kJotFlag0WordBreak = 0x10; ///< a line may end after this jot
constexpr uint8_t kJotFlag0WordEnd = 0x08;   ///< a line may end after this jot (a hyphen)
constexpr uint8_t kJotFlag0LineBreak = 0x04; ///< the line ends after this jot
constexpr uint8_t kJotFlag0Stop = 0x02;      ///< the layout ends at this jot
constexpr uint8_t kJotFlag0Tab = 0x01;       ///< a tab, without effect on the layout
/// Flags of a jot's second flag byte.
constexpr uint8_t kJotFlag1Insert = 0x80;        ///< the context holds text laid out in the jot's place
constexpr uint8_t kJotFlag1Dynamic = 0x40;       ///< the context can change without the text changing
constexpr uint8_t kJotFlag1PageBreak = 0x20;     ///< the line ends after this jot and drawing stops there
constexpr uint8_t kJotFlag1JapaneseBreak = 0x08; ///< a line may start with this jot

/// One layout element: a character, a run of characters or a whole tag.
struct xtextbox::jot {
    substr s;
    uint8_t flag[2];
    uint16_t context_size;
    const void* context; ///< or, for tags without context bytes, a value kept in the pointer itself
    basic_rect bounds;   ///< x from the line start, y from the baseline (negative above)
    basic_rect render_bounds;
    const callback* cb;
    const tag_type* tag;
};

/// One laid-out line: jots first to last (exclusive).
struct xtextbox::jot_line {
    basic_rect bounds; ///< x 0, y from the text top, w the sum of the jots' widths
    float baseline;    ///< from the line top
    unsigned long first;
    unsigned long last;
    bool page_break;
};

/// Jots of a layout's block.
constexpr int kJotsPerBlock = 16;
/// Lines of a layout's block.
constexpr int kLinesPerBlock = 4;
/// Bytes of a context block, and the most one jot's context may hold.
constexpr int kContextBlockBytes = 64;
/// Blocks of each pool, and so the most one layout can own of each kind.
constexpr int kTextBlockPoolSize = 64;
/// Dynamic jots one layout re-examines.
constexpr int kMaxDynamicJots = 64;
/// Segments whose places a layout remembers for the cache.
constexpr int kMaxLayoutSegments = 16;

struct jot_block;
struct jot_line_block;
struct context_buffer_block;

/// A laid-out text: a working copy of its box and the jots, lines and contexts it owns.
struct xtextbox::layout {
    /// Lays the working box's text out from a segment on.
    void calc(const xtextbox& box, unsigned long first_segment);
    /// Draws jots begin to end (exclusive; begin below 0 counts as 0, end below begin means all).
    void render(const xtextbox& box, bool cache, int begin, int end);
    /// The visible text of jots begin to end, at most out_size - 1 bytes and a NUL.
    char* RenderToString(const xtextbox& box, int begin, int end, char* out, unsigned long out_size);
    /// Whether this layout no longer fits the box: the cache's change test.
    bool changed(const xtextbox& box);
    /// Returns the jot and line blocks beyond those in use to their pools.
    void free_unused_blocks();
    /// Gives every block back and forgets the text; the working box becomes the default box.
    void clear();

    /// Jot i and line i, and how many there are.
    jot& jot_at(unsigned long i) { return const_cast<jot&>(static_cast<const layout*>(this)->jot_at(i)); }
    const jot& jot_at(unsigned long i) const;
    jot_line& line_at(unsigned long i) { return const_cast<jot_line&>(static_cast<const layout*>(this)->line_at(i)); }
    const jot_line& line_at(unsigned long i) const;
    unsigned long jots_size() const { return _jots_size; }
    unsigned long lines_size() const { return _lines_size; }

    xtextbox tb;
    jot_block* jot_blocks[kTextBlockPoolSize] = {};
    unsigned long jot_blocks_size = 0;
    unsigned long _jots_size = 0;
    jot_line_block* line_blocks[kTextBlockPoolSize] = {};
    unsigned long line_blocks_size = 0;
    unsigned long _lines_size = 0;
    context_buffer_block* context_blocks[kTextBlockPoolSize] = {};
    unsigned long context_blocks_size = 0;
    uint16_t dynamics[kMaxDynamicJots] = {};
    uint32_t dynamic_hashes[kMaxDynamicJots] = {}; ///< each dynamic jot's context hash when laid out
    unsigned long dynamics_size = 0;
    const char* segments[kMaxLayoutSegments] = {}; ///< where the laid-out segments were
    bool overflowed = false; ///< the pools ran out: only part of the text was laid out

private:
    bool fit_line(bool final);
    bool close_line();
    void trim_line(jot_line& line);
    void merge_line(jot_line& line);
    void bound_line(jot_line& line);
    void erase_jots(unsigned long at, unsigned long count);
    void release_blocks();
    void record_dynamics();
    jot* take_jot(unsigned long i);
    jot_line* take_line(unsigned long i);
    const void* store_context(const void* bytes, unsigned long n);
    void trace_layout() const;
};

/// 1 when s is not null and holds a '{' before its NUL, else 0.
int xTagParserKludgeHasTags(const char* s);
/// The visible text of src with all markup removed, at most out_size - 1 bytes and a NUL.
char* xTagParserKludgeParse(const char* src, char* out, unsigned long out_size);

/// Draws the blinking work-in-progress notice for this frame.
void PrintWIPText();
