#pragma once
// Benchmark support: an immediate model of the demo's pack made as its records lay it out — the
// generic shader from its four state tables, the render mode's layer and state changes, the
// effect's one shader reference (no parameters at any level), the material, and one geometry of the
// game's immediate vertex — in a prototype of that one geometry, for the effects that build their
// quads on it every frame; and the draw of what they built, through the model's shader into a
// viewport, as the scene graph draws a run of one shader reference.

#include "bench/GXDemoLevel.h"

#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/ResourceRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

/// The records of one immediate model of the demo's pack.
struct DemoImmediateModelRecords {
    uint64_t geometry;
    uint64_t shader;
    uint64_t renderMode;
};

/// Pointers to its own members: made in place, never copied.
class DemoImmediateModel {
public:
    /// The prototype; its one geometry handle lies right behind it.
    struct Prototype {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    };

    DemoImmediateModel() = default;
    ~DemoImmediateModel() {
        for (void* table : shaderTables_)
            if (table) Memory::FreeGlobalHeap(table, Memory::GlobalHeapMain);
    }
    DemoImmediateModel(const DemoImmediateModel&) = delete;
    DemoImmediateModel& operator=(const DemoImmediateModel&) = delete;

    /// Makes the model; false when a record is missing or too short.
    bool Create(const GXScenes::DemoBlobs& blobs, const DemoImmediateModelRecords& records) {
        if (!blobs.Hold({records.geometry}, sizeof(World::ImmediateGeometryAsset)) || !blobs.Hold({records.renderMode}, sizeof(World::RenderModeAsset)) ||
            !GXScenes::CreateGenericShader(blobs, records.shader, shader_, shaderTables_))
            return false;
        const std::vector<unsigned char>& mode = blobs.Bytes(records.renderMode);
        const auto& modeRecord = *reinterpret_cast<const World::RenderModeAsset*>(mode.data());
        const size_t stateBytes = size_t{modeRecord.renderStateCount} * World::RenderModeAsset::kStateBytes;
        if (mode.size() - sizeof modeRecord < stateBytes) return false;
        renderStates_.assign(mode.begin() + sizeof modeRecord, mode.begin() + static_cast<std::ptrdiff_t>(sizeof modeRecord + stateBytes));
        renderMode_.spaceLayer = modeRecord.spaceLayer;
        renderMode_.sortOrder = modeRecord.sortOrder;
        renderMode_.renderStates = renderStates_.data();
        renderMode_.renderStateCount = modeRecord.renderStateCount;

        shaderRef_.shader = &shader_;
        effect_.shaderList = &shaderRef_;
        effect_.shaderListSize = 1;
        effect_.shaders = &shader_;
        material_.material.effect = &effect_;
        material_.material.renderMode = &renderMode_;
        const auto& geometryRecord = *reinterpret_cast<const World::ImmediateGeometryAsset*>(blobs.Bytes(records.geometry).data());
        geometry_.vertexDeclHash = geometryRecord.vertexDeclHash;
        geometry_.builderData.materialEnt = &material_;
        handle_.entity = &geometry_;
        model_.proto.geomCount = 1;
        model_.geometry = &handle_;
        return geometry_.vertexDeclHash == Zozu::ImmediateVertex::kVertexDeclHash;
    }

    World::ImmediatePrototypeEntity* Proto() { return &model_.proto; }

    /// Draws the renderables of `scene` made on this model, in their order, through its shader into
    /// the viewport, each at its full fade and finest level; returns the primitives it handed over.
    int Draw(Graphics::Scene& scene, Graphics::Viewport& viewport) {
        drawn_.clear();
        int primitives = 0;
        for (int i = 0; i < scene.renderables.size; ++i) {
            Graphics::Renderable* r = scene.renderables[i].rend;
            if (!r->geom || r->geom->material != &material_.material) continue;
            r->hackAlphaFade = 1.0f;
            r->hackVertLOD = 0;
            drawn_.push_back(r);
            primitives += static_cast<const World::ImmediateGeometry*>(r->geom)->primCount;
        }
        if (drawn_.empty()) return 0;
        shader_.BeginRender();
        shader_.Render(&effect_, 0, drawn_.data(), static_cast<int>(drawn_.size()), &viewport);
        shader_.EndRender();
        return primitives;
    }

private:
    Graphics::GenericShader shader_;
    void* shaderTables_[4] = {};
    std::vector<unsigned char> renderStates_;
    Graphics::RenderMode renderMode_;
    Graphics::Effect::ShaderRef shaderRef_;
    Graphics::Effect effect_;
    World::MaterialEntity material_;
    World::ImmediateGeometryEntity geometry_;
    World::EntityHandleBase handle_{};
    Prototype model_{};
    std::vector<Graphics::Renderable*> drawn_;
};
