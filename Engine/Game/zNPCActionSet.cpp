/*
 * Turns a loaded action set into a flat main-heap array of type ids. The set's record and the
 * extent of its entry table are checked before anything is copied, and each early way out returns
 * an empty list.
 */
#include "Engine/Game/zNPCActionSet.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/ActionSet.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

/// Bytes of one entry: the action's type id and its record.
constexpr uint32_t kActionSetEntryBytes = 8;

} // namespace

zNPCActionList zNPCActionSetTypeIDs(uint64_t setID) {
    const World::EntityManager* manager = World::GetEntityManager();
    // The record check comes first because the handle found on the next line is used without a
    // null test.
    if (!setID || !manager || !manager->FindRecord(setID, Util::RTTID_IndexOfName("ActionSet"), sizeof(Zozu::ActionSet))) return {};
    const Domains::BlobRecord record = manager->FindHandle(setID)->Record();
    const auto* set = reinterpret_cast<const Zozu::ActionSet*>(record.data);
    const uint32_t count = set->actions.count;
    if (count == 0) return {};
    const unsigned char* first = set->actions.data.Get();
    // The sum is done in 64 bits so that a huge count cannot wrap past the test: 3 entries
    // starting at byte 16 need 16 + 3 * 8 = 40 bytes in the blob.
    if (!first || first < record.data || static_cast<uint64_t>(first - record.data) + uint64_t{count} * kActionSetEntryBytes > record.bytes) {
        OSReport("NPC action set 0x%016llX: its %u actions run past its blob; the NPC gets none\n", static_cast<unsigned long long>(setID), count);
        return {};
    }
    auto* ids = static_cast<uint32_t*>(xMemAlloc(Memory::GlobalHeapMain, count * static_cast<uint32_t>(sizeof(uint32_t)), 0, eMemMgrTag_Enemy));
    if (!ids) {
        OSReport("NPC action set 0x%016llX: no memory for its %u action ids\n", static_cast<unsigned long long>(setID), count);
        return {};
    }
    // The id is the first big-endian word of each 8-byte entry, so entry 2 is read at byte 16.
    for (uint32_t i = 0; i < count; ++i) ids[i] = Shared::LoadBE<uint32_t>(first + i * kActionSetEntryBytes);
    return {count, ids};
}
