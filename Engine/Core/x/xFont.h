#pragma once
// Text boxes, as the game frame draws its debug overlays.

#include "Engine/Core/x/substr.h"

#include <cstdint>

/// A rectangle in fractions of the screen.
struct basic_rect {
    float x, y, w, h;
};

/// A colour, red first.
struct iColor_tag {
    uint8_t r, g, b, a;
};

/// The font of a text box: size in fractions of the screen, spacing, colour and clip rectangle.
struct xfont {
    uint64_t id = 0; ///< asset id of the font; 0 is the default font
    float width = 0.0f;
    float height = 0.0f;
    float space = 0.0f;
    iColor_tag color{255, 255, 255, 255};
    basic_rect clip{0.0f, 0.0f, 1.0f, 1.0f};
};

/// A box of text drawn with one font.
struct xtextbox {
    struct jot;
    struct split_tag;
    struct tag_type;
    /// The operations of a jot kind.
    struct callback;

    /// A tag's parse or reset operation: fills in the tag's jot.
    using tag_parse_fn = void (*)(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& tag);

    /// Merges tags (sorted by name) into the tag table; a name already there is replaced. Names
    /// beyond the table's room are refused with a report.
    static void register_tags(const tag_type* tags, unsigned long count);
    /// The table's entry of a name, by bisection; null (and index -1) when there is none.
    static const tag_type* find_format_tag(const substr& name, int& index);

    /// Draws the box's text.
    void render() const;

    /// Lines break between any two Japanese characters.
    static bool japanese_word_breaking;

    xfont font;
    iColor_tag shadowColor{0, 0, 0, 255};
    float shadowX = 0.0f;
    float shadowY = 0.0f;
    basic_rect bounds{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t flags = 0;
    const char* text = nullptr;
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

/// Flags of a jot's second flag byte.
constexpr uint8_t kJotFlag1Insert = 0x80;  ///< the context holds text laid out in the jot's place
constexpr uint8_t kJotFlag1Dynamic = 0x40; ///< the context can change without the text changing

/// One layout element: a character, a run of characters or a whole tag.
struct xtextbox::jot {
    substr s;
    uint8_t flag[2];
    uint16_t context_size;
    const void* context;
    basic_rect bounds;
    basic_rect render_bounds;
    const callback* cb;
    const tag_type* tag;
};

/// Prints the work-in-progress text.
void PrintWIPText();
