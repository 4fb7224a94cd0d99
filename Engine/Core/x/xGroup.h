#pragma once
// A group: a logic object naming other objects by id and passing every event it receives on to
// them, to all in order or to one drawn at random. Room visibility, update culling and the child
// queries read its items as a plain list.

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xOGEntity.h"
#include "Engine/Schema/LogicRecords.h"

#include <cstdint>

class xSerial;

/// Set-up flags of a group (`flg_group`).
constexpr int32_t kGroupResolved = 0x1;       ///< the item table has been resolved
constexpr int32_t kGroupFoundObject = 0x2;    ///< an item was found as a live object
constexpr int32_t kGroupFoundAssetOnly = 0x4; ///< an item was found only as asset data

class xGroup : public World::xOGEntity {
public:
    const Zozu::xGroupAsset* asset = nullptr;
    /// `itemCount` entries, each a live object or null (not found, or asset data only); null when
    /// the group has no items.
    xBase** item = nullptr;
    uint32_t last_index = 0;
    uint32_t ptr_last_index = 0;
    int32_t flg_group = 0;
};

/// Bytes a group record with `itemCount` items needs: the record and one id per item.
constexpr uint32_t xGroupRecordBytes(uint32_t itemCount) { return sizeof(Zozu::xGroupAsset) + 8 * itemCount; }

/// Resolves the items once: each id as a live scene object, else as asset data (which is reported
/// and takes no events), else none. Marks the object as a group.
void xGroupSetup(xGroup* group);
void xGroupEventCB(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params);
/// The enabled bit.
void xGroupSave(const xGroup* group, xSerial* s);
/// Reads the enabled bit and marks the object as a group again.
void xGroupLoad(xGroup* group, xSerial* s);
/// The record's item count; 0 for no group.
uint16_t xGroupGetCount(const xGroup* group);
/// Item `index` (below the count) after resolving the items; null when the group has no table or the
/// item is no live object.
xBase* xGroupGetItemPtr(xGroup* group, unsigned int index);
