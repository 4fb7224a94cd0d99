/*
 * Carries a string id from a record into a live object, and finds that id again from the object's
 * id even when no live object exists.
 */
#include "Engine/Game/zStringReference.h"

#include "Engine/Schema/Reference.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"

World::Entity* Zozu::StringReference::Create(World::EntityHandleBase* handle, StringReference* record) {
    if (!World::xOGEntityRecordFits(handle, record))
        return static_cast<World::Entity*>(World::RefuseCreate(handle, "%s", "the string reference record is short"));
    zStringReference* reference = World::xOGEntityNew<zStringReference>(handle);
    if (!reference) return nullptr;
    xBaseInit(reference, &record->base);
    reference->text = record->text.Get();
    return reference;
}

uint32_t zStringReferenceText(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = id && manager ? manager->FindHandle(id) : nullptr;
    // The type has to be checked before the cast below, which tests nothing itself. A zero id or a
    // missing manager also ends here, through the null handle.
    if (!handle || handle->typeID != kStringReferenceTypeIndex) return 0;
    if (handle->entity) return static_cast<const zStringReference*>(handle->entity)->text;
    // No live object yet: the id is read straight from the record, with its type and size passed
    // along.
    const auto* record = static_cast<const Zozu::StringReference*>(manager->FindRecord(id, kStringReferenceTypeIndex, sizeof(Zozu::StringReference)));
    return record ? record->text.Get() : 0;
}
