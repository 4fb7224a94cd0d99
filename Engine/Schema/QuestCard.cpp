#include "Engine/Schema/QuestCard.h"

namespace Zozu {

namespace {
// A level id is four characters, all of them inside the blob.
bool FixLevel(Fixup& f, uint32_t at) { return f.List(at, 1, 4, nullptr, "levels[]"); }
} // namespace

bool QuestCardEntry::Fix(Fixup& f, uint32_t at) {
    return f.Array(at + offsetof(QuestCardEntry, levels), 4, &FixLevel, "levels.data") &&
           f.Array(at + offsetof(QuestCardEntry, bugs), sizeof(QuestCardBug), nullptr, "bugs.data") &&
           f.Array(at + offsetof(QuestCardEntry, items), 4, nullptr, "items.data");
}

} // namespace Zozu
