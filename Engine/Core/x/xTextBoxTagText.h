#pragma once
// The tags that put text or breaks into the layout: a literal brace, line, word and page breaks, a
// non-breaking space, insertions of strings, depot slots, timers and counters, and inline pictures.

#include "Engine/Core/x/xFont.h"

namespace xTextBoxTags {

using jot = xtextbox::jot;
using split_tag = xtextbox::split_tag;

// Marks, in xTextBoxTagMarks.cpp.
void parse_tag_brace(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_newline(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_nbsp(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_tab(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_word_break(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_page_break(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);

// Insertions, in xTextBoxTagInserts.cpp.
void parse_tag_insert(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_insert_hash(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_depot(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_timer(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_counter(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);

// Inline pictures, in xTextBoxTagTexture.cpp and xTextBoxTagModel.cpp.
void parse_tag_tex(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_tex(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void parse_tag_model(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
void reset_tag_model(jot& j, const xtextbox& working, const xtextbox& box, const split_tag& t);
/// Gives back the references a texture jot holds; nothing for any other jot.
void release_tag_references(const jot& j);

} // namespace xTextBoxTags
