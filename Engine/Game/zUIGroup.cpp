/*
 * Runs a set of widgets as one page that can open, close and hand over to another page. A close
 * plays a transition script and arms a timer; zUIGroupUpdate counts it down and sends the group
 * its own deactivated event, on which Finish activates the next or previous group if a goto event
 * asked for one. The flags carry that request from the goto event to Finish. Events that are not
 * about paging are forwarded to the members, which zUIGroupSetup must have looked up first.
 */
#include "Engine/Game/zUIGroup.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Source/Engine/World/xOGModel.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zScript.h"
#include "Engine/Schema/EventActionLegacy.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/BlobSpan.h"

// When set, this replaces the scene search for members, scripts and linked groups alike.
zUIGroup::LookupFunction zUIGroup::lookupFunction = nullptr;
zUIGroup::EventFunction zUIGroup::eventFunction = nullptr;

namespace {

constexpr uint32_t kScriptTypeIndex = Util::RTTID_IndexOfName("Script");

xBase* Lookup(uint64_t id) { return zUIGroup::lookupFunction ? zUIGroup::lookupFunction(id) : zSceneFindObject(id); }

void Send(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    if (!to) return;
    if (zUIGroup::eventFunction) zUIGroup::eventFunction(from, to, event, params);
    else zEntEvent(from, 0, to, event, params, FE_NO);
}

const uint64_t* Ids(const Zozu::ArrayMember& list) { return reinterpret_cast<const uint64_t*>(list.data.Get()); }

// Converts an id stored big-endian. The index is not checked here, so callers must keep it below
// the list's count.
uint64_t IdAt(const Zozu::ArrayMember& list, uint32_t index) { return Shared::LoadBE<uint64_t>(reinterpret_cast<const unsigned char*>(Ids(list) + index)); }

// A transition number as events carry it: 0 keeps (or picks the default), below 0 is none, t is
// transition t - 1.
int TransitionOf(float t) { return t < 0.0f ? -1 : static_cast<int>(t) - 1; }

// The parameter floats read 0 when an event comes without its record.
float Param(const Zozu::EventAny* params, int index) {
    if (!params) return 0.0f;
    const auto* p = static_cast<const Zozu::EventActionLegacy*>(params);
    const BE<float>* floats[] = {&p->param0, &p->param1, &p->param2, &p->param3};
    return floats[index]->Get();
}

uint64_t ParamId(const Zozu::EventAny* params) { return params ? static_cast<const Zozu::EventActionLegacy*>(params)->paramWidgetAssetID.Get() : 0; }

// The transition script at an index of a list; null when the index is none, past the list, or
// names no script.
zScript* TransitionScript(const Zozu::ArrayMember& list, int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= list.count.Get()) return nullptr;
    xBase* object = Lookup(IdAt(list, static_cast<uint32_t>(index)));
    return object && object->typeID == kScriptTypeIndex ? static_cast<zScript*>(object) : nullptr;
}

// The time a script takes from its start to its last entry, on its own clock.
float ScriptTotalTime(const zScript* script) {
    // The test for an empty script also keeps eventCount - 1 from indexing before the array. With
    // a last entry at 3.0 and a scale factor of 2, the script takes 1.5.
    if (script->eventCount == 0 || !script->absoluteEventTimes || script->scaleFactor == 0.0f) return 0.0f;
    return script->absoluteEventTimes[script->eventCount - 1] / script->scaleFactor;
}

// Sets a transition number from an event's float, unless the float is 0.
void SetIfGiven(int& number, float t) {
    // A value of 3 stores index 2, -1 stores -1 for none, and 0 leaves the number as it was.
    if (t != 0.0f) number = TransitionOf(t);
}

// A first float of 0 plays transition 0, and a negative one plays none. previousGroup changes only
// when the id names a group, so an activation without a sender keeps the way back that was already
// stored.
void Activate(zUIGroup* group, Zozu::EventAny* params) {
    group->flags |= zUIGroup::kFlagActive;
    SetIfGiven(group->toPrevious, Param(params, 1));
    if (zUIGroup* previous = zUIGroupFrom(Lookup(ParamId(params)))) group->previousGroup = previous;
    const float t = Param(params, 0);
    const int transition = t == 0.0f ? 0 : TransitionOf(t);
    if (zScript* script = TransitionScript(group->asset->activations, transition)) Send(group, script, kEventRun, nullptr);
}

