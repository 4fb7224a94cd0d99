/*
 * Resolves the ids stored in records to objects, handles, entities or raw data, and reports those
 * that cannot be used. The entity and data lookups build on zRecordHandle and add one test each,
 * so a failed lookup is reported at a single stage. The object lookup asks the scene instead of
 * the entity manager.
 */
#include "Engine/Game/zRecordCheck.h"

#include "Engine/Core/x/xBase.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"

xBase* zRecordObject(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted) {
    if (id == 0) return nullptr;
    xBase* object = zSceneFindObject(id);
    if (xBaseIsA(object, type)) return object;
    // Both texts take the id first and the wanted kind second, since one argument list serves
    // either; a changed text must keep that order.
    Util::ReportDamagedField(kind, record, field, object ? "names 0x%016llX, which is no %s" : "names 0x%016llX, no object of the scene (wanted: %s)",
                             static_cast<unsigned long long>(id), wanted);
    return nullptr;
}

World::EntityHandleBase* zRecordHandle(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted) {
    if (id == 0) return nullptr;
    const World::EntityManager* manager = World::GetEntityManager();
    World::EntityHandleBase* handle = manager ? manager->FindHandle(id) : nullptr;
    // The type must match exactly here; unlike zRecordObject, this makes no allowance for derived
    // kinds.
    if (handle && handle->typeID == type) return handle;
    Util::ReportDamagedField(kind, record, field, handle ? "names 0x%016llX, which is no %s" : "names 0x%016llX, no record of the scene (wanted: %s)",
                             static_cast<unsigned long long>(id), wanted);
    return nullptr;
}

World::Entity* zRecordEntity(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, const char* wanted) {
    World::EntityHandleBase* handle = zRecordHandle(kind, record, field, id, type, wanted);
    if (!handle) return nullptr;
    // The blob is of the right type but has no entity. After the report the return below passes on
    // that null.
    if (!handle->entity)
        Util::ReportDamagedField(kind, record, field, "names 0x%016llX, a %s that could not be made", static_cast<unsigned long long>(id), wanted);
    return handle->entity;
}

const void* zRecordData(const char* kind, uint64_t record, const char* field, uint64_t id, uint32_t type, uint32_t bytes, const char* wanted) {
    const World::EntityHandleBase* handle = zRecordHandle(kind, record, field, id, type, wanted);
    if (!handle) return nullptr;
    const Domains::BlobRecord data = handle->Record();
    // A longer record is accepted: with bytes at 16, records of 16 or 20 bytes pass and one of 12
    // is reported.
    if (data.bytes >= bytes) return data.data;
    Util::ReportDamagedField(kind, record, field, "names 0x%016llX, a %s of %u bytes, shorter than %u", static_cast<unsigned long long>(id), wanted,
                             static_cast<unsigned>(data.bytes), static_cast<unsigned>(bytes));
    return nullptr;
}

// All three components are tested under one field name, so callers need a single check per vector.
Util::RecordFault zRecordNotFinite(const char* field, const Zozu::vec3& v) { return Util::NotFinite(field, {v.x, v.y, v.z}); }

Util::RecordFault zRecordNotFinite(const char* field, const Zozu::Rotation3& r) { return Util::NotFinite(field, {r.yaw, r.pitch, r.roll}); }
