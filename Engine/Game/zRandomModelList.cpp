/*
 * Makes a weighted model list from a blob's record and handles its reset events. Create proves
 * that the entries lie inside the blob before Init walks them, and Init installs the callback that
 * leads events to HandleEvent. The entries are not copied: the list points into the record, which
 * must therefore outlive it.
 */
#include "Engine/Game/zRandomModelList.h"

#include "Engine/Core/x/xLogicEvents.h"
#include "Engine/Game/zEntEvent.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityManager.h"

void zRandomModelList::Init(const Zozu::zRandomModelListAsset* inAsset) {
    xBaseInit(this, &inAsset->base);
    asset = inAsset;
    eventFunc = zRandomModelListEventWrapper;
    // This points into the record itself, so it has to be moved along whenever asset changes.
    linkArray = &inAsset->EventLinksNew;
    totalWeight = 0.0f;
    const auto* entries = reinterpret_cast<const Zozu::zRandomModelListAsset::Entry*>(inAsset->ModelList.data.Get());
    // Weights 1 and 3 give a total of 4; an empty list leaves it at 0.
    for (uint32_t i = 0; i < inAsset->ModelList.count.Get(); ++i) totalWeight += entries[i].weight.Get();
}

void zRandomModelList::HandleEvent(xBase*, unsigned int event, Zozu::EventAny*) {
    switch (event) {
    case kEventDebugReset: {
        // The reloaded record replaces the old one; the sum keeps what Init computed.
        const World::EntityManager* manager = World::GetEntityManager();
        const World::EntityHandleBase* own = manager ? manager->FindHandle(id) : nullptr;
        // The type is checked before the asset is cast; without a matching handle the list stays
        // on its present record.
        if (own && own->typeID == kTypeIndex) {
            asset = static_cast<const Zozu::zRandomModelListAsset*>(manager->FindAsset(id));
            linkArray = &asset->EventLinksNew;
        }
        // Runs after the switch, so that the reset works from the new record's base.
        xBaseReset(this, &asset->base);
        return;
    }
    case kEventReset: xBaseReset(this, &asset->base); return;
    default: return;
    }
}

void zRandomModelListEventWrapper(xBase* from, xBase* to, unsigned int event, Zozu::EventAny* params) {
    // The cast needs a zRandomModelList as receiver, which holds because Init sets this callback
    // on its own object.
    static_cast<zRandomModelList*>(to)->HandleEvent(from, event, params);
}

World::Entity* Zozu::zRandomModelListAsset::Create(World::EntityHandleBase* handle, zRandomModelListAsset* record) {
    // The order matters: the entry pointer and count are read only once the record is known to
    // fit.
    if (!World::xOGEntityRecordFits(handle, record) ||
        !World::BlobSpan::Of(handle).Holds(record->ModelList.data.Get(), record->ModelList.count.Get(), sizeof(Entry))) {
        Util::ReportDamagedField("random model list", handle->blobUID, "ModelList", "its entries run past its blob; not made");
        return nullptr;
    }
    zRandomModelList* list = World::xOGEntityNew<zRandomModelList>(handle);
    if (list) list->Init(record);
    return list;
}
