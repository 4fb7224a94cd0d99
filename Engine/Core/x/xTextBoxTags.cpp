// The text boxes' tag table: kept sorted by name so that lookups bisect it; registration merges into
// the half of the storage not in use and then switches halves. The built-in tags fill the first half
// from the program's start.
#include "Engine/Core/x/xFont.h"
#include "Engine/Core/x/xTextBoxTagText.h"
#include "Engine/Core/x/xTextBoxTagValues.h"
#include "Platform/Console/OS/OS.h"

namespace {

using namespace xTextBoxTags;

// Capacity of each half, not of both together: a merge writes its whole result into one half, so
// built-in and registered tags share these 128 places.
constexpr unsigned long kTagTableHalf = 128;
// Must equal the number of rows in the initializer below. A smaller number would hide the last
// names from lookups, and a larger one would let empty entries into the sorted range that the
// bisection relies on.
constexpr unsigned long kBuiltInTags = 60;

template <unsigned long N>
constexpr substr Name(const char (&text)[N]) {
    // N counts the literal's terminating zero, which the length must leave out: "pop" has N = 4
    // and gets size 3, and "" gets size 0.
    return substr{text, N - 1};
}

// Sorted by the name comparison; short and long names of a family are separate entries.
constinit xtextbox::tag_type format_tags_buffer[2][kTagTableHalf] = {{
    {Name(""), &parse_tag_brace, nullptr, nullptr},
    {Name("a"), &Alpha::Parse, &Alpha::ParseReset, nullptr},
    {Name("all"), nullptr, &reset_tag_all, nullptr},
    {Name("alpha"), &Alpha::Parse, &Alpha::ParseReset, nullptr},
    {Name("b"), &Blue::Parse, &Blue::ParseReset, nullptr},
    {Name("blue"), &Blue::Parse, &Blue::ParseReset, nullptr},
    {Name("c"), &parse_tag_color, &reset_tag_color, nullptr},
    {Name("color"), &parse_tag_color, &reset_tag_color, nullptr},
    {Name("counter"), &parse_tag_counter, nullptr, nullptr},
    {Name("d"), &parse_tag_depot, nullptr, nullptr},
    {Name("depot"), &parse_tag_depot, nullptr, nullptr},
    {Name("f"), &parse_tag_font, &reset_tag_font, nullptr},
    {Name("font"), &parse_tag_font, &reset_tag_font, nullptr},
    {Name("g"), &Green::Parse, &Green::ParseReset, nullptr},
    {Name("green"), &Green::Parse, &Green::ParseReset, nullptr},
    {Name("h"), &Height::Parse, &Height::ParseReset, nullptr},
    {Name("height"), &Height::Parse, &Height::ParseReset, nullptr},
    {Name("i"), &parse_tag_insert, nullptr, nullptr},
    {Name("ih"), &parse_tag_insert_hash, nullptr, nullptr},
    {Name("insert"), &parse_tag_insert, nullptr, nullptr},
    {Name("left_indent"), &LeftIndent::Parse, &LeftIndent::ParseReset, nullptr},
    {Name("li"), &LeftIndent::Parse, &LeftIndent::ParseReset, nullptr},
    {Name("model"), &parse_tag_model, &reset_tag_model, nullptr},
    {Name("n"), &parse_tag_newline, nullptr, nullptr},
    {Name("nbsp"), &parse_tag_nbsp, nullptr, nullptr},
    {Name("newline"), &parse_tag_newline, nullptr, nullptr},
    {Name("page_break"), &parse_tag_page_break, nullptr, nullptr},
    {Name("pb"), &parse_tag_page_break, nullptr, nullptr},
    {Name("pop"), nullptr, nullptr, nullptr},
    {Name("r"), &Red::Parse, &Red::ParseReset, nullptr},
    {Name("red"), &Red::Parse, &Red::ParseReset, nullptr},
    {Name("ri"), &RightIndent::Parse, &RightIndent::ParseReset, nullptr},
    {Name("right_indent"), &RightIndent::Parse, &RightIndent::ParseReset, nullptr},
    {Name("sa"), &ShadowAlpha::Parse, &ShadowAlpha::ParseReset, nullptr},
    {Name("salpha"), &ShadowAlpha::Parse, &ShadowAlpha::ParseReset, nullptr},
    {Name("sb"), &ShadowBlue::Parse, &ShadowBlue::ParseReset, nullptr},
    {Name("sblue"), &ShadowBlue::Parse, &ShadowBlue::ParseReset, nullptr},
    {Name("sg"), &ShadowGreen::Parse, &ShadowGreen::ParseReset, nullptr},
    {Name("sgreen"), &ShadowGreen::Parse, &ShadowGreen::ParseReset, nullptr},
    {Name("sr"), &ShadowRed::Parse, &ShadowRed::ParseReset, nullptr},
    {Name("sred"), &ShadowRed::Parse, &ShadowRed::ParseReset, nullptr},
    {Name("t"), &parse_tag_tab, nullptr, nullptr},
    {Name("tab"), &parse_tag_tab, nullptr, nullptr},
    {Name("tab_stop"), &TabStop::Parse, &TabStop::ParseReset, nullptr},
    {Name("tex"), &parse_tag_tex, &reset_tag_tex, nullptr},
    {Name("timer"), &parse_tag_timer, nullptr, nullptr},
    {Name("ts"), &TabStop::Parse, &TabStop::ParseReset, nullptr},
    {Name("w"), &Width::Parse, &Width::ParseReset, nullptr},
    {Name("wb"), &parse_tag_word_break, nullptr, nullptr},
    {Name("width"), &Width::Parse, &Width::ParseReset, nullptr},
    {Name("word_break"), &parse_tag_word_break, nullptr, nullptr},
    {Name("wrap"), &parse_tag_wrap, &reset_tag_wrap, nullptr},
    {Name("xj"), &parse_tag_xjustify, &reset_tag_xjustify, nullptr},
    {Name("xjustify"), &parse_tag_xjustify, &reset_tag_xjustify, nullptr},
    {Name("xs"), &XSpace::Parse, &XSpace::ParseReset, nullptr},
    {Name("xspace"), &XSpace::Parse, &XSpace::ParseReset, nullptr},
    {Name("yj"), &parse_tag_yjustify, &reset_tag_yjustify, nullptr},
    {Name("yjustify"), &parse_tag_yjustify, &reset_tag_yjustify, nullptr},
    {Name("ys"), &YSpace::Parse, &YSpace::ParseReset, nullptr},
    {Name("yspace"), &YSpace::Parse, &YSpace::ParseReset, nullptr},
}};
// Index of the half that lookups read, 0 or 1; the other half is the target of the next
// registration.
int format_tags_half = 0;
// Entries in use in the current half. It changes together with format_tags_half, as the two
// describe one table.
unsigned long format_tags_size = kBuiltInTags;

// Appends one tag to the half being built and advances the caller's size. Both sides of the merge
// go through here, so this one check guards the end of the half.
void CopyTag(xtextbox::tag_type* target, unsigned long& size, const xtextbox::tag_type& tag) {
    if (size == kTagTableHalf) {
        OSReport("text box tags: no room for the tag \"%.*s\", %lu tags at most\n", static_cast<int>(tag.name.size), tag.name.text,
                 kTagTableHalf);
        // The tag is dropped and the merge goes on, with a report for each further tag. As tags
        // arrive in name order, the ones lost are the last by name, whether they are old or new.
        return;
    }
    target[size++] = tag;
}

} // namespace

