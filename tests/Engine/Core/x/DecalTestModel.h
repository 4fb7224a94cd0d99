#pragma once
// A model for decal tests whose first builder is static geometry (see DecalTestModel).

#include "Engine/Core/x/xMemMgr.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "Source/Shared/ByteOrder.h"

// A model whose first builder is static geometry: a 4 × 4 square at y = 0 in model space, two
// triangles facing up, vertices in big-endian floats inside the engine's memory.
struct DecalTestModel {
    Graphics::StaticBuilder builder;
    Graphics::Builder* builders[1] = {&builder};
    World::ModelPrototypeEntity proto;
    World::xOGModel model;
    const void* streams[1] = {nullptr};
    unsigned char* vertices = nullptr;
    Math::CollKDTree::Triangle* triangles = nullptr;

    bool Make() {
        const float square[4][3] = {{-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}, {2, 0, 2}};
        vertices = static_cast<unsigned char*>(xMemAlloc(Memory::GlobalHeapMain, 48, 16, eMemMgrTag_Decal));
        triangles = static_cast<Math::CollKDTree::Triangle*>(xMemAlloc(Memory::GlobalHeapMain, 2 * sizeof(Math::CollKDTree::Triangle), 16, eMemMgrTag_Decal));
        if (!vertices || !triangles) return false;
        for (int v = 0; v < 4; ++v)
            for (int k = 0; k < 3; ++k) Shared::StoreBE<float>(vertices + 12 * v + 4 * k, square[v][k]);
        const int corners[2][3] = {{0, 1, 2}, {2, 1, 3}};
        for (int t = 0; t < 2; ++t) {
            triangles[t].v0.Set(reinterpret_cast<const float*>(vertices + 12 * corners[t][0]));
            triangles[t].v1flags = static_cast<int32_t>(3 * (corners[t][1] - corners[t][0]) * 4096);
            triangles[t].v2flags = static_cast<int32_t>(3 * (corners[t][2] - corners[t][0]) * 4096);
            triangles[t].userdata = 0;
        }
        builder.colltree.triangleCount = 2;
        builder.colltree.triangleList.Set(triangles);
        builder.vertexCount = 4;
        streams[0] = vertices;
        builder.streamData = streams;
        builder.streamCount = 1;
        proto.modelProto.desc.builders = builders;
        proto.modelProto.desc.geomCount = 1;
        model.mModelArt.protoEnt = &proto;
        model.Mat[3] = Math::Vector4(5, 0, 0, 0);
        return true;
    }
};

