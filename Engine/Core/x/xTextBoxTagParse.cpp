// Reading a tag: its syntax ({name}, {name=value}, {name:value}, ...) and the jot it makes, through
// the tag table's parse or reset operation.
#include "Engine/Core/x/xTextBoxJots.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

bool IsNameEnd(char c) {
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '{':
    case '}':
    case '=':
    case '*':
    case '+':
    case ':':
    case ';':
    case ',': return true;
    default: return false;
    }
}

/// Whether the name is one of the reset names, "~" and "reset", in any letter case.
bool IsResetName(const substr& name) {
    static constexpr substr kTilde{"~", 1};
    static constexpr substr kReset{"reset", 5};
    return icompare(name, kTilde) == 0 || icompare(name, kReset) == 0;
}

} // namespace

// On entry t.tag holds all the remaining text; on success it is cut to the tag, closing brace
// included, and that length is returned. "{a = b }" gives name "a", action "=", value "b" and
// length 8. A return of 0 means no complete tag, though t.name may already be set.
unsigned long parse_split_tag(xtextbox::split_tag& t) {
    const char* s = t.tag.text;
    const unsigned long size = t.tag.size;
    // Index 0 is taken to be the opening brace and is not checked.
    unsigned long i = 1;
    while (i < size && IsBlank(s[i])) ++i;
    const unsigned long nameStart = i;
    while (i < size && s[i] != '\0' && !IsNameEnd(s[i])) ++i;
    if (i == size || s[i] == '\0') return 0;
    t.name = substr{s + nameStart, i - nameStart};
    while (i < size && IsBlank(s[i])) ++i;
    // Past the name, any character but an opening brace or the end of the text is accepted: a
    // closing brace ends the tag, and anything else becomes the one-character action.
    if (i == size || s[i] == '\0' || s[i] == '{') return 0;
    if (s[i] == '}') {
        t.action = substr{s + i, 0};
        t.value = substr{s + i, 0};
    } else {
        t.action = substr{s + i, 1};
        ++i;
        while (i < size && IsBlank(s[i])) ++i;
        const unsigned long valueStart = i;
        while (i < size && s[i] != '\0' && s[i] != '}') ++i;
        if (i == size || s[i] == '\0') return 0;
        // The bound at valueStart matters for "{a= }": the blank before the brace lies ahead of
        // the empty value, and stepping onto it would wrap the unsigned size.
        unsigned long valueEnd = i;
        while (valueEnd > valueStart && IsBlank(s[valueEnd - 1])) --valueEnd;
        t.value = substr{s + valueStart, valueEnd - valueStart};
    }
    t.tag.size = i + 1;
    return t.tag.size;
}

// Returns where the text goes on after the tag, or null, with the jot untouched, when the tag is
// incomplete.
const char* parse_next_tag_jot(xtextbox::jot& j, const xtextbox& working, const xtextbox& box, const char* p, unsigned long remaining) {
    xtextbox::split_tag t{substr{p, remaining}, {}, {}, {}};
    const unsigned long length = parse_split_tag(t);
    if (length == 0) return nullptr;
    j.s = substr{p, length};
    // Set before the table's operation runs, so that a tag which shows something can clear them.
    // An unknown name keeps both marks and its text is still consumed.
    j.flag[0] |= kJotFlag0Invisible | kJotFlag0Ethereal;
    int index = 0;
    if (IsResetName(t.name)) {
        // For a reset the value, not the name, says which tag is meant; the action character is
        // not looked at.
        j.tag = xtextbox::find_format_tag(t.value, index);
        if (j.tag && j.tag->reset_tag) j.tag->reset_tag(j, working, box, t);
    } else {
        j.tag = xtextbox::find_format_tag(t.name, index);
        if (j.tag && j.tag->parse_tag) j.tag->parse_tag(j, working, box, t);
    }
    return p + length;
}
