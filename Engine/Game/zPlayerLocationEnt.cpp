/*
 * Moves a set of scene entities to one character on request. Create ties the object to its record
 * and event handler; the scene begin event makes Setup resolve the record's uids into pointers,
 * the move event uses those pointers, and the scene end event frees the list. A move outside that
 * span does nothing, because ents is null.
 */
#include "Engine/Game/zPlayerLocationEnt.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Game/zNPCBase.h"
#include "Engine/Game/zScene.h"
#include "Engine/Schema/Reference.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

constexpr unsigned int kEventSceneBegin = 0xD576CA21;
constexpr unsigned int kEventSceneEnd = 0x2DE3146B;
// Types as the objects' handles have them: a record's own claims are not trusted to say what the
// object is.
constexpr uint32_t kEntityTypeIndex = Util::RTTID_IndexOfName("xEnt");
constexpr uint32_t kNPCEntityTypeIndex = Util::RTTID_IndexOfName("NPC_Entity");
constexpr uint32_t kNPCBaseTypeIndex = Util::RTTID_IndexOfName("NPC_Base");

/// The scene entity of the uid, or null when none lives or the object is no entity.
xEnt* EntityOf(uint64_t uid) {
    // Uid 0 means no object and is not looked up.
    xBase* object = uid ? zSceneFindObject(uid) : nullptr;
    return object && Util::RTTID_DerivesFrom(object->typeID, kEntityTypeIndex) ? static_cast<xEnt*>(object) : nullptr;
}

/// The entity whose position the widgets take: a player itself, an NPC's entity, an NPC entity itself.
xEnt* AttachEntityOf(uint64_t uid) {
    xBase* object = uid ? zSceneFindObject(uid) : nullptr;
    if (!object) return nullptr;
    // These two types are matched exactly, so a type derived from either falls through to the
    // NPC_Base test, which does accept derived types. That branch can still yield null when
    // npcEntity is unset.
    if (object->typeID == kPlayerTypeIndex || object->typeID == kNPCEntityTypeIndex) return static_cast<xEnt*>(object);
    if (Util::RTTID_DerivesFrom(object->typeID, kNPCBaseTypeIndex)) return static_cast<zNPCBase*>(object)->npcEntity;
    return nullptr;
}

void TraceWidget(const xEnt* widget, const xVec3& at) {
    if (!Host::TraceOn(Host::Trace::Motion)) return;
    Host::TracePrint(Host::Trace::Motion, "motion 0x%016llX pos %.9g %.9g %.9g", static_cast<unsigned long long>(widget->id), at.x, at.y, at.z);
}

} // namespace

World::Entity* Zozu::Player_Location_Ent_Connector::Create(World::EntityHandleBase* handle, Player_Location_Ent_Connector* record) {
    if (!World::xOGEntityRecordFits(handle, record)) return nullptr;
    auto* connector = World::xOGEntityNew<zPlayerLocationEntConnector>(handle);
    if (!connector) return nullptr;
    xBaseInit(connector, &record->base);
    connector->asset = record;
    connector->eventFunc = zPlayerLocationEntConnectorEventWrapper;
    connector->linkArray = &record->EventLinksNew;
    return connector;
}

void zPlayerLocationEntConnectorEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    static_cast<zPlayerLocationEntConnector*>(to)->HandleEvent(from, event, params);
}

void zPlayerLocationEntConnector::Setup() {
    // Drops an earlier list first, so a second scene begin does not leak it.
    FreeWidgets();
    const uint32_t count = asset->Widgets.count.Get();
    const auto* uids = reinterpret_cast<const BE<uint64_t>*>(asset->Widgets.data.Get());
    if (count > 0) {
        void* memory = Memory::AllocGlobalHeap(count * sizeof(xEnt*), Memory::GlobalHeapMain, alignof(xEnt*), eMemMgrTag_MoveToPlayer, false);
        // ents and numWidgets are still null and 0 here, so after a failed allocation later moves
        // do nothing.
        if (!memory) return;
        ents = static_cast<xEnt**>(memory);
        numWidgets = static_cast<int32_t>(count);
        for (uint32_t i = 0; i < count; ++i) ents[i] = EntityOf(uids[i].Get());
    }
    attachEnt = AttachEntityOf(asset->Player.Get());
}

// Clearing the pointer and the count makes a repeated call do nothing and stops moves until the
// next Setup; attachEnt keeps its value.
void zPlayerLocationEntConnector::FreeWidgets() {
    if (ents) Memory::FreeGlobalHeap(ents, Memory::GlobalHeapMain);
    ents = nullptr;
    numWidgets = 0;
}

void zPlayerLocationEntConnector::MoveToPlayerLocation() {
    if (!ents || !attachEnt || !attachEnt->ogModel) return;
    // Copied once before the loop, so a widget that is the attach entity itself cannot shift the
    // target of the widgets after it.
    const xVec3 p = xModelMat(attachEnt->ogModel)->pos;
    for (int32_t i = 0; i < numWidgets; ++i) {
        xEnt* widget = ents[i];
        if (!widget) continue;
        // A player at (10, 0, 5) and a record position of (0, 2, 0) put the widget at (10, 2, 5);
        // a widget without a record lands on the player's own position.
        const xVec3 offset = widget->asset ? xEntAssetPos(widget->asset) : xVec3{0.0f, 0.0f, 0.0f};
        const xVec3 at = xVec3Sum(p, offset);
        // Frame and model matrix get the same position so that they agree; either may be absent.
        if (widget->frame) widget->frame->mat.pos = at;
        if (widget->ogModel) xModelMat(widget->ogModel)->pos = at;
        TraceWidget(widget, at);
    }
}

void zPlayerLocationEntConnector::HandleEvent(xBase*, uint32_t eventId, const Zozu::EventAny*) {
    if (eventId == kEventSceneBegin) Setup();
    else if (eventId == Zozu::WmlTypeID("Move to Player Location")) MoveToPlayerLocation();
    else if (eventId == kEventSceneEnd) FreeWidgets();
}
