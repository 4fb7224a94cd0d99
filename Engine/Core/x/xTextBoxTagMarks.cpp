// The tags that mark the text: a literal brace, breaks of lines, words and pages, a tab and a
// non-breaking space.
#include "Engine/Core/x/xTextBoxJots.h"
#include "Engine/Core/x/xTextBoxTagText.h"

namespace xTextBoxTags {

namespace {
// Jots keep a pointer to this character after the parse returns, so it needs static storage.
const char kSpace[] = " ";
} // namespace

// The jot shows the first character of the tag itself, so its text still points into the markup.
// Both flag bytes are cleared because parse_next_tag_jot marks the jot invisible and ethereal
// before calling here.
void parse_tag_brace(jot& j, const xtextbox& working, const xtextbox&, const split_tag& t) {
    j.s = substr{t.tag.text, 1};
    j.flag[0] = 0;
    j.flag[1] = 0;
    j.cb = working.cb;
    j.context = nullptr;
    j.context_size = 0;
    j.bounds = basic_rect{0.0f, 0.0f, xTextMeasureCode(working.font, '{'), working.font.height};
}

// Only the ethereal mark is lifted; the invisible one set by parse_next_tag_jot stays.
void parse_tag_newline(jot& j, const xtextbox& working, const xtextbox&, const split_tag&) {
    j.flag[0] = static_cast<uint8_t>((j.flag[0] & ~kJotFlag0Ethereal) | kJotFlag0LineBreak);
    j.bounds = basic_rect{0.0f, 0.0f, xTextMeasureCode(working.font, '\n'), working.font.height};
}

// Replaces the jot's text with a space from outside the markup, and gives it the plain text
// callback rather than the working box's own, as a brace gets.
void parse_tag_nbsp(jot& j, const xtextbox& working, const xtextbox&, const split_tag&) {
    j.s = substr{kSpace, 1};
    j.flag[0] = kJotFlag0Merge;
    j.flag[1] = 0;
    j.cb = &xtextbox::text_cb;
    j.context = nullptr;
    j.context_size = 0;
    j.bounds = basic_rect{0.0f, 0.0f, xTextMeasureCode(working.font, ' '), working.font.height};
}

void parse_tag_tab(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.flag[0] |= kJotFlag0Tab; }

void parse_tag_word_break(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.flag[0] |= kJotFlag0WordBreak; }

void parse_tag_page_break(jot& j, const xtextbox&, const xtextbox&, const split_tag&) { j.flag[1] |= kJotFlag1PageBreak; }

} // namespace xTextBoxTags
