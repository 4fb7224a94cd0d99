#pragma once
// Benchmark support: a one-geometry immediate model, with its shader, effect and material, drawing
// into a small primary scene of its own, as the effects that build their quads every frame draw.

#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"

/// Pointers to its own members: made in place, never copied.
struct ImmediateModelBenchRig {
    /// The prototype; its one geometry handle lies right behind it.
    struct Prototype {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    explicit ImmediateModelBenchRig(int indexedAttribCount) {
        shader.indexedAttribCount = indexedAttribCount;
        effect.shaders = &shader;
        material.material.effect = &effect;
        geometry.vertexDeclHash = Zozu::ImmediateVertex::kVertexDeclHash;
        geometry.builderData.materialEnt = &material;
        handle.entity = &geometry;
        model.proto.geomCount = 1;
        model.geometry = &handle;
        scene.Create(sceneMem, sizeof sceneMem, 1, 16, 0);
        World::WorldPrivate::primaryScene = &scene;
    }
    ImmediateModelBenchRig(const ImmediateModelBenchRig&) = delete;
    ImmediateModelBenchRig& operator=(const ImmediateModelBenchRig&) = delete;

    Graphics::Shader shader;
    Graphics::Effect effect;
    World::MaterialEntity material;
    World::ImmediateGeometryEntity geometry;
    World::EntityHandleBase handle{};
    Prototype model{};
    alignas(16) unsigned char sceneMem[16384];
    Graphics::Scene scene;
};
