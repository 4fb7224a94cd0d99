#include "Engine/Schema/QuestCard.h"

namespace Zozu {

namespace {
bool FixLevel(Fixup& f, uint32_t at) { return f.Always(at, "levels[]"); }
} // namespace

bool QuestCardEntry::Fix(Fixup& f, uint32_t at) {
    return f.Array(at + offsetof(QuestCardEntry, levels), 4, &FixLevel, "levels.data") &&
           f.Always(at + offsetof(QuestCardEntry, bugs.data), "bugs.data") && f.Always(at + offsetof(QuestCardEntry, items.data), "items.data");
}

} // namespace Zozu