// Merges the caller's tags with the current table in one pass over both. The caller's list must
// already be sorted by icompare, because nothing here sorts it and find_format_tag would miss
// names that are out of order.
void xtextbox::register_tags(const tag_type* tags, unsigned long count) {
    const tag_type* current = format_tags_buffer[format_tags_half];
    tag_type* target = format_tags_buffer[1 - format_tags_half];
    unsigned long size = 0;
    unsigned long i = 0;
    unsigned long j = 0;
    while (i < format_tags_size && j < count) {
        const int order = icompare(current[i].name, tags[j].name);
        if (order < 0) CopyTag(target, size, current[i++]);
        else {
            // On equal names the new tag is taken and the old one skipped, so registering a name
            // again replaces its entry. With a, b, c in the table and b, d registered, the result
            // is a, the new b, c, d, and size is 4.
            CopyTag(target, size, tags[j++]);
            if (order == 0) ++i;
        }
    }
    while (i < format_tags_size) CopyTag(target, size, current[i++]);
    while (j < count) CopyTag(target, size, tags[j++]);
    // The switch comes after the last copy, since the merge reads the current half until then.
    // Pointers from earlier lookups still point into the old half, which the next registration
    // overwrites; indices may shift at once.
    format_tags_half = 1 - format_tags_half;
    format_tags_size = size;
}

// Bisects the current half and returns a pointer into it, with the entry's position in index; a
// miss gives null and -1. The name is compared by its stored length, so it is matched as a whole
// and not as a prefix.
const xtextbox::tag_type* xtextbox::find_format_tag(const substr& name, int& index) {
    const tag_type* table = format_tags_buffer[format_tags_half];
    unsigned long low = 0;
    unsigned long high = format_tags_size;
    // The candidates are the positions from low up to but not including high; equal bounds mean
    // none are left. In the built-in table, "b" is found at position 4 after probes at 30, 15, 7,
    // 3, 5 and 4.
    while (low != high) {
        const unsigned long mid = (low + high) / 2;
        // Written at each probe, so it already holds the right position when a match returns; the
        // line after the loop overwrites it on a miss.
        index = static_cast<int>(mid);
        const int order = icompare(name, table[mid].name);
        if (order < 0) high = mid;
        else if (order > 0) low = mid + 1;
        else return &table[mid];
    }
    index = -1;
    return nullptr;
}
