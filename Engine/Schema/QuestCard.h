#pragma once
// The quest card: per card, the levels it covers (pointers to four-character level ids), its bugs
// and its items.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace Zozu {

struct QuestCardEntry {
    BE<uint32_t> word0;
    BE<uint32_t> word4;
    ArrayMember levels; ///< stored pointers to level ids
    ArrayMember bugs;   ///< 8-byte entries
    ArrayMember items;  ///< 4-byte item types

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(QuestCardEntry) == 32 && offsetof(QuestCardEntry, levels) == 8 && offsetof(QuestCardEntry, bugs) == 16 &&
              offsetof(QuestCardEntry, items) == 24);

struct zVyrnQuestCardAsset {
    xBaseAsset base;
    ArrayMember QuestCard; ///< QuestCardEntry
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(zVyrnQuestCardAsset, QuestCard), sizeof(QuestCardEntry), &QuestCardEntry::Fix, "QuestCard.data") &&
               LinkAsset::Fix(fixup, at + offsetof(zVyrnQuestCardAsset, EventLinksNew));
    }
};
static_assert(sizeof(zVyrnQuestCardAsset) == 32 && offsetof(zVyrnQuestCardAsset, QuestCard) == 16 &&
              offsetof(zVyrnQuestCardAsset, EventLinksNew) == 24);

} // namespace Zozu
