// The text boxes' tag table: kept sorted by name so that lookups bisect it; registration merges into
// the half of the storage not in use and then switches halves.
#include "Engine/Core/x/xFont.h"
#include "Platform/Console/OS/OS.h"

namespace {

constexpr unsigned long kTagTableHalf = 128;

xtextbox::tag_type format_tags_buffer[2][kTagTableHalf];
int format_tags_half = 0;
unsigned long format_tags_size = 0;

void CopyTag(xtextbox::tag_type* target, unsigned long& size, const xtextbox::tag_type& tag) {
    if (size == kTagTableHalf) {
        OSReport("text box tags: no room for the tag \"%.*s\", %lu tags at most\n", static_cast<int>(tag.name.size), tag.name.text,
                 kTagTableHalf);
        return;
    }
    target[size++] = tag;
}

} // namespace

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
            CopyTag(target, size, tags[j++]);
            if (order == 0) ++i;
        }
    }
    while (i < format_tags_size) CopyTag(target, size, current[i++]);
    while (j < count) CopyTag(target, size, tags[j++]);
    format_tags_half = 1 - format_tags_half;
    format_tags_size = size;
}

const xtextbox::tag_type* xtextbox::find_format_tag(const substr& name, int& index) {
    const tag_type* table = format_tags_buffer[format_tags_half];
    unsigned long low = 0;
    unsigned long high = format_tags_size;
    while (low != high) {
        const unsigned long mid = (low + high) / 2;
        index = static_cast<int>(mid);
        const int order = icompare(name, table[mid].name);
        if (order < 0) high = mid;
        else if (order > 0) low = mid + 1;
        else return &table[mid];
    }
    index = -1;
    return nullptr;
}
