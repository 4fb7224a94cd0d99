#pragma once
// Objects made as the game makes the object of a handle: a handle of a type (named as in the type
// table) is registered without a record and the object takes the handle's kind. For cases that need
// an object of a kind but nothing of its record; the entity manager must be running.

#include "Engine/Core/x/xOGEntity.h"
#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"

#include <gtest/gtest.h>

#include <cstdint>

/// A T of the kind `typeName` names, bound to a new handle `uid` of that type; null (a test failure)
/// when the handle or the object cannot be made.
template <typename T>
T* MadeOfHandle(uint64_t uid, const char* typeName) {
    const uint32_t index = Util::RTTID_IndexOfName(typeName);
    World::EntityHandleBase* handle = World::GetEntityManager()->InsertHandle(uid);
    Domains::BlobAddArg arg{static_cast<int32_t>(Util::g_rttidDataTable[index].wmlType), 0, nullptr, 0, 1, 0, nullptr};
    arg.typeIndex = static_cast<int32_t>(index);
    if (handle == nullptr || !handle->InitForBlobloid(&arg)) {
        ADD_FAILURE() << "no handle of type " << typeName;
        return nullptr;
    }
    T* object = World::xOGEntityNew<T>(handle);
    EXPECT_NE(object, nullptr) << typeName;
    handle->entity = object;
    return object;
}

/// Gives back an object MadeOfHandle made: its handle lets go of it, then it is destroyed.
template <typename T>
void GiveBackMadeOfHandle(T* object) {
    if (object == nullptr) return;
    if (object->handle != nullptr) object->handle->entity = nullptr;
    object->~T();
    Memory::FreeGlobalHeap(object, Memory::GlobalHeapMain);
}