void Deactivate(zUIGroup* group, Zozu::EventAny* params) {
    const float t = Param(params, 0);
    const int transition = t == 0.0f ? group->toPrevious : TransitionOf(t);
    zScript* script = TransitionScript(group->asset->deactivations, transition);
    const float time = script ? ScriptTotalTime(script) : 0.0f;
    if (!script || time <= 0.0f) {
        // Without a script to wait for (none, or one that takes no time) the page leaves at once.
        if (script) Send(group, script, kEventRun, nullptr);
        zEntEvent(nullptr, 0, group, kEventUIGroupDeactivated, nullptr, FE_YES);
        return;
    }
    // The flag and the timer are set before the script is told to run, so whatever that event sets
    // off already finds the group on its way out.
    group->flags |= zUIGroup::kFlagDeactivating;
    group->deactivateTimer = time;
    Send(group, script, kEventRun, nullptr);
}

// An id as the activation's sender field carries it: one whose high word is 0 goes with the top
// byte of its low word moved into the high word.
uint64_t SenderId(uint64_t id) {
    // For example, 0x12345678 becomes 0x1200345678, while an id that already has a high word
    // passes unchanged.
    if (id >> 32) return id;
    return ((id >> 24) & 0xFFu) << 32 | (id & 0xFFFFFFu);
}

// Completes a deactivation, whether its script has run out or there was none to wait for. A plain
// one ends once the flags are cleared; a request for the next group is tested before one for the
// previous.
void Finish(zUIGroup* group) {
    group->flags &= ~(zUIGroup::kFlagActive | zUIGroup::kFlagDeactivating);
    if (group->flags & zUIGroup::kFlagGoingNext) {
        group->flags = (group->flags & ~zUIGroup::kFlagGoingNext) | zUIGroup::kFlagLeftForward;
        Zozu::EventActionLegacy activate{};
        // Adding 1 reverses TransitionOf: index 2 travels as 3 and is read back as 2. Index 0 has
        // to travel as 1, since 0 means keep or default.
        activate.param0 = static_cast<float>(group->nextActivateTransition + 1);
        activate.param1 = static_cast<float>(group->nextDeactivateTransition + 1);
        // The next group stores this sender as its previousGroup, which is what makes going back
        // possible.
        activate.paramWidgetAssetID = SenderId(group->id);
        Send(group, group->nextGroup, kEventUIGroupActivate, &activate);
    } else if (group->flags & zUIGroup::kFlagGoingPrevious) {
        group->flags &= ~zUIGroup::kFlagGoingPrevious;
        zUIGroup* previous = group->previousGroup;
        if (!previous) return;
        previous->flags &= ~zUIGroup::kFlagLeftForward;
        Zozu::EventActionLegacy activate{};
        // Only the opening transition is filled in. The zero second float leaves the previous
        // group's toPrevious alone, and no sender is named, so this group does not become the page
        // to go back to.
        activate.param0 = static_cast<float>(previous->fromNext + 1);
        Send(group, previous, kEventUIGroupActivate, &activate);
        group->previousGroup = nullptr;
    }
}

void DeactivateWith(zUIGroup* group, int transition) {
    Zozu::EventActionLegacy deactivate{};
    deactivate.param0 = static_cast<float>(transition + 1);
    Deactivate(group, &deactivate);
}

void Forward(xBase* from, zUIGroup* group, unsigned int event, Zozu::EventAny* params) {
    if (group->count <= 0 || !group->items) return;
    if (group->flags & zUIGroup::kFlagRandom) {
        // A member is picked anew for each event, so two events that belong together, such as a
        // show and a later hide, may reach different members.
        const uint32_t pick = xrand_RandomChoice(static_cast<uint32_t>(group->count));
        Send(from, group->items[pick], event, params);
        return;
    }
    for (int i = 0; i < group->count; ++i) Send(from, group->items[i], event, params);
}

} // namespace

zUIGroup::~zUIGroup() {
    // Frees only the array of pointers; the members it points to are left alone.
    if (items) Memory::FreeGlobalHeap(items, Memory::GlobalHeapMain);
    items = nullptr;
    if (ogModel) ogModel->DeferDestroy();
}

World::Entity* Zozu::UI_Group::Create(World::EntityHandleBase* handle, UI_Group* record) {
    if (!zUIGroupRecordFits(handle, record))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the group's member or transition lists lie outside its blob"));
    zUIGroup* group = World::xOGEntityNew<zUIGroup>(handle);
    if (!group) return nullptr;
    if (!zUIGroupInit(group, record)) {
        group->Deactivate();
        return nullptr;
    }
    return group;
}

zUIGroup* zUIGroupFrom(xBase* object) { return object && object->typeID == kUIGroupTypeIndex ? static_cast<zUIGroup*>(object) : nullptr; }

