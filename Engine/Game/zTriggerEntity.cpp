/*
 * Watches a list of objects and their child trees and sends events when they enter or leave the
 * trigger's volume. DoSetup flattens the trees into one status array and notes which kinds of
 * event have a link. Update then tests each entry, compares it with its last state and the total
 * with the last total, and sends replies, enter and exit events and threshold events from the
 * differences. DoSetup has to run before Update has anything to watch, and a debug reset runs it
 * again.
 */
#include "Engine/Game/zTriggerEntity.h"

#include "Engine/Core/x/xEntUpdate.h"
#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Core/x/xMath3.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zBase.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zNPCEntity.h"
#include "Engine/Game/zNPCKind.h"
#include "Engine/Game/zProjectile.h"
#include "Engine/Game/zProjectileManager.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zVyrnFloatingObject.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

constexpr uint32_t kTrigEntTypeSpawner = 103;
constexpr uint32_t kTrigEntTypePlayer = 72;
constexpr uint32_t kTrigEntTypeFloating = 45;
constexpr unsigned int kTrigEntEnterAny = 0x8A812DD8;
constexpr unsigned int kTrigEntExitAny = 0x36599286;
constexpr unsigned int kTrigEntEnterReply = 0xD6BC5172;
constexpr unsigned int kTrigEntExitReply = 0x83B16590;
constexpr unsigned int kTrigEntEnterThreshold = 0x02CA28A3;
constexpr unsigned int kTrigEntExitThreshold = 0x0B28DA21;

// Without a link array the count is 0 and the result null, so callers loop on the count and need
// no null test.
const Zozu::LinkAssetBaseNew* TrigEntLinks(const xBase* b, uint32_t& count) {
    count = b->linkArray ? b->linkArray->EventLinksArray.count.Get() : 0;
    return count ? reinterpret_cast<const Zozu::LinkAssetBaseNew*>(b->linkArray->EventLinksArray.data.Get()) : nullptr;
}

// The centre of the first body's bounding sphere, else the model's position.
bool TrigEntBodyOrModel(xEnt* ent, xVec3& p) {
    // The body is preferred to the model. With neither, the point is left unset and the answer is
    // false, so callers must test the result before using it.
    xSphere sphere{};
    if (ent->physicsObject.GetBoundingSphere(&sphere)) {
        p = sphere.center;
        return true;
    }
    if (const xMat4x3* m = ent->GetMat()) {
        p = m->pos;
        return true;
    }
    return false;
}

} // namespace

World::Entity* Zozu::TriggerEntityAsset::Create(World::EntityHandleBase* handle, TriggerEntityAsset* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zTriggerEntity* trigger = World::xOGEntityNew<zTriggerEntity>(handle);
    if (!trigger) return nullptr;
    if (!trigger->Init(&asset->trigger)) {
        trigger->Deactivate();
        return nullptr;
    }
    // Set after Init, which installs the plain trigger's callback; the other order would lose this
    // handler.
    trigger->eventFunc = zTriggerEntity::EventHandler;
    return trigger;
}

// Counts the descendants without the object itself. An object with two children, one of which has
// a child of its own, gives 3, and DoSetup adds 1 for the object. The depth limit ends the
// recursion when the tree loops back on itself.
int zTriggerEntity::FindNumberOfChildrenRecursive(xBase* object, int depth) {
    if (depth >= kMaxChildDepth) {
        if (!reportedDeep_)
            OSReport("entity trigger 0x%016llX: the child tree of 0x%016llX is deeper than %d levels (cyclic?); cut there\n",
                     static_cast<unsigned long long>(id), static_cast<unsigned long long>(object->id), kMaxChildDepth);
        reportedDeep_ = true;
        return 0;
    }
    int total = 0;
    const int children = zBase_GetChildrenBaseCount(object);
    for (int i = 0; i < children; ++i)
        if (xBase* child = zBase_GetChildBase(object, i)) total += 1 + FindNumberOfChildrenRecursive(child, depth + 1);
    return total;
}

// Writes the descendants parent first and returns the next free entry. It must skip null children
// and stop at the same depth as FindNumberOfChildrenRecursive, because the array has exactly the
// size counted there.
zTriggerEntityStatus* zTriggerEntity::FillBaseCheckRecursive(xBase* object, zTriggerEntityStatus* next, int depth) {
    if (depth >= kMaxChildDepth) return next;
    const int children = zBase_GetChildrenBaseCount(object);
    for (int i = 0; i < children; ++i) {
        xBase* child = zBase_GetChildBase(object, i);
        if (!child) continue;
        next->SetBase(child);
        next = FillBaseCheckRecursive(child, next + 1, depth + 1);
    }
    return next;
}

