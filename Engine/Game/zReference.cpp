/*
 * Makes reference objects and handles the events sent to them. The set and copy events change the
 * held object, taking its id from the parameters, and other events are sent on to it. The held
 * object is borrowed, not owned. One depth counter is shared by all references, so it bounds a
 * chain however many of them take part.
 */
#include "Engine/Game/zReference.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Reference.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/World/EntityManager.h"

namespace {

// References forwarding to one another (or to themselves) would recurse without end.
int gForwardDepth = 0;

// The object a parameter record's id names, or null. An id that names only asset data (a record
// without an object) is reported: its data is never called as an object.
xBase* TargetOf(const xBase* reference, const Zozu::EventAny* params) {
    // The id is the first eight bytes of the parameters, in big-endian order, so a sender must
    // supply at least that many. Null parameters count as id 0.
    const uint64_t id = params ? Shared::LoadBE<uint64_t>(reinterpret_cast<const unsigned char*>(params)) : 0;
    if (!id) return nullptr;
    if (xBase* object = zSceneFindObject(id)) return object;
    const World::EntityManager* manager = World::GetEntityManager();
    if (manager && manager->FindHandle(id)) {
        OSReport("reference 0x%016llX: 0x%016llX is asset data, not an object; it holds nothing\n",
                 static_cast<unsigned long long>(reference->id), static_cast<unsigned long long>(id));
    }
    return nullptr;
}

} // namespace

World::Entity* Zozu::Reference::Create(World::EntityHandleBase* handle, Reference* asset) {
    zReference* reference = World::xOGEntityNew<zReference>(handle);
    if (!reference) return nullptr;
    xBaseInit(reference, &asset->base);
    reference->current = nullptr;
    reference->eventFunc = &zReferenceEventCB;
    return reference;
}

void zReferenceEventCB(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    auto* reference = static_cast<zReference*>(to);
    if (event == kEventSetReference) {
        // An id of 0 or one without an object empties the slot.
        reference->current = TargetOf(reference, params);
        return;
    }
    if (event == kEventCopyReference) {
        xBase* other = TargetOf(reference, params);
        // Guards the cast below, which is valid only for a zReference.
        if (other && !xBaseIsA(other, kReferenceTypeIndex)) {
            OSReport("reference 0x%016llX: 0x%016llX is no reference to copy\n", static_cast<unsigned long long>(reference->id),
                     static_cast<unsigned long long>(other->id));
            other = nullptr;
        }
        // Copies what the other holds at this moment; later changes to the other are not followed.
        // A failed copy empties the slot.
        reference->current = other ? static_cast<zReference*>(other)->current : nullptr;
        return;
    }
    xBase* target = reference->current;
    if (!target || !target->eventFunc) return;
    // Two references holding each other add one level per hop until the limit is reached; the
    // event is then dropped and the calls unwind.
    if (gForwardDepth >= kEventChainMaxDepth) {
        OSReport("reference 0x%016llX: event 0x%08X dropped, references forward %d deep\n", static_cast<unsigned long long>(reference->id),
                 event, kEventChainMaxDepth);
        return;
    }
    ++gForwardDepth;
    zEntEvent(from, 0, target, event, params, FE_NO);
    // Lowered after the nested call returns, so events forwarded one after another do not add up,
    // only nested ones.
    --gForwardDepth;
}
