#pragma once
// The quest card: per card, the badge points that unlock it, its kind, and the conditions that
// complete it: levels reached (pointers to four-character level ids), bugs caught and items found.

#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/LinkAsset.h"
#include "Engine/Schema/xBaseAsset.h"

namespace World {
class Entity;
class EntityHandleBase;
} // namespace World

namespace Zozu {

struct QuestCardEntry {
    BE<int32_t> threshold; ///< badge points that unlock the card
    BE<uint32_t> kind;     ///< 12 marks the card whose completion awards achievement 14
    ArrayMember levels;    ///< stored pointers to level ids
    ArrayMember bugs;      ///< QuestCardBug entries
    ArrayMember items;     ///< 4-byte collectible ids

    static bool Fix(Fixup& fixup, uint32_t at);
};
static_assert(sizeof(QuestCardEntry) == 32 && offsetof(QuestCardEntry, levels) == 8 && offsetof(QuestCardEntry, bugs) == 16 &&
              offsetof(QuestCardEntry, items) == 24);

/// A bug condition: enough bugs of one kind and colour caught.
struct QuestCardBug {
    uint8_t kind;    ///< 0 or 1
    uint8_t variant; ///< colour, 0 to 6
    uint8_t pad[2];
    BE<int32_t> count;
};
static_assert(sizeof(QuestCardBug) == 8 && offsetof(QuestCardBug, count) == 4);

struct zVyrnQuestCardAsset {
    xBaseAsset base;
    ArrayMember QuestCard; ///< QuestCardEntry
    LinkAsset EventLinksNew;

    static bool Fix(Fixup& fixup, uint32_t at) {
        return xBaseAsset::Fix(fixup, at) &&
               fixup.Array(at + offsetof(zVyrnQuestCardAsset, QuestCard), sizeof(QuestCardEntry), &QuestCardEntry::Fix, "QuestCard.data") &&
               LinkAsset::Fix(fixup, at + offsetof(zVyrnQuestCardAsset, EventLinksNew));
    }
    /// The quest-card object; an asset of more cards than the object holds is refused.
    static World::Entity* Create(World::EntityHandleBase* handle, zVyrnQuestCardAsset* asset);
};
static_assert(sizeof(zVyrnQuestCardAsset) == 32 && offsetof(zVyrnQuestCardAsset, QuestCard) == 16 &&
              offsetof(zVyrnQuestCardAsset, EventLinksNew) == 24);

} // namespace Zozu