void zTriggerEntity::DoSetup() {
    const Zozu::TriggerEntityAsset* record = EntityAsset();
    threshold = static_cast<int>(record->Threshold.Get());
    numberOfBaseStatus = 0;
    const auto* ids = reinterpret_cast<const BE<uint64_t>*>(record->Entities.data.Get());
    // A count past the blob would read ids beyond it: such a trigger watches nothing.
    const uint64_t listed = handle ? World::BlobSpan::Of(handle).From(ids) / sizeof(BE<uint64_t>) : 0;
    const uint32_t idCount = Util::RecordCountFits("entity trigger", id, "Entities", record->Entities.count.Get(), static_cast<int64_t>(listed))
                                 ? record->Entities.count.Get()
                                 : 0;
    // First pass, for the array's size. Ids that find no object are skipped here and again in the
    // filling pass. An object listed twice, or listed and also a child of another, gets an entry
    // each time and counts each time towards the threshold.
    for (uint32_t i = 0; i < idCount; ++i)
        if (xBase* object = zSceneFindObject(ids[i].Get())) numberOfBaseStatus += 1 + FindNumberOfChildrenRecursive(object);
    // The array of an earlier set-up goes with the scene's memory.
    baseStatus = numberOfBaseStatus ? static_cast<zTriggerEntityStatus*>(xMemAlloc(Memory::GlobalHeapMain,
                                                                                   numberOfBaseStatus * sizeof(zTriggerEntityStatus), 0,
                                                                                   eMemMgrTag_EntityTrigger))
                                    : nullptr;
    if (numberOfBaseStatus && !baseStatus) {
        OSReport("entity trigger 0x%016llX: no room for %d status records; it watches nothing\n", static_cast<unsigned long long>(id),
                 numberOfBaseStatus);
        // The count goes back to 0 so that Update does not walk a null array.
        numberOfBaseStatus = 0;
    }
    zTriggerEntityStatus* next = baseStatus;
    for (uint32_t i = 0; baseStatus && i < idCount; ++i) {
        xBase* object = zSceneFindObject(ids[i].Get());
        if (!object) continue;
        next->SetBase(object);
        next = FillBaseCheckRecursive(object, next + 1);
    }
    numberOfEntitiesWasInside = 0;
    hasReplyLink = hasAnyLink = hasThresholdLink = false;
    uint32_t count = 0;
    const Zozu::LinkAssetBaseNew* links = TrigEntLinks(this, count);
    // These flags let Update leave out whole groups of events that no enabled link waits for.
    for (uint32_t i = 0; i < count; ++i) {
        if (links[i].disabled) continue;
        const auto source = static_cast<unsigned int>(links[i].srcEvent.type.Get());
        if (source == kTrigEntEnterThreshold || source == kTrigEntExitThreshold) hasThresholdLink = true;
        if (source == kTrigEntEnterReply || source == kTrigEntExitReply) hasReplyLink = true;
        if (source == kTrigEntEnterAny || source == kTrigEntExitAny) hasAnyLink = true;
    }
}

bool zTriggerEntity::ObjectInside(xBase* object) const {
    xVec3 p{};
    const uint32_t type = object->typeID;
    // A spawner is judged by its shots, not by its own place: one shot inside is enough, and
    // several still count as one object.
    if (type == kTrigEntTypeSpawner) {
        for (int kind = 0; kind < kProjectileKindCount; ++kind)
            for (zProjectile* shot = gProjectileManager.projectiles[kind]; shot; shot = shot->nextProjectile)
                if (shot->owner == object && PointIntersects(shot->GetTransform().pos)) return true;
        return false;
    }
    // Tested ahead of the general entity case, so an NPC that is not present or has no entity
    // counts as outside.
    if (const zNPCBase* npc = zNPCBaseOf(object)) {
        if (!npc->present || !npc->npcEntity) return false;
        return TrigEntBodyOrModel(npc->npcEntity, p) && PointIntersects(p);
    }
    if (type == kTrigEntTypePlayer) {
        const auto* player = static_cast<const xEnt*>(object);
        return player->frame && PointIntersects(player->frame->mat.pos);
    }
    if (object->baseFlags & kBaseIsEntity) return TrigEntBodyOrModel(static_cast<xEnt*>(object), p) && PointIntersects(p);
    if (type == kTrigEntTypeFloating) {
        static_cast<const zVyrnFloatingObject*>(object)->rpModel.GetPhysicsPosition(&p);
        return PointIntersects(p);
    }
    // An object of any other kind has no position to test and stays outside.
    return false;
}

