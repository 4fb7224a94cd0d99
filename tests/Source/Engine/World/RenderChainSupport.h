#pragma once
// A world whose textures and materials are made by stand-in create callbacks (raw blobs by their own), with writers of the
// static geometry, model and Basic3D records that chain them: blobs as a pack holds them, their
// stored offsets counted from the record's start.

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/World/Basic3DEntity.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "WorldTestSupport.h"

#include <initializer_list>

class RenderChainTest : public WorldTest {
protected:
    static constexpr uint32_t kMaterialType = World::kMaterialTid;

    void SetUp() override {
        WorldTest::SetUp();
        Memory::CreateFrameAllocators();
        Util::g_rttidDataTable[kTexture].createCB = &MakeTexture;
        Util::g_rttidDataTable[kMaterialType].createCB = &MakeMaterial;
        Util::g_rttidDataTable[kBasic3D].createCB = &World::Basic3DEntity::Create;
        effect.params[Graphics::Effect::PARAM_Geometry].dataSize = 16;
        effect.params[Graphics::Effect::PARAM_Renderable].dataSize = 16;
    }
    void TearDown() override {
        Memory::DestroyFrameAllocators();
        WorldTest::TearDown();
    }

    /// Gives itself back when its handle lets go.
    class HeldMaterialEntity : public World::MaterialEntity {
    public:
        void Deactivate() override { delete this; }
    };
    class HeldTextureEntity : public World::TextureResourceEntity {
    public:
        void Deactivate() override { delete this; }
    };
    static World::Entity* MakeTexture(World::EntityHandleBase* h, void*) {
        auto* e = new HeldTextureEntity;
        e->handle = h;
        e->typeID = h->typeID;
        return e;
    }
    static World::Entity* MakeMaterial(World::EntityHandleBase* h, void*) {
        auto* e = new HeldMaterialEntity;
        e->handle = h;
        e->typeID = h->typeID;
        e->material.effect = &effect;
        e->material.materialFlags = materialFlags;
        return e;
    }

    /// A static geometry of no vertices drawn with one index level from `indexBlob`.
    static std::vector<unsigned char> StaticGeometry(uint64_t material, uint64_t indexBlob) {
        RecordBytes r;
        r.Zero(40).U64(material).Zero(4).U16(0).U8(3).U8(0).U8(0).U8(0).U16(0);
        r.U32(96).U32(96).U32(96).U32(96).U32(0).U32(0).U16(1).U16(0).U32(96).U32(0);
        r.U64(indexBlob).U16(3).U16(0).U16(0).U16(0).F(5.0f).U32(0);
        return r.b;
    }

    struct ModelPart {
        uint32_t partIndex;
        uint16_t rendStart;
        uint16_t rendCount;
    };
    /// An instance parameter the prototype knows: its key and where it goes.
    struct ModelSlot {
        uint64_t key;
        uint16_t rendIndex, geomIndex, paramIndex, paramType;
    };
    struct ModelShape {
        uint16_t lightMask = 0;
        uint32_t shadowColor = 0;
        float shadowMaxDepth = 0.0f;
        std::vector<uint64_t> geometries = {};
        uint16_t rendCount = 0;
        uint16_t transformCount = 0;
        std::vector<uint64_t> references = {};
        std::vector<uint8_t> collisionOnly = {};
        uint64_t skeleton = 0;
        std::vector<ModelPart> parts = {}; ///< {part index, first renderable, renderables}
        std::vector<ModelSlot> slots = {}; ///< in ascending key order
    };
    /// A model whose renderables use geometry 0 and hang from its last transform, each transform
    /// from the one before; its reference instances hang from the root.
    static std::vector<unsigned char> Model(const ModelShape& s) {
        const auto G = static_cast<uint16_t>(s.geometries.size()), N = static_cast<uint16_t>(s.references.size());
        RecordBytes r;
        r.U16(G).U16(s.rendCount).U16(s.transformCount).U16(N).U16(static_cast<uint16_t>(s.parts.size())).U8(0).U8(0).U16(s.lightMask).U8(0).U8(0).U32(static_cast<uint32_t>(s.slots.size()));
        r.U32(s.shadowColor).F(s.shadowMaxDepth).F(0.0f).U32(0).U32(0).U64(s.skeleton).U64(0).U64(0).Zero(24);
        if (s.transformCount) r.Zero(8);
        for (int i = 0; i < s.transformCount; ++i) r.Identity();
        for (uint64_t g : s.geometries) r.U64(g);
        for (uint64_t n : s.references) r.U64(n);
        for (const ModelSlot& slot : s.slots) r.U64(slot.key);
        for (const ModelSlot& slot : s.slots) r.U16(slot.rendIndex).U16(slot.geomIndex).U16(slot.paramIndex).U16(slot.paramType);
        for (int i = 0; i < s.rendCount; ++i) r.U16(0);
        for (int i = 0; i < s.transformCount; ++i) r.U16(static_cast<uint16_t>(i));
        for (int i = 0; i < s.rendCount; ++i) r.U16(s.transformCount);
        for (int i = 0; i < N; ++i) r.U16(0);
        for (int i = 0; i < N; ++i) r.U16(static_cast<uint16_t>(7 + i));
        for (const ModelPart& p : s.parts) r.U32(p.partIndex).U16(p.rendStart).U16(p.rendCount);
        for (int i = 0; i < N; ++i) r.U8(i < static_cast<int>(s.collisionOnly.size()) ? s.collisionOnly[i] : 0);
        return r.b;
    }

    struct InstanceShape {
        uint64_t model = 0;
        uint64_t lightKit = 0;
        uint32_t shadowColorOverride = 0;
        float shadowMaxDepthOverride = 0.0f;
    };
    /// A Basic3D at the origin, shown, of no instance parameters or customizers.
    static std::vector<unsigned char> Basic3D(const InstanceShape& s) {
        RecordBytes r;
        r.Zero(32).Identity();
        r.U64(s.model).U64(s.lightKit).U32(0).U32(0).U32(160).U32(160).U16(0).U16(0).U32(s.shadowColorOverride).F(s.shadowMaxDepthOverride);
        r.F(0.0f).U32(0).U32(0).U64(0).U32(1).Zero(12);
        return r.b;
    }

    /// Registers an index blob, a material and a static geometry from `uid` on; the geometry's id.
    uint64_t GeometryChain(uint64_t uid) {
        Put(uid, "RawBlob", std::vector<unsigned char>(8, 0));
        Put(uid + 1, "Material", std::vector<unsigned char>(24, 0));
        Put(uid + 2, "StaticGeometry", StaticGeometry(uid + 1, uid));
        return uid + 2;
    }
    static int Count(uint64_t uid) { return Mgr().FindHandle(uid)->rc.count; }
    /// A model instance, casting no shadow, of the prototype `shape` registered as `uid` (its geometry
    /// chain first, from `uid` − 3); null when the instance is refused.
    World::xOGModel* ModelInstance(uint64_t uid, ModelShape shape) {
        shape.geometries = {GeometryChain(uid - 3)};
        if (!Put(uid, "Model", Model(shape))) return nullptr;
        World::ModelInstanceAsset asset{};
        asset.modelPrototypeID = uid;
        return World::xOGModel::Create(asset, World::ModelInstanceArticle::eDontCastShadow, Mgr().FindHandle(uid));
    }

    static inline Graphics::Effect effect;
    static inline uint16_t materialFlags = 0; ///< of the materials made from here on
};
