/*
 * Delivers events to scene objects and passes them on along the receivers' links. The public
 * calls, single or broadcast, lead into Deliver, which updates the enabled bit, runs the callback
 * and then calls itself for each link that fires, finishing one link's whole chain before the
 * next. The internal variants stop after the callback: they change no enabled bit, follow no links
 * and leave no trace. The last broadcast to a type is kept in three file-wide values for later
 * queries.
 */
#include "Engine/Game/zEntEvent.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Util/RTTID.h"

#include <cstdio>

namespace {

constexpr uint32_t kTypeSceneObject = 46;
constexpr uint32_t kTypeGroup = 68;
// Marks a delivery that came from a direct call and not from a link, so the trace prints no link
// number.
constexpr int kNoLink = -1;

// The collision events an entity remembers having heard: "Collision On" and the visible-with-
// collision event, "Collision Off" and the invisible-without-collision event.
constexpr unsigned int kHeardCollisionOn = 0x4B1B1469, kHeardVisibleWithCollision = 0x34716A29;
constexpr unsigned int kHeardCollisionOff = 0x6EDB6DE9, kHeardInvisibleWithoutCollision = 0xD6094F29;
constexpr uint8_t kCollisionEventOn = 1, kCollisionEventOff = 2;

unsigned int gLastEvent = 0;
unsigned int gLastType = 0;
int gLastWord = 0;

bool CallbackRuns(const xBase* to, unsigned int toEvent, ForceEvent force) {
    // An object without a callback counts as not running, even when forced; its links can still
    // fire in Deliver.
    return to->eventFunc && (to->IsEnabled() || force == FE_YES || toEvent == kEventDebugReset);
}

void TraceDelivery(const xBase* from, const xBase* to, unsigned int toEvent, const Zozu::EventAny* params, ForceEvent force,
                   int link, bool runs) {
    // Tested first, so that no text is formatted while event tracing is off.
    if (!Host::TraceOn(Host::Trace::Events)) return;
    char name[16];
    const char* known = xWMLTypesEventName(toEvent);
    if (!known) {
        std::snprintf(name, sizeof name, "0x%08X", toEvent);
        known = name;
    }
    char param[24] = "";
    if (params) std::snprintf(param, sizeof param, " param 0x%08X", Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params)));
    char linkText[16] = "";
    if (link != kNoLink) std::snprintf(linkText, sizeof linkText, " link %d", link);
    Host::TracePrint(Host::Trace::Events, "event 0x%016llX 0x%016llX %s%s%s%s%s", static_cast<unsigned long long>(from ? from->id : 0),
                     static_cast<unsigned long long>(to->id), known, param, force == FE_YES ? " forced" : "", linkText,
                     runs ? "" : " ignored");
}

void MarkCollisionEvent(xBase* to, unsigned int toEvent) {
    // The flag is what makes the cast to xEnt valid; other objects have no such field to write.
    if (!(to->baseFlags & kBaseIsEntity)) return;
    auto* ent = static_cast<xEnt*>(to);
    if (toEvent == kHeardCollisionOn || toEvent == kHeardVisibleWithCollision) ent->collisionEventReceived = kCollisionEventOn;
    else if (toEvent == kHeardCollisionOff || toEvent == kHeardInvisibleWithoutCollision) ent->collisionEventReceived = kCollisionEventOff;
}

bool LinkFires(const Zozu::LinkAssetBaseNew& link, const xBase* from, unsigned int toEvent, const Zozu::EventAny* params) {
    if (link.disabled) return false;
    if (static_cast<unsigned int>(link.srcEvent.type.Get()) != toEvent) return false;
    const uint64_t check = link.chkAssetID.Get();
    // Zero accepts any sender. Otherwise the sender's id must match, so an event sent without a
    // sender cannot fire such a link.
    if (check && (!from || from->id != check)) return false;
    return !link.chkSourceParams || LinkParametersMatch(toEvent, params, &link);
}