void zTriggerEntity::SendReplies(xBase* object, unsigned int replyEvent) {
    uint32_t count = 0;
    const Zozu::LinkAssetBaseNew* links = TrigEntLinks(this, count);
    for (uint32_t i = 0; i < count; ++i) {
        // The link supplies the event and its parameters, but the event goes to the object that
        // crossed. Each matching link sends its own, so two links give two events.
        if (static_cast<unsigned int>(links[i].srcEvent.type.Get()) != replyEvent) continue;
        auto* params = reinterpret_cast<Zozu::EventAny*>(links[i].dstEvent.v.Get());
        zEntEvent(this, replyEvent, object, static_cast<unsigned int>(links[i].dstEvent.type.Get()), params, FE_YES);
    }
}

void zTriggerEntity::Update(float dt) {
    // The trigger moves even while disabled. The checks below stop, but the last states are kept,
    // so a crossing made meanwhile shows up in the first update after it is enabled again.
    xEntMove(this, nullptr, dt);
    if (!IsEnabled()) return;
    int count = 0;
    for (int i = 0; i < numberOfBaseStatus; ++i) {
        zTriggerEntityStatus& status = baseStatus[i];
        const bool inside = ObjectInside(status.basePtr);
        // The old state must be read before the next line overwrites it. Replies follow each
        // object's own crossing, not the total.
        status.crossedTrigger = inside != status.isInside;
        status.isInside = inside;
        if (inside) ++count;
        if (hasReplyLink && status.crossedTrigger) SendReplies(status.basePtr, inside ? kTrigEntEnterReply : kTrigEntExitReply);
    }
    // Compares totals: going from 1 to 3 sends two enter events. If one object enters as another
    // leaves, the total stays the same and nothing is sent here, though both crossings still get
    // their replies.
    if (hasAnyLink && count != numberOfEntitiesWasInside) {
        const unsigned int event = count > numberOfEntitiesWasInside ? kTrigEntEnterAny : kTrigEntExitAny;
        const int times = count > numberOfEntitiesWasInside ? count - numberOfEntitiesWasInside : numberOfEntitiesWasInside - count;
        for (int i = 0; i < times; ++i) zEntEvent(nullptr, event, this, event, nullptr, FE_YES);
    }
    if (hasThresholdLink) {
        // One event per crossing of the threshold, however big the jump: with threshold 3, going
        // from 2 to 4 sends one enter and from 4 to 2 one exit. A threshold of 0 sends neither, as
        // the total cannot fall below it.
        if (count >= threshold && numberOfEntitiesWasInside < threshold) zEntEvent(nullptr, kTrigEntEnterThreshold, this, kTrigEntEnterThreshold, nullptr, FE_YES);
        else if (count < threshold && numberOfEntitiesWasInside >= threshold) zEntEvent(nullptr, kTrigEntExitThreshold, this, kTrigEntExitThreshold, nullptr, FE_YES);
    }
    // Stored last, because the tests above need the previous total.
    numberOfEntitiesWasInside = count;
}

void zTriggerEntity::EventHandler(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* t = static_cast<zTriggerEntity*>(to);
    if (event == kEventDebugReset) {
        const World::EntityManager* manager = World::GetEntityManager();
        // The new record has to be in place before DoSetup reads it; if none is found, the old one
        // stays.
        if (void* record = manager ? manager->FindAsset(t->id) : nullptr) t->asset = static_cast<Zozu::xEntAsset*>(record);
        t->DoSetup();
        t->numberOfEntitiesWasInside = 0;
    } else if (event == kEventReset) {
        // Just the total is cleared. Objects still inside raise the enter and threshold events
        // anew, while replies wait for a change in an object's own state.
        t->numberOfEntitiesWasInside = 0;
    }
    // The plain trigger's handling follows for every event, so observers, resets and the drive
    // events work here as well.
    zTriggerEventCB(from, to, event, params);
}
