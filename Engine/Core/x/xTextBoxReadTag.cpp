// Reading a picture tag's named arguments. The lists live in two fixed buffers that every call
// reuses, so reading allocates nothing and a list is good until the next one is read.
#include "Engine/Core/x/xTextBoxReadTag.h"

// Named, not anonymous: the unity build puts this file beside the tag parser's own blank test.
namespace xTextBoxReadTagParts {

xtextbox::tag_entry gEntries[kTagEntriesMax];
substr gArgs[kTagArgsMax];

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool IsNameEnd(char c) { return c == '=' || c == ':' || c == '+' || c == '*' || c == ';' || c == '}'; }
bool IsArgEnd(char c) { return c == ',' || c == ';' || c == '}'; }

/// The text from begin to end without blanks at either side.
substr Trimmed(const char* begin, const char* end) {
    while (begin < end && IsBlank(*begin)) ++begin;
    while (end > begin && IsBlank(end[-1])) --end;
    return substr{begin, static_cast<unsigned long>(end - begin)};
}

/// Reads over a text that ends at its size or its first NUL.
struct Cursor {
    const char* p;
    const char* end;
    bool AtEnd() const { return p == end || *p == '\0'; }
};

xtextbox::tag_entry_list Read(const substr& text) {
    unsigned long entries = 0;
    unsigned long args = 0;
    Cursor c{text.text, text.text ? text.text + text.size : nullptr};
    for (Cursor s = c; !s.AtEnd(); ++s.p)
        if (*s.p == '{') {
            c.p = s.p + 1;
            break;
        }
    while (!c.AtEnd()) {
        const char* nameStart = c.p;
        while (!c.AtEnd() && !IsNameEnd(*c.p)) ++c.p;
        const substr name = Trimmed(nameStart, c.p);
        const char delimiter = c.AtEnd() ? '\0' : *c.p;
        xtextbox::tag_entry* entry = nullptr;
        if (name.size != 0 && entries < kTagEntriesMax) {
            entry = &gEntries[entries++];
            *entry = xtextbox::tag_entry{name, '\0', gArgs + args, 0};
        }
        if (delimiter == '\0' || delimiter == '}') break;
        ++c.p;
        if (delimiter == ';') continue;
        if (entry) entry->op = delimiter;
        char argEnd = '\0';
        while (!c.AtEnd()) {
            const char* argStart = c.p;
            while (!c.AtEnd() && !IsArgEnd(*c.p)) ++c.p;
            const substr arg = Trimmed(argStart, c.p);
            if (entry && arg.size != 0 && args < kTagArgsMax) {
                gArgs[args++] = arg;
                ++entry->args_size;
            }
            argEnd = c.AtEnd() ? '\0' : *c.p;
            if (argEnd != ',') break;
            ++c.p;
        }
        if (argEnd != ';') break;
        ++c.p;
    }
    return xtextbox::tag_entry_list{gEntries, entries};
}

} // namespace xTextBoxReadTagParts

xtextbox::tag_entry_list xtextbox::read_tag(const substr& text) { return xTextBoxReadTagParts::Read(text); }