void Deliver(xBase* from, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force, int link, int depth) {
    if (!to) return;
    // The bit changes before the callback is considered. Enable therefore reaches the callback of
    // an object that was disabled, while Disable has already shut its receiver off and reaches the
    // callback only when forced.
    if (toEvent == kEventEnable) to->baseFlags |= kBaseEnabled;
    else if (toEvent == kEventDisable) to->baseFlags &= static_cast<uint16_t>(~kBaseEnabled);

    const bool runs = CallbackRuns(to, toEvent, force);
    TraceDelivery(from, to, toEvent, params, force, link, runs);
    if (runs) {
        to->eventFunc(from, to, toEvent, params);
        MarkCollisionEvent(to, toEvent);
    }

    // Tested after the callback, which may itself have changed the bit. A forced event or a
    // DebugReset can thus run a disabled object's callback without firing its links.
    if (!to->IsEnabled()) return;
    // The header is read again for every link: a callback may replace the object's links mid-way.
    for (uint32_t i = 0; to->linkArray && i < to->linkArray->EventLinksArray.count.Get(); ++i) {
        const auto* links = reinterpret_cast<const Zozu::LinkAssetBaseNew*>(to->linkArray->EventLinksArray.data.Get());
        const Zozu::LinkAssetBaseNew& l = links[i];
        if (!LinkFires(l, from, toEvent, params)) continue;
        xBase* destination = zSceneFindObject(l.dstAssetID.Get());
        if (!destination) continue;
        // A direct delivery has depth 0, so the deepest one that runs has depth 63; its own links
        // would be the 64th step and are dropped. Only this branch ends, and links waiting further
        // up the chain still run.
        if (depth + 1 >= kEventChainMaxDepth) {
            OSReport("event 0x%08X: link %u of 0x%016llX dropped, the chain is %d links deep\n", toEvent, i,
                     static_cast<unsigned long long>(to->id), kEventChainMaxDepth);
            continue;
        }
        // The next event carries the link's own parameters; those of the incoming event serve only
        // to decide whether the link fires.
        auto* linkParams = reinterpret_cast<Zozu::EventAny*>(l.dstEvent.v.Get());
        // The receiver becomes the sender, which is what the next object's sender check sees.
        // Force is not handed on, so a disabled destination ignores a linked event even if the
        // first one was forced.
        Deliver(to, destination, static_cast<unsigned int>(l.dstEvent.type.Get()), linkParams, FE_NO, static_cast<int>(i), depth + 1);
    }
}

} // namespace

void zEntEvent(xBase* from, unsigned int, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force) {
    Deliver(from, to, toEvent, params, force, kNoLink, 0);
}

void zEntEvent(xBase* to, unsigned int toEvent, Zozu::EventAny* params) { Deliver(nullptr, to, toEvent, params, FE_NO, kNoLink, 0); }

void zEntEvent(uint64_t id, unsigned int toEvent, Zozu::EventAny* params) {
    if (xBase* to = zSceneFindObject(id)) Deliver(nullptr, to, toEvent, params, FE_NO, kNoLink, 0);
}

void zEntEventInternal(xBase* from, unsigned int, xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force) {
    // Uses the same condition as a full delivery but skips the enabled bit and the collision mark,
    // so an Enable sent this way does not enable anything by itself.
    if (to && CallbackRuns(to, toEvent, force)) to->eventFunc(from, to, toEvent, params);
}

void zEntEventInternal(xBase* to, unsigned int toEvent, Zozu::EventAny* params, ForceEvent force) {
    zEntEventInternal(nullptr, 0, to, toEvent, params, force);
}

void zEntEventInternal(xBase* to, unsigned int toEvent) { zEntEventInternal(nullptr, 0, to, toEvent, nullptr, FE_NO); }

bool zEntEventParamsMissing(const char* kind, const xBase* to, unsigned int toEvent, const Zozu::EventAny* params) {
    if (params) return false;
    OSReport("%s 0x%016llX: event 0x%08X came without its parameter record; nothing changes\n", kind, static_cast<unsigned long long>(to->id),
             toEvent);
    // True tells the callback to return before it reads the record.
    return true;
}

void zEntEventAll(xBase* from, unsigned int, unsigned int toEvent, Zozu::EventAny* params) {
    zScene* scene = globals.sceneCur;
    if (!scene) return;
    zSceneForEachDerived(scene, kTypeSceneObject, [&](xBase* object) {
        // Each object gets its own delivery at depth 0, so its links fire too, and an object may
        // hear the event both directly and through another's link.
        if (!xBaseIsA(object, kTypeGroup)) Deliver(from, object, toEvent, params, FE_NO, kNoLink, 0);
    });
}

void zEntEventAllOfType(xBase* from, unsigned int, unsigned int toEvent, Zozu::EventAny* params, unsigned int typeIndex, ForceEvent force) {
    // Recorded before the scene and type checks, so a broadcast that reaches no object is
    // remembered as well. A nested broadcast from a callback replaces these values.
    gLastEvent = toEvent;
    gLastType = typeIndex;
    // Reads four big-endian bytes, so a non-null record must hold at least one word.
    gLastWord = params ? static_cast<int>(Shared::LoadBE<uint32_t>(reinterpret_cast<const unsigned char*>(params))) : 0;
    zScene* scene = globals.sceneCur;
    if (!scene || typeIndex >= Util::kRTTIDTypeCount) return;
    // The caller's force applies to each object's own callback, but not to deliveries along their
    // links.
    zSceneForEachOfType(scene, typeIndex, [&](xBase* object) { Deliver(from, object, toEvent, params, force, kNoLink, 0); });
}

void zEntEventAllOfType(unsigned int toEvent, unsigned int typeIndex) { zEntEventAllOfType(nullptr, 0, toEvent, nullptr, typeIndex, FE_NO); }

void zEntEventLastOfType(unsigned int& eventId, unsigned int& type, int& firstWord) {
    eventId = gLastEvent;
    type = gLastType;
    firstWord = gLastWord;
}
