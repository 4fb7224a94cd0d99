/*
 * Fills an NPC template from asset records. Setup reads move data and head tracking from the
 * template's own bytes, then follows two ids to a combat record and a counter-pattern record.
 * FindRecord returns a record together with the bytes left in its blob, and Inside checks each
 * list against that size before any element is read. A list that fails is reported and treated as
 * absent, and the rest of the set-up goes on.
 */
#include "Engine/Game/zNPCTemplate.h"

#include "Engine/Core/x/xMath.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Schema/EntityRecords.h"
#include "Engine/Schema/NPCAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

#include <new>

namespace {

// Byte offsets in the template record.
constexpr uint32_t kEnableHeadTracking = 0x46;
constexpr uint32_t kFirstHeadBone = 0x48;
constexpr uint32_t kLastHeadBone = 0x4C;
constexpr uint32_t kFacingDirBone = 0x50;
// The four angle limits are stored in degrees; Setup converts them to radians.
constexpr uint32_t kMinPitch = 0x54;
constexpr uint32_t kMaxPitch = 0x58;
constexpr uint32_t kMinYaw = 0x5C;
constexpr uint32_t kMaxYaw = 0x60;
constexpr uint32_t kStopTrackDistance = 0x64;
constexpr uint32_t kCombatAsset = 0x68;
constexpr uint32_t kCounterPattern = 0x70;
constexpr uint32_t kMoveData = 0x8C; ///< seven kinds of 16 bytes
constexpr int kRecordMoveKinds = 7;
// An attack record of the combat record and one of its hit bones.
constexpr uint32_t kAttackBytes = 48;
// A hit bone is a 16-bit bone number at 0 and three floats from 4; bytes 2 and 3 are not read.
constexpr uint32_t kHitBoneBytes = 16;
// A counter is a 32-bit integer followed by a float.
constexpr uint32_t kCounterBytes = 8;

template <typename T>
T At(const unsigned char* bytes, uint32_t at) {
    return Shared::LoadBE<T>(bytes + at);
}

/// A record of the type that holds at least `minBytes`, with the bytes from it to its blob's end.
struct FoundRecord {
    const unsigned char* data = nullptr;
    uint32_t bytes = 0;
};

FoundRecord FindRecord(uint64_t id, const char* type, uint32_t minBytes) {
    const World::EntityManager* manager = World::GetEntityManager();
    // A zero id, a missing manager and a record that does not match all give the same empty
    // result, so callers need to test only the data pointer.
    if (!id || !manager || !manager->FindRecord(id, Util::RTTID_IndexOfName(type), minBytes)) return {};
    const Domains::BlobRecord record = manager->FindHandle(id)->Record();
    return {record.data, record.bytes};
}

/// Whether `count` elements of `size` bytes from `first` lie inside the record's blob.
bool Inside(const unsigned char* record, uint32_t recordBytes, const unsigned char* first, uint32_t count, uint32_t size) {
    // An empty list passes whatever its pointer is, even null, since no element will be read.
    if (count == 0) return true;
    if (!first || first < record) return false;
    // The sum is done in 64 bits because a large count would wrap in 32: 0x10000000 elements of 16
    // bytes are 2^32 bytes, which would come out as 0 and pass.
    return static_cast<uint64_t>(first - record) + static_cast<uint64_t>(count) * size <= recordBytes;
}

} // namespace

void zNPCTemplate::Setup(const Zozu::NPCTemplate* asset, zNPCBase*) {
    templateRecord = asset;
    const unsigned char* v = asset->values;
    for (int i = 0; i < kRecordMoveKinds; ++i) {
        // Kind 2, for example, starts at 0x8C + 32 = 0xAC, with its four floats 4 bytes apart.
        const uint32_t at = kMoveData + 16u * static_cast<uint32_t>(i);
        moveData[i] = {At<float>(v, at), At<float>(v, at + 4), At<float>(v, at + 8), At<float>(v, at + 12)};
    }
    const FoundRecord combatRecord = FindRecord(At<uint64_t>(v, kCombatAsset), "NPC_Combat", sizeof(Zozu::NPC_Combat));
    const auto* combat = reinterpret_cast<const Zozu::NPC_Combat*>(combatRecord.data);
    // Called even when the combat record is null, because it also resets the table pointer and
    // size.
    InitAttackTable(combat, combatRecord.bytes);
    combatParams.hitPoints = combat ? static_cast<float>(combat->HitPoints) : 1.0f;

    // Reset before the lookup, so that without a pattern record the rank is 0 and no counters
    // remain from an earlier Setup.
    rank = 0;
    counterPattern.numCounterMoves = 0;
    const uint64_t patternID = At<uint64_t>(v, kCounterPattern);
    const FoundRecord patternRecord = FindRecord(patternID, "NPCCounterPattern", sizeof(Zozu::NPCCounterPattern));
    if (const auto* pattern = reinterpret_cast<const Zozu::NPCCounterPattern*>(patternRecord.data)) {
        rank = static_cast<int32_t>(pattern->Rank.Get());
        uint32_t count = pattern->Counters.count;
        if (count > kNPCCounterMoves) {
            OSReport("NPC template: counter pattern 0x%016llX lists %u counters; the first %d are kept\n",
                     static_cast<unsigned long long>(patternID), count, kNPCCounterMoves);
            count = kNPCCounterMoves;
        }
        const unsigned char* counters = pattern->Counters.data.Get();
        // count has already been cut, so the check covers only the counters that are kept; an
        // overlong list is still used if that first part fits.
        if (!Inside(patternRecord.data, patternRecord.bytes, counters, count, kCounterBytes)) {
            OSReport("NPC template: the counters of counter pattern 0x%016llX run past its blob; none are kept\n",
                     static_cast<unsigned long long>(patternID));
            count = 0;
        }
        for (uint32_t i = 0; i < count; ++i)
            counterPattern.counterMoves[i] = {At<int32_t>(counters, i * kCounterBytes), At<float>(counters, i * kCounterBytes + 4)};
        counterPattern.numCounterMoves = static_cast<int32_t>(count);
    }

    // With the flag off, the head-tracking fields are left as they were.
    if (v[kEnableHeadTracking]) {
        headTrackParams.firstBone = At<int32_t>(v, kFirstHeadBone);
        headTrackParams.lastBone = At<int32_t>(v, kLastHeadBone);
        headTrackParams.facingDirBone = At<int32_t>(v, kFacingDirBone);
        // The minimums are negated as they are converted: 45 in the record becomes about -0.785
        // radians, while a maximum of 45 becomes +0.785.
        headTrackParams.minPitch = -At<float>(v, kMinPitch) * kDegreesToRadians;
        headTrackParams.maxPitch = At<float>(v, kMaxPitch) * kDegreesToRadians;
        headTrackParams.minYaw = -At<float>(v, kMinYaw) * kDegreesToRadians;
        headTrackParams.maxYaw = At<float>(v, kMaxYaw) * kDegreesToRadians;
        headTrackParams.stopTrackingDistance = At<float>(v, kStopTrackDistance);
    }
}

