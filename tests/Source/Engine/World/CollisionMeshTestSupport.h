#pragma once
// Collision meshes made as the program makes them: a blob of physics data and a mesh record,
// registered in the running entity manager and made by the activation that runs the mesh kind's own
// create callback.

#include "Engine/Core/x/xVec3.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/WorldTestSupport.h"
#include "tools/PhysicsDataWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

/// The bytes of a collision mesh blob: the physics data of `d` behind its 16-byte prefix, then a mesh
/// record of the box `centre` ± `half` that names no surfaces.
inline std::vector<unsigned char> CollisionMeshBytes(const PhysicsTool::PhysicsDescription& d, const xVec3& centre = {}, const xVec3& half = {}) {
    RecordBytes record;
    record.Zero(8).F(centre.x).F(centre.y).F(centre.z).F(half.x).F(half.y).F(half.z).U32(0).U32(0);
    std::vector<unsigned char> bytes = PhysicsTool::WritePhysicsBlobHead(d);
    bytes.insert(bytes.end(), record.b.begin(), record.b.end());
    return bytes;
}

/// On `Base` (a WorldTest): meshes made of blobs, given back when the case ends.
template <class Base = WorldTest>
class CollisionMeshTestOn : public Base {
protected:
    void TearDown() override {
        GiveBackMeshes();
        Base::TearDown();
    }
    /// Releases the meshes made so far (a case whose physics objects outlive them releases them first).
    void GiveBackMeshes() {
        for (World::EntityHandleBase* h : meshes_) h->Release(Util::Referrer{});
        meshes_.clear();
    }
    /// The mesh of the blob `bytes` registered under `uid`; null (a test failure) when it is refused.
    World::CollisionMeshBlobEntity* MadeMesh(uint64_t uid, const std::vector<unsigned char>& bytes) {
        World::EntityHandleBase* h = this->Mgr().InsertHandle(uid);
        Domains::BlobAddArg arg = this->Blob(Util::g_rttidDataTable[World::kCollisionMeshBlobTid].wmlType, bytes);
        arg.typeIndex = static_cast<int32_t>(World::kCollisionMeshBlobTid);
        if (!h || !h->InitForBlobloid(&arg)) {
            ADD_FAILURE() << "the mesh's blob is refused: " << this->Captured();
            return nullptr;
        }
        h->Activate(Util::Referrer{});
        EXPECT_NE(h->entity, nullptr) << this->Captured();
        if (!h->entity) return nullptr;
        meshes_.push_back(h);
        return static_cast<World::CollisionMeshBlobEntity*>(h->entity);
    }

private:
    std::vector<World::EntityHandleBase*> meshes_;
};
