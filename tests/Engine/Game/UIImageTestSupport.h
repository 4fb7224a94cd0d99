#pragma once
// Image and box widgets for the widget tests: records built in memory, an image widget made from its
// own record, and an immediate prototype of one UI quad geometry (its effect with a renderable-level
// "diffuseMap", its material's render mode with a blend factor) drawn into a primary scene of its own.

#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Shader.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace UIImageTest {

/// The widget part of a record at (x, y) sized w x h, white and opaque, with its type and flags.
inline Zozu::zUI WidgetRecord(uint32_t type, float x, float y, float w, float h, uint32_t flags) {
    Zozu::zUI r{};
    r.base.id = 0x1A00 + type;
    r.base.baseType = type;
    r.base.baseFlags = 1; // enabled, so that events reach it
    r.Transform[0] = w;
    r.Transform[5] = h;
    r.Transform[10] = 1.0f;
    r.Transform[3] = x;
    r.Transform[7] = y;
    r.anchor = zUI::Center;
    r.flags = flags;
    r.color = 0xFFFFFFFFu;
    r.brightness = 0x80;
    return r;
}

/// An image record, hidden unless `flags` say otherwise: corners from white (0, 1) upper left round
/// to (1, 0) lower right.
inline Zozu::UI_Image ImageRecord(float x = 0.0f, float y = 0.0f, float w = 1.0f, float h = 1.0f, uint32_t flags = 0) {
    Zozu::UI_Image r{};
    r.ui = WidgetRecord(kUIImageTypeIndex, x, y, w, h, flags);
    r.ImmediateData.immediatePrototypeID = 0x7070;
    r.corners.upperLeft = {0.0f, 1.0f, 0xFFFFFFFFu};
    r.corners.lowerLeft = {0.0f, 0.0f, 0xFFFFFFFFu};
    r.corners.lowerRight = {1.0f, 0.0f, 0xFFFFFFFFu};
    r.corners.upperRight = {1.0f, 1.0f, 0xFFFFFFFFu};
    return r;
}

/// An image widget made from a record of its own.
class TestImage : public zUIImage {
public:
    explicit TestImage(const Zozu::UI_Image& r = ImageRecord()) : record(r) { zUI_Init(this, &record.ui); }
    /// A rig's article is the rig's own: the image must not free it.
    ~TestImage() override { cachedImmediateArticle = nullptr; }

    Zozu::UI_Image record;
};

/// One immediate prototype of a UI quad geometry and the primary scene its quads are drawn into.
class QuadRig {
public:
    /// Byte offset of "diffuseMap" in the renderable parameters.
    static constexpr uint16_t kDiffuseMap = 0;
    static constexpr uint32_t kBlendFactorBefore = 0x12345678u;

    /// The prototype, its frame memory and its scene.
    bool Create() {
        Memory::CreateFrameAllocators();
        if (!Graphics::g_renderBuildBuffer.Create() || !Graphics::SceneGraph::CreateLists()) return false;
        Prepare();
        if (!scene.Create(sceneMem, sizeof sceneMem, 1, 64, 0)) return false;
        World::WorldPrivate::primaryScene = &scene;
        return true;
    }
    /// The prototype alone: enough to look up its parameters, not to draw.
    void Prepare() {
        shader.indexedAttribCount = 1;
        formats[0].name = "diffuseMap";
        formats[0].size = sizeof(Graphics::Sampler);
        formats[0].count = 1;
        formats[0].offset = kDiffuseMap;
        effect.params[Graphics::Effect::PARAM_Renderable] = {static_cast<uint16_t>(sizeof rendTemplate), formats, 1};
        effect.shaders = &shader;
        // Alpha blending on, then the blend factor.
        const uint32_t states[2][2] = {{Graphics::RS_ALPHABLEND, 1}, {Graphics::RS_BLENDFACTOR, kBlendFactorBefore}};
        for (int i = 0; i < 2; ++i) {
            Shared::StoreBE<uint16_t>(modeStates + 8 * i, static_cast<uint16_t>(states[i][0]));
            Shared::StoreBE<uint16_t>(modeStates + 8 * i + 2, 1);
            Shared::StoreBE<uint32_t>(modeStates + 8 * i + 4, states[i][1]);
        }
        mode.renderStates = modeStates;
        mode.renderStateCount = 2;
        materialEnt.material.effect = &effect;
        materialEnt.material.renderMode = &mode;
        geomEnt.vertexDeclHash = Zozu::ImmediateVertex::kVertexDeclHash;
        geomEnt.builderData.materialEnt = &materialEnt;
        geomEnt.builderInfo.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(rendTemplate);
        geomHandle.entity = &geomEnt;
        model.proto.geomCount = 1;
        model.geometry = &geomHandle;
        protoHandle.typeID = World::kImmediateModelTid;
        protoHandle.entity = &model.proto;
    }
    void Destroy() {
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        Graphics::SceneGraph::RenderFrameEnd();
        Graphics::SceneGraph::DestroyLists();
        Graphics::g_renderBuildBuffer.Destroy();
        Memory::DestroyFrameAllocators();
    }
    /// Gives an image the prototype and an article of no renderable settings, as its setup would.
    void Give(zUIImage& image) {
        image.cachedImmediateProtoHandle = &protoHandle;
        image.cachedImmediateArticle = &article;
        image.material = &materialEnt.material;
    }
    /// The vertices of a quad built from the prototype.
    static const Zozu::ImmediateVertex* Vertices(const Graphics::Renderable3D* rend) {
        return reinterpret_cast<const Zozu::ImmediateVertex*>(static_cast<const World::ImmediateGeometry*>(rend->geom)->vertexData);
    }
    /// The corners of a quad trace line; false when the line is none.
    static bool QuadCorners(const std::string& line, uint64_t& widget, float corners[4]) {
        unsigned long long id = 0;
        const bool read = std::sscanf(line.c_str(), "ui quad 0x%llX %f %f %f %f", &id, &corners[0], &corners[1], &corners[2], &corners[3]) == 5;
        widget = id;
        return read;
    }
    /// The texture a quad's renderable parameters give "diffuseMap".
    static Graphics::Texture* DiffuseMap(const Graphics::Renderable3D* rend) {
        Graphics::Sampler s{};
        std::memcpy(&s, reinterpret_cast<const unsigned char*>(rend->paramData) + kDiffuseMap, sizeof s);
        return s.texture;
    }

    Graphics::Shader shader;
    Graphics::Effect::ParamFormat formats[1];
    Graphics::Effect effect;
    Graphics::RenderMode mode;
    unsigned char modeStates[16] = {};
    World::MaterialEntity materialEnt;
    World::ImmediateGeometryEntity geomEnt;
    World::EntityHandleBase geomHandle{};
    struct {
        World::ImmediatePrototypeEntity proto;
        World::EntityHandleBase* geometry;
    } model;
    World::EntityHandleBase protoHandle{};
    World::ImmediateInstanceArticle article;
    alignas(16) unsigned char rendTemplate[32] = {};
    alignas(16) unsigned char sceneMem[32768];
    Graphics::Scene scene;
};

} // namespace UIImageTest