void zNPCTemplate::InitAttackTable(const Zozu::NPC_Combat* record, uint32_t recordBytes) {
    // Cleared first and set again only after the last row is filled, so that every early return
    // leaves a null table of size 0 and never a partly built one.
    combatParams.attackTable = nullptr;
    combatParams.attackTableSize = 0;
    if (!record) return;
    const uint32_t count = record->Attacks.count;
    if (count == 0) return;
    const auto* start = reinterpret_cast<const unsigned char*>(record);
    const unsigned char* attacks = record->Attacks.data.Get();
    // The number of attacks has no fixed cap, so this check is what bounds the loop: 480 bytes
    // left in the blob hold at most 10 attacks.
    if (!Inside(start, recordBytes, attacks, count, kAttackBytes)) {
        OSReport("NPC template: the %u attacks of a combat record run past its blob; it has no attack table\n", count);
        return;
    }
    void* memory = xMemAlloc(Memory::GlobalHeapMain, count * static_cast<uint32_t>(sizeof(zCombatAttack)), 0, eMemMgrTag_Attack);
    if (!memory) {
        OSReport("NPC template: no memory for an attack table of %u attacks\n", count);
        return;
    }
    auto* table = static_cast<zCombatAttack*>(memory);
    for (uint32_t i = 0; i < count; ++i) {
        const unsigned char* a = attacks + i * kAttackBytes;
        // The allocation is raw memory; the row has to be constructed in place before its fields
        // are assigned.
        zCombatAttack* row = new (&table[i]) zCombatAttack();
        row->state = At<uint32_t>(a, 0);
        row->attackStart = At<float>(a, 4);
        row->attackEnd = At<float>(a, 8);
        row->attackRadius = At<float>(a, 12);
        // The offsets jump from 12 to 24 here; the hit-bone count at 16 is read further down.
        row->damage = At<float>(a, 24);
        row->source = static_cast<eHitSource>(At<uint32_t>(a, 28));
        row->impact = At<float>(a, 32);
        // Keeps only the low 16 bits of the stored word: 0x00010004 becomes 4.
        row->flags = static_cast<uint16_t>(At<uint32_t>(a, 36));
        row->chainStateID = At<uint32_t>(a, 40);
        row->hitFilter = static_cast<E_HAVOK_COLLIDE_FILTER_LAYER>(At<uint32_t>(a, 44));
        uint32_t bones = At<uint32_t>(a, 16);
        if (bones > kAttackHitBones) {
            OSReport("NPC template: attack %u lists %u hit bones; the first %d are kept\n", i, bones, kAttackHitBones);
            bones = kAttackHitBones;
        }
        const unsigned char* hitBones = reinterpret_cast<const Zozu::NPC_Combat::Attack*>(a)->data.Get();
        // A bad bone list costs only this attack its bones; the row and the rest of the table are
        // kept.
        if (!Inside(start, recordBytes, hitBones, bones, kHitBoneBytes)) {
            OSReport("NPC template: the hit bones of attack %u run past the combat record's blob; it has none\n", i);
            bones = 0;
        }
        for (uint32_t b = 0; b < bones; ++b) {
            const unsigned char* h = hitBones + b * kHitBoneBytes;
            row->hitBones[b].bone = At<uint16_t>(h, 0);
            row->hitBones[b].boneOffset = {At<float>(h, 4), At<float>(h, 8), At<float>(h, 12)};
        }
        // Marks the unused slots, since the row stores no bone count. With 0 bones every slot is
        // marked.
        for (int b = static_cast<int>(bones); b < kAttackHitBones; ++b) row->hitBones[b].bone = kNoHitBone;
    }
    combatParams.attackTable = table;
    combatParams.attackTableSize = count;
}