// Checks the full extent of each list of 8-byte ids once, so that later reads need only stay below
// the count.
bool zUIGroupRecordFits(const World::EntityHandleBase* handle, const Zozu::UI_Group* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return false;
    const World::BlobSpan span = World::BlobSpan::Of(handle);
    for (const Zozu::ArrayMember* list : {&record->widgets, &record->activations, &record->deactivations})
        if (!span.Holds(list->data.Get(), list->count.Get(), sizeof(uint64_t))) return false;
    return true;
}

// Returns false only when the member array cannot be allocated, with count and items still 0 and
// null. The slots start out null, so an event that arrives before zUIGroupSetup reaches no member.
bool zUIGroupInit(zUIGroup* group, const Zozu::UI_Group* record) {
    xBaseInit(group, &record->base);
    group->typeID = kUIGroupTypeIndex;
    group->asset = record;
    group->eventFunc = &zUIGroupEventCB;
    group->linkArray = &record->EventLinksNew;
    group->count = 0;
    group->items = nullptr;
    const uint32_t members = record->widgets.count.Get();
    if (members > 0) {
        void* block = Memory::AllocGlobalHeap(members * sizeof(xBase*), Memory::GlobalHeapMain, alignof(xBase*), eMemMgrTag_UI, false);
        if (!block) {
            OSReport("ui group 0x%016llX: no memory for %u members\n", static_cast<unsigned long long>(group->id), members);
            return false;
        }
        group->items = static_cast<xBase**>(block);
        for (uint32_t i = 0; i < members; ++i) group->items[i] = nullptr;
        group->count = static_cast<int>(members);
    }
    group->flags = record->random ? zUIGroup::kFlagRandom : 0;
    group->toPrevious = group->toNext = group->fromNext = 0;
    group->nextActivateTransition = group->nextDeactivateTransition = 0;
    group->deactivateTimer = 0.0f;
    group->nextGroup = group->previousGroup = nullptr;
    return true;
}

// Has to run once the members can be found by id. An id that finds nothing leaves a null slot,
// which Send skips.
void zUIGroupSetup(zUIGroup* group) {
    for (int i = 0; i < group->count; ++i) group->items[i] = Lookup(IdAt(group->asset->widgets, static_cast<uint32_t>(i)));
}

void zUIGroupUpdate(xBase* object, xScene*, float dt) {
    auto* group = static_cast<zUIGroup*>(object);
    if (group->deactivateTimer <= 0.0f) return;
    group->deactivateTimer -= dt;
    if (group->deactivateTimer > 0.0f) return;
    // Zeroed before the event goes out, so that a new deactivation started while it is handled
    // keeps the time it sets.
    group->deactivateTimer = 0.0f;
    Send(group, group, kEventUIGroupDeactivated, nullptr);
}

void zUIGroupEventCB(xBase* from, xBase* object, unsigned int event, Zozu::EventAny* params) {
    auto* group = static_cast<zUIGroup*>(object);
    switch (event) {
    case kEventUIGroupActivate: Activate(group, params); break;
    case kEventUIGroupDeactivate: Deactivate(group, params); break;
    case kEventUIGroupDeactivated: Finish(group); break;
    case kEventUIGroupSetNextGroup:
        SetIfGiven(group->toNext, Param(params, 0));
        SetIfGiven(group->fromNext, Param(params, 1));
        SetIfGiven(group->nextActivateTransition, Param(params, 2));
        SetIfGiven(group->nextDeactivateTransition, Param(params, 3));
        // Unlike the numbers above, this is replaced every time: an id that names no group clears
        // nextGroup.
        group->nextGroup = zUIGroupFrom(Lookup(ParamId(params)));
        break;
    case kEventUIGroupGotoNextGroup:
        // Set before deactivating, because without a timed script the page leaves at once and
        // Finish must already find the request.
        group->flags |= zUIGroup::kFlagGoingNext;
        DeactivateWith(group, group->toNext);
        break;
    case kEventUIGroupGotoPreviousGroup:
        // Without a previous group the page still closes, but no request to go back is left for
        // Finish.
        if (group->previousGroup) group->flags |= zUIGroup::kFlagGoingPrevious;
        DeactivateWith(group, group->toPrevious);
        break;
    case kEventUIGroupSetTransitions:
        SetIfGiven(group->toPrevious, Param(params, 0));
        SetIfGiven(group->toNext, Param(params, 1));
        SetIfGiven(group->fromNext, Param(params, 2));
        break;
    default: Forward(from, group, event, params); break;
    }
}
