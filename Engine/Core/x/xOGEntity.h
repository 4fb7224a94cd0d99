#pragma once
// The game object class: an xBase bound to its entity handle, made from the main global heap and
// destroyed back to it when its handle's last reference goes.

#include "Engine/Core/x/xBase.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/MemTag.h"
#include "Source/Engine/Util/RecordCheck.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"

#include <cstring>
#include <new>

class zNeoDrivenLink;
struct xMat4x3;

namespace World {

class xOGModel;

class xOGEntity : public xBase {
public:
    /// No drive link is left naming the object once it is gone.
    ~xOGEntity() override;
    void MustUse_xOGEntity() override {}
    /// Destroys the object and frees its memory to the main global heap.
    void Deactivate() override;

    /// The matrix passengers are placed by; null when the object has none.
    virtual xMat4x3* DriveGetCurMat() { return nullptr; }
    /// Readies the object to be carried by `driver`; true when it can be.
    virtual bool DrivePrep(xOGEntity*) { return false; }
    /// Makes this object the passenger's driver.
    virtual void DriveAttach(xOGEntity*, uint32_t) {}
    /// Unlinks the object from its driver; its own passengers stay linked to it.
    virtual void DriveDetach();
    /// Switches the link the object rides by on or off.
    virtual void DriveOn();
    virtual void DriveOff();
    /// Re-attaches the object to its driver and has it placed again at the next drive step.
    virtual void DriveReset();
    /// The object has moved: DriveMoved marks every link it drives, DriveMovedNoPass its stored link;
    /// the drive step carries marked links with their subtrees.
    virtual void DriveMoved();
    virtual void DriveMovedNoPass();
    /// Places the object, a passenger, by its driver's new matrix `parent`.
    virtual void DriveCauseMove(xMat4x3*, xMat4x3*, xMat4x3*, xMat4x3*, bool, bool, float, float) {}
    virtual bool DriveHasDirectDriverLink() { return false; }
    /// The drive link that carries the object, and its replacement.
    virtual zNeoDrivenLink* DriveGetDriver() { return nullptr; }
    virtual void DriveSetDriver(zNeoDrivenLink*) {}

    xOGModel* ogModel = nullptr; ///< the object's model instance, or null
};

/// Reports a game object the heap had no room for; returns null.
void* xOGEntityOutOfMemory(EntityHandleBase* handle, unsigned long size);

/// Whether the handle's blob holds a whole record of its type behind its prefixes: a blob without
/// bytes passes its fix but holds no record to make an object from.
template <typename Asset>
bool xOGEntityRecordFits(const EntityHandleBase* handle, const Asset* asset) {
    return asset && handle->Record().bytes >= sizeof(Asset);
}

/// Allocates a zero-filled T from the main global heap (tag EntityMisc), constructs it and binds it
/// to the handle; null (with a report) when the heap is out of room.
template <typename T>
T* xOGEntityNew(EntityHandleBase* handle) {
    void* memory = Memory::AllocGlobalHeap(sizeof(T), Memory::GlobalHeapMain, alignof(T), eMemMgrTag_EntityMisc, false);
    if (!memory) return static_cast<T*>(xOGEntityOutOfMemory(handle, sizeof(T)));
    std::memset(memory, 0, sizeof(T));
    T* object = new (memory) T();
    object->handle = handle;
    object->typeID = handle->typeID;
    return object;
}

/// A create callback once the record is checked: a record that holds makes a T, initialised from it;
/// one that does not is refused with what is wrong and makes nothing.
template <typename T, typename Record>
Entity* xOGEntityCreate(EntityHandleBase* handle, Record* record, bool holds, const char* fault) {
    if (!holds) return static_cast<Entity*>(RefuseCreate(handle, "%s", fault));
    T* object = xOGEntityNew<T>(handle);
    if (object) object->Init(record);
    return object;
}

/// The same with the record's fault named: a record with a fault is reported as damaged content of
/// the `kind` record and makes nothing.
template <typename T, typename Record>
Entity* xOGEntityCreate(EntityHandleBase* handle, Record* record, const char* kind, const Util::RecordFault& fault) {
    if (fault) {
        Util::ReportRecordFault(kind, handle->blobUID, fault, "not made");
        return nullptr;
    }
    T* object = xOGEntityNew<T>(handle);
    if (object) object->Init(record);
    return object;
}

} // namespace World
