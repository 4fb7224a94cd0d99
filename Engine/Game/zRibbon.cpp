/*
 * Turns a ribbon record into the configuration from which drawable ribbons are set up. Creation
 * and the debug reset both check the record first and then run init, which copies the curve nodes
 * and fills in config. After that, createRibbon takes a ribbon from the pool, emit adds points to
 * it from a moving frame, and destroyRibbon gives it back.
 */
#include "Engine/Game/zRibbon.h"

#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zFXRibbonPool.h"
#include "Engine/Game/zRecordCheck.h"
#include "Engine/Schema/SceneEffects.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"

namespace {

constexpr unsigned int kRibbonDebugReset = 0x389E01C0;
// A stored node is a float time at byte 0, four colour bytes at 4 and a float scale at 8.
constexpr uint32_t kRibbonStoredNodeBytes = 12;
// How a damaged ribbon record is named in reports.
constexpr const char* kRibbonKind = "ribbon";
// Has static lifetime, so config may keep pointing at it when there is no memory for a node array.
constexpr xFXRibbon::curve_node kRibbonWhiteNode = {0.0f, {255, 255, 255, 255}, 1.0f};

/// What keeps the record from making a ribbon entity; no fault when it holds.
Util::RecordFault RibbonRecordFault(const World::EntityHandleBase* handle, const Zozu::Ribbon* record) {
    // Must come first, because the span test reads the node pointer and count out of the record.
    if (!World::xOGEntityRecordFits(handle, record)) return {"record", "shorter than a ribbon's record"};
    if (!World::BlobSpan::Of(handle).Holds(record->curveNodes.data.Get(), record->curveNodes.count.Get(), kRibbonStoredNodeBytes))
        return {"curveNodes", "its nodes run past its blob"};
    return {};
}

void RibbonEventWrapper(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    if (event != kRibbonDebugReset) return;
    auto* ribbon = static_cast<zRibbon*>(to);
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* own = manager ? manager->FindHandle(ribbon->id) : nullptr;
    const auto* record = own ? static_cast<const Zozu::Ribbon*>(manager->FindAsset(ribbon->id)) : nullptr;
    // A non-null record implies a non-null handle, which makes reading its type here valid.
    if (!record || own->typeID != zRibbon::kTypeIndex) return;
    // Checked before init changes anything, so a refused record leaves the ribbon's configuration
    // as it was.
    if (const Util::RecordFault fault = RibbonRecordFault(own, record)) {
        Util::ReportRecordFault(kRibbonKind, ribbon->id, fault, "it keeps its record");
        return;
    }
    ribbon->init(record);
}

} // namespace

void zRibbon::init(const Zozu::Ribbon* record) {
    asset = record;
    xBaseInit(this, &record->base);
    baseType = kTypeIndex;
    eventFunc = RibbonEventWrapper;
    const uint32_t count = record->curveNodes.count.Get();
    // An empty curve still gets one node, so the curve size handed to the ribbon is at least 1.
    const uint32_t copies = count == 0 ? 1 : count;
    curveNodes = static_cast<xFXRibbon::curve_node*>(xMemAlloc(Memory::GlobalHeapMain, copies * sizeof(xFXRibbon::curve_node), 0, eMemMgrTag_FXRibbon));
    int32_t size = static_cast<int32_t>(copies);
    if (!curveNodes) {
        OSReport("zRibbon: no memory for the %u curve nodes of ribbon 0x%016llX; it draws plain white\n", count, static_cast<unsigned long long>(id));
        // Matches the single white node that config falls back to below; the record's count would
        // run past it.
        size = 1;
    } else if (count == 0) {
        curveNodes[0] = kRibbonWhiteNode;
    } else {
        const unsigned char* stored = record->curveNodes.data.Get();
        for (uint32_t i = 0; i < count; ++i) {
            // Nodes are converted field by field because the stored floats are big-endian. The
            // third node (i = 2) starts at byte 24, with its colour at 28 and its scale at 32.
            const unsigned char* at = stored + i * kRibbonStoredNodeBytes;
            curveNodes[i].time = reinterpret_cast<const BE<float>*>(at)->Get();
            curveNodes[i].color = {at[4], at[5], at[6], at[7]};
            curveNodes[i].scale = reinterpret_cast<const BE<float>*>(at + 8)->Get();
        }
    }
    config.scale = record->size.Get();
    config.life_time = record->life.Get();
    config.pivot = 0.5f;
    config.flags = xFXRibbon::kFlagContinuousU;
    config.curve = curveNodes ? curveNodes : &kRibbonWhiteNode;
    config.curve_size = size;
    config.entity = record->entity.Get();
    // Only an immediate model draws a strip: an id naming anything else is reported here, where the
    // record is known (the ribbon then finds no model and stays undrawn).
    zRecordHandle(kRibbonKind, id, "entity", config.entity, World::kImmediateModelTid, "immediate model");
    const float u = record->uvAnimU.Get(), v = record->uvAnimV.Get();
    // One non-zero rate is enough to scroll. The flags were assigned afresh above, so a reloaded
    // record with both rates at zero turns scrolling off.
    if (u != 0.0f || v != 0.0f) {
        config.flags |= xFXRibbon::kFlagScrollUV;
        config.mUVanim = {u, v};
    }
}

xFXRibbon* zRibbon::createRibbon() {
    // The pool may return null, which is passed to the caller; emit and destroyRibbon both accept
    // it.
    xFXRibbon* ribbon = zFXRibbonPoolNew();
    if (ribbon) ribbon->set_config(&config);
    return ribbon;
}

void zRibbon::destroyRibbon(xFXRibbon* ribbon) {
    if (!ribbon) return;
    // Clearing has to come before the delete, after which the ribbon belongs to the pool again.
    ribbon->clear();
    zFXRibbonPoolDelete(ribbon);
}

void zRibbon::emit(xFXRibbon* ribbon, const xMat4x3& frame) const {
    if (!ribbon) return;
    // With automatic normals just the position is given; otherwise the frame's up axis goes with
    // each point.
    if (AutoCalcNorm()) ribbon->insert(frame.pos);
    else ribbon->insert(frame.pos, frame.up);
}

bool zRibbon::AutoCalcNorm() const { return asset && asset->autoCalcNorm != 0; }

// A checked cast: null or an object of another type gives null, so the result of a lookup can be
// passed straight in.
zRibbon* zRibbon::Of(xBase* object) { return object && object->typeID == kTypeIndex ? static_cast<zRibbon*>(object) : nullptr; }

World::Entity* Zozu::Ribbon::Create(World::EntityHandleBase* handle, Ribbon* record) {
    if (const Util::RecordFault fault = RibbonRecordFault(handle, record)) {
        // The report takes its id from the handle, since no ribbon exists yet to supply one.
        Util::ReportRecordFault(kRibbonKind, handle->blobUID, fault, "not made");
        return nullptr;
    }
    zRibbon* ribbon = World::xOGEntityNew<zRibbon>(handle);
    if (ribbon) ribbon->init(record);
    return ribbon;
}
