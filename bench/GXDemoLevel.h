#pragma once
// The demo level's frame, as the software graphics pipe is measured on it (bench/GXBench.cpp) and
// tested on for the same bytes with any number of workers: drawn as the headless game draws it, at
// 640 x 480, the level's ground quad and the prop's quad and the dancer's skinned figure, made from
// the demo's own pack description through the engine's static and skin builders, skinned on the
// processor and drawn by the generic shader's state operations from the game's start camera; before the level the
// dancer is cast from above into the projected-shadow texture, after it the floor's two triangles
// receive its shadow; then the screen's glow and the display copy. Made busy, the level has 200 more
// skinned dancers and 50 alpha-blended quads over them.

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/GX/GXTexFormat.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Console/SC/SC.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Display.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/GenericShader.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/ProjectShadowView.h"
#include "Source/Engine/Graphics/RenderMode.h"
#include "Source/Engine/Graphics/RenderState.h"
#include "Source/Engine/Graphics/RenderTarget.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/ShadowCasterSelection.h"
#include "Source/Engine/Graphics/SkinBuilder.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Graphics/Texture.h"
#include "Source/Engine/Graphics/Viewport.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/System/Quantisation.h"
#include "Source/Engine/World/RenderRecords.h"
#include "Source/Engine/World/ResourceRecords.h"
#include "tests/SourceTree.h"
#include "tools/PackDescription.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace GXScenes {

// The demo records the frame is made of (demo/ju01.pack.txt).
constexpr uint64_t kQuadPositions = 0x0000000200000103, kQuadNormals = 0x000000020000010C, kQuadColours = 0x0000000200000104,
                   kQuadUVs = 0x0000000200000105, kQuadList = 0x0000000200000106, kShaderRecord = 0x0000000200000109,
                   kTextureRecord = 0x000000020000010A, kTextureFile = 0x000000020000010B, kQuadMaterial = 0x0000000200000107,
                   kSkinRecord = 0x0000000200000201, kSkinInput = 0x0000000200000202, kSkinNormals = 0x0000000200000203,
                   kSkinColours = 0x0000000200000204, kSkinList = 0x0000000200000205, kFigureMaterial = 0x0000000200000207,
                   kFigureShaderRecord = 0x0000000200000209, kCasterShaderRecord = 0x000000020000020A;
// The light kit every light-kit slot of the level's scene takes (demo/demo.pack.txt).
constexpr uint64_t kLightKit = 0x0000000100000023;

// The blobs of the demo's packs, by uid, as their descriptions build them (pointer words still
// offsets within their blob).
class DemoBlobs {
public:
    bool Load(const char* name) {
        const std::string dir = std::string(SourceTreeDir()) + "/demo";
        std::ifstream file(dir + "/" + name, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        PackTool::Pack pack;
        std::string error;
        if (!file || !PackTool::ParsePackDescription(text.str(), dir, name, pack, error)) return false;
        for (const PackTool::Domain& d : pack.domains)
            for (const PackTool::Parcel& p : d.parcels)
                for (const PackTool::Group& g : p.groups)
                    for (const PackTool::Blob& b : g.blobs) blobs_[b.uid] = b.data;
        return true;
    }
    /// The blob's bytes copied into memory of the engine's heap, aligned for the pipe's reads.
    void* Copy(uint64_t uid) {
        const std::vector<unsigned char>& b = blobs_.at(uid);
        void* at = Memory::AllocGlobalHeap(static_cast<uint32_t>(b.size()), Memory::GlobalHeapMain, 32, eMemMgrTag_Graphics, false);
        if (at) std::memcpy(at, b.data(), b.size());
        return at;
    }
    uint32_t Size(uint64_t uid) const { return static_cast<uint32_t>(blobs_.at(uid).size()); }
    const std::vector<unsigned char>& Bytes(uint64_t uid) const { return blobs_.at(uid); }
    /// Whether every blob is there, at least `minBytes` long.
    bool Hold(std::initializer_list<uint64_t> uids, size_t minBytes) const {
        for (uint64_t uid : uids) {
            const auto it = blobs_.find(uid);
            if (it == blobs_.end() || it->second.size() < minBytes) return false;
        }
        return true;
    }

private:
    std::map<uint64_t, std::vector<unsigned char>> blobs_;
};

// A generic shader made from its record's four state tables, each copied into the engine's heap.
inline bool CreateGenericShader(const DemoBlobs& blobs, uint64_t uid, Graphics::GenericShader& shader, void* (&tablesCopy)[4]) {
    const std::vector<unsigned char>& shaderBlob = blobs.Bytes(uid);
    if (shaderBlob.size() < sizeof(World::GenericShaderAsset)) return false;
    const auto& rec = *reinterpret_cast<const World::GenericShaderAsset*>(shaderBlob.data());
    const StateOpTableAsset* tables[4] = {&rec.shaderOps, &rec.materialOps, &rec.geomOps, &rec.rendOps};
    for (int i = 0; i < 4; ++i) {
        const int size = tables[i]->stateSize.Get();
        const uint32_t at = tables[i]->states.Word();
        if (size <= 0 || at > shaderBlob.size() || static_cast<size_t>(size) > shaderBlob.size() - at) return false;
        tablesCopy[i] = Memory::AllocGlobalHeap(static_cast<uint32_t>(size), Memory::GlobalHeapMain, 16, eMemMgrTag_Graphics, false);
        if (!tablesCopy[i]) return false;
        std::memcpy(tablesCopy[i], shaderBlob.data() + at, static_cast<size_t>(size));
    }
    shader.Create(uid, rec.featureFlags.Get(), tablesCopy[0], rec.shaderOps.stateSize.Get(), tablesCopy[1], rec.materialOps.stateSize.Get(),
                  tablesCopy[2], rec.geomOps.stateSize.Get(), tablesCopy[3], rec.rendOps.stateSize.Get(), nullptr, 0, nullptr, rec.flags.Get());
    return true;
}

// The dancer's three joints stand one unit apart; a pose turns each about z by the sway angle,
// the turns adding up the chain.
inline void PoseDancer(Math::Matrix43 (&joints)[3], float sway) {
    float angle = 0.0f, x = 0.0f, y = 0.0f;
    for (int k = 0; k < 3; ++k) {
        angle += sway;
        const float c = std::cos(angle), s = std::sin(angle);
        // world(k) x inverse bind(k): rotation about the joint at (x, y), from its rest height k.
        Math::Matrix43& m = joints[k];
        m.v[0] = Math::Vector4(c, -s, 0.0f, x + s * static_cast<float>(k));
        m.v[1] = Math::Vector4(s, c, 0.0f, y - c * static_cast<float>(k));
        m.v[2] = Math::Vector4(0.0f, 0.0f, 1.0f, 0.0f);
        x -= s;
        y += c;
    }
}

class DemoFrame {
public:
    /// Makes the level (the engine's memory and its thread's stack arena made already).
    bool Create() {
        OSInit();
        System::SetEngineQuantisation();
        SCInit();
        Graphics::Display::Create();
        if (!Graphics::g_renderBuildBuffer.Create() || !blobs_.Load("demo.pack.txt") || !blobs_.Load("ju01.pack.txt")) return false;
        // The records read in place must be whole (the streams and lists the pipe reads as they are).
        if (!blobs_.Hold({kQuadPositions, kQuadNormals, kQuadColours, kQuadUVs, kQuadList, kTextureFile, kSkinInput, kSkinNormals, kSkinColours, kSkinList},
                         1) ||
            !blobs_.Hold({kShaderRecord, kFigureShaderRecord, kCasterShaderRecord}, sizeof(World::GenericShaderAsset)) ||
            !blobs_.Hold({kTextureRecord}, 16) || !blobs_.Hold({kSkinRecord}, sizeof(World::SkinGeometryAsset)) ||
            !blobs_.Hold({kQuadMaterial, kFigureMaterial}, kMaterialFirstParamEnd) ||
            !blobs_.Hold({kLightKit}, sizeof(World::LightKitAsset)))
            return false;
        target_.Create(640, 480);
        Graphics::Display::Destroy();
        Graphics::LightKitData::Startup();
        Graphics::LightKitData::RenderStartup();
        if (!Graphics::LightKitManager::Setup() || !CreateScene()) return false;
        CreateCamera();
        if (!CreateMaterial()) return false;
        CreateQuad();
        return quadGeom_ && CreateDancer() && CreateShadows() && CreateFigures();
    }

    /// The busy level: the figures enter the scene and the blended quads are drawn over them.
    void SetBusy(bool busy) {
        if (busy == busy_) return;
        busy_ = busy;
        for (Graphics::Renderable3D& figure : figures_) {
            if (busy) scene_.AddRenderable(&figure);
            else scene_.RemoveRenderable(&figure);
        }
    }

    /// The frames drawn so far, which pose the dancers.
    void SetFrameCount(int frames) { frame_ = frames; }

    /// What the level's 3-D viewport draws after its scene and shadows (the effects a game frame
    /// draws into it); null: nothing more.
    using Overlay = void (*)(Graphics::Viewport& viewport, void* context);
    void SetOverlay(Overlay draw, void* context) {
        overlay_ = draw;
        overlayContext_ = context;
    }
    /// The 3-D viewport the level is seen through: the game's start camera.
    const Graphics::Viewport& SceneViewport() const { return viewport3D_; }
    /// The demo's records the level was made of.
    const DemoBlobs& Blobs() const { return blobs_; }

    /// One frame: the figures posed, then drawn.
    void Draw() {
        Animate();
        Render();
    }

    /// The dancer and the busy level's figures take the pose of the next frame.
    void Animate() {
        PoseDancer(joints_, 0.3f * std::sin(0.1f * static_cast<float>(frame_)));
        for (int i = 0; busy_ && i < kFigures; ++i) PoseDancer(figureJoints_[i], 0.3f * std::sin(0.1f * static_cast<float>(frame_) + 0.7f * static_cast<float>(i)));
        ++frame_;
    }

    // The frame as the render frame draws it: the kits numbered, the scene's bounds and the
    // viewports' lights brought up to date, the build pass, the 3-D viewport's run of one shader reference, the UI viewport
    // (whose start applies the glow) and the screen's copy.
    void Render() {
        Graphics::LightKitManager::g_instance->RefreshLightKitList();
        scene_.UpdateDynamicBounds();
        scene_.UpdateLightArrays();
        viewport3D_.UpdateLightArrays(&scene_);
        viewportUI_.UpdateLightArrays(&scene_);
        dancerBuilder_.Build(dancerGeom_, nullptr);
        for (int i = 0; busy_ && i < kFigures; ++i) dancerBuilder_.Build(figureGeoms_[i], nullptr);
        dancerBuilder_.HackCompleteBuild(dancerGeom_);
        for (int i = 0; busy_ && i < kFigures; ++i) dancerBuilder_.HackCompleteBuild(figureGeoms_[i]);
        Graphics::g_renderBuildBuffer.HandOverToRender();
        GXInvalidateVtxCache();
        GXInvalidateTexAll();
        target_.Start();
        const auto castStart = std::chrono::steady_clock::now();
        CastShadows();
        shadowSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - castStart).count();
        shadowTexels_ = CoveredShadowTexels();
        DrawViewport(viewport3D_, true);
        if (busy_) DrawBlendedQuads();
        DrawViewport(viewportUI_, false);
        target_.Finish();
        Graphics::g_renderBuildBuffer.Swap();
    }

    /// Seconds the shadow passes took over every frame drawn so far.
    double ShadowSeconds() const { return shadowSeconds_; }
    /// Texels of the shadow tiles the last caster pass covered.
    int ShadowTexels() const { return shadowTexels_; }

    /// The external frame buffer shown last: 640 x 480 pixels, two bytes each.
    const uint8_t* Shown() const { return static_cast<const uint8_t*>(Graphics::WiiCurrentBuffer); }
    uint8_t ShownByte() const { return Shown()[640 * 240 * 2 + 640]; }
    /// Pixels of the last picture copied that are not black (luma above that of black, 16).
    int LitPixels() const {
        const auto* yuyv = static_cast<const uint8_t*>(Graphics::WiiCurrentBuffer);
        int lit = 0;
        for (int i = 0; i < 640 * 480; ++i) lit += yuyv[2 * i] > 32;
        return lit;
    }

private:
    // Counted before the glow takes the memory the tiles share with it.
    int CoveredShadowTexels() const {
        const Graphics::TextureRenderTargetWii& t = shadowView_.myRenderTarget;
        int covered = 0;
        for (const uint8_t* data : {t.texData, t.texData2, t.texData3, t.texData4})
            for (uint32_t i = 0; data && i < t.texDataSize; i += 2) covered += (data[i] | data[i + 1]) != 0;
        return covered;
    }

    void DrawViewport(Graphics::Viewport& v, bool scene) {
        v.Start(&target_);
        v.Refresh(&target_);
        target_.SetViewport(&v);
        if (scene) {
            shader_.BeginRender();
            shader_.Render(&effect_, 0, drawList_, 2, &v);
            shader_.EndRender();
            // The dancer, then the busy level's figures, in her material.
            figureShader_.BeginRender();
            figureShader_.Render(&figureEffect_, 0, drawList_ + 2, busy_ ? 1 + kFigures : 1, &v);
            figureShader_.EndRender();
            const auto receiveStart = std::chrono::steady_clock::now();
            shadowView_.DrawReceivers(&v);
            shadowSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - receiveStart).count();
            if (overlay_) overlay_(v, overlayContext_);
        }
        v.Finish();
    }

    // The shadow view's caster pass: the dancer's group placed in its bucket over the floor, then
    // drawn from above into its tile by the shadow-casting shader; the tiles are copied out at the end.
    void CastShadows() {
        Graphics::ProjectShadowView::Bucket& b = buckets_[0];
        b.casterBound = kDancerBound;
        Graphics::ShadowCache& c = shadowView_.caches[0];
        c.polyRayDepth[0] = 0.0f; // the floor, as the cast found it
        Graphics::PlaceBucket(b, c, kShadowTextureSize);
        Graphics::SetReceiveMatrix(b, c);
        shadowView_.Start(scene_, &shadowView_.myRenderTarget);
        shadowView_.myViewport.Refresh(&shadowView_.myRenderTarget);
        shadowView_.myRenderTarget.SetViewport(&shadowView_.myViewport);
        Graphics::Renderable* caster = &dancer_;
        casterShader_.BeginRender();
        casterShader_.Render(&figureEffect_, 1, &caster, 1, &shadowView_.myViewport);
        casterShader_.EndRender();
        shadowView_.Finish();
    }

    // The game's projected-shadow view (three channels of 2 x 2 tiles on 256 x 256) with the dancer
    // in the first bucket, which holds the cache of the floor's two triangles.
    bool CreateShadows() {
        if (!CreateShader(kCasterShaderRecord, casterShader_, casterTables_)) return false;
        figureShaderRefs_[1].shader = &casterShader_;
        figureEffect_.shaderListSize = 2;
        for (int channel = 0; channel < 3; ++channel)
            Graphics::ProjectShadowView::TileBuckets(buckets_ + 4 * channel, 2, kShadowTextureSize, channel);
        shadowView_.Create(&scene_, kShadowTextureSize, buckets_, 12);
        shadowView_.AddCasterViewport(&viewport3D_);
        shadowView_.RenderAttach();
        Graphics::ProjectShadowView::Bucket& b = buckets_[0];
        b.cacheIndex = 0;
        // The dancer's model: cast from its top, 10 down, 64 to 256 texels wide, black at alpha 0xA0.
        b.shadowCastStartDepth = 1.0f;
        b.shadowCastDepth = 10.0f;
        b.minPixels = 64;
        b.maxPixels = 256;
        b.receiveColor = Math::Vector4(-1.0f, -1.0f, -1.0f, 160.0f / 255.0f);
        dancer_.projectShadowCast = &b;
        Graphics::ShadowCache& c = shadowView_.caches[0];
        c.inUse = 1;
        c.bucketIndex = 0;
        const auto* p = blobs_.Bytes(kQuadPositions).data();
        if (blobs_.Size(kQuadPositions) < 48) return false;
        Math::Vector3 v[4];
        for (int i = 0; i < 4; ++i) v[i] = {Shared::LoadBE<float>(p + 12 * i), Shared::LoadBE<float>(p + 12 * i + 4), Shared::LoadBE<float>(p + 12 * i + 8)};
        c.poly[0] = {v[0], v[1], v[2]};
        c.poly[1] = {v[2], v[1], v[3]};
        c.polyCount = 2;
        return true;
    }

    // The level's scene, which gives the renderables its light kit slots, lit by the demo's kit.
    bool CreateScene() {
        const int size = Graphics::Scene::GetCreateSize(1, 3 + kFigures, 0);
        void* mem = Memory::AllocGlobalHeap(static_cast<uint32_t>(size), Memory::GlobalHeapMain, 16, eMemMgrTag_Graphics, false);
        if (!mem || !scene_.Create(mem, size, 1, 3 + kFigures, 0)) return false;
        lightKit_.Create(*reinterpret_cast<const World::LightKitAsset*>(blobs_.Bytes(kLightKit).data()), nullptr);
        lightKit_.attached = true;
        lightKit_.RenderAttach();
        for (Graphics::LightKitData& slot : scene_.kitArray) slot.CopyLighting(lightKit_.data);
        return true;
    }

    // The game's start camera: 5.5 back and 2.2 up, looking down toward the level, one radian high.
    void CreateCamera() {
        Math::Matrix43 camera;
        const float forward[3] = {0.0f, -0.16439899f, -0.98639392f}, up[3] = {0.0f, 0.98639392f, -0.16439899f}, eye[3] = {1.0f, 2.2f, 5.5f};
        for (int r = 0; r < 3; ++r) camera.v[r] = Math::Vector4(r == 0 ? -1.0f : 0.0f, up[r], forward[r], eye[r]);
        viewport3D_.SetCameraMatrix(camera);
        viewport3D_.SetPerspProjection(1.0f, 4.0f / 3.0f);
        viewportUI_.viewportIndex = Graphics::Viewport::VIEWPORT_UI;
        // Refreshed once here, as every frame of the game but its first finds them: the lights are
        // placed by the camera's inverse before the frame's own refresh.
        for (Graphics::Viewport* v : {&viewport3D_, &viewportUI_}) {
            v->SetRelativeCorner(0.0f, 0.0f, 1.0f, 1.0f);
            v->SetDepthRange(0.0f, 1.0f);
            v->Refresh(&target_);
        }
    }

    // The quad's material: a white tint and the checker texture, drawn by the one generic shader.
    bool CreateShader(uint64_t uid, Graphics::GenericShader& shader, void* (&tablesCopy)[4]) { return CreateGenericShader(blobs_, uid, shader, tablesCopy); }

    bool CreateMaterial() {
        if (!CreateShader(kShaderRecord, shader_, shaderTables_)) return false;

        const std::vector<unsigned char>& texRec = blobs_.Bytes(kTextureRecord);
        texture_.SetImageFromFileInMemory(blobs_.Copy(kTextureFile), static_cast<int>(blobs_.Size(kTextureFile)));
        texture_.tileX = static_cast<int8_t>(texRec[8]);
        texture_.tileY = static_cast<int8_t>(texRec[9]);
        texture_.tileZ = static_cast<int8_t>(texRec[10]);
        texture_.alphaScale = Shared::LoadBE<float>(texRec.data() + 12);
        if (!CopyTint(kQuadMaterial, materialParams_)) return false;
        Graphics::Sampler checker{nullptr, {Graphics::Sampler::kTileMask, 0.0f}};
        checker.SetTexture(&texture_);
        std::memcpy(materialParams_ + 16, &checker, sizeof checker);
        material_.effect = &effect_;
        material_.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(materialParams_);
        material_.materialFlags = Graphics::Material::kFlagLit;
        shaderRefs_[0].shader = &shader_;
        shaderRefs_[0].exposures[Graphics::Effect::PARAM_Material] = {nullptr, materialOffsets_, 2};
        effect_.shaderList = shaderRefs_;
        effect_.shaderListSize = 1;
        // The figures' material: their shader and their tint.
        if (!CreateShader(kFigureShaderRecord, figureShader_, figureShaderTables_) || !CopyTint(kFigureMaterial, figureMaterialParams_)) return false;
        figureMaterial_.effect = &figureEffect_;
        figureMaterial_.paramData = reinterpret_cast<Graphics::Effect::ParamData*>(figureMaterialParams_);
        figureMaterial_.materialFlags = Graphics::Material::kFlagLit;
        figureShaderRefs_[0].shader = &figureShader_;
        figureShaderRefs_[0].exposures[Graphics::Effect::PARAM_Material] = {nullptr, materialOffsets_, 1};
        figureEffect_.shaderList = figureShaderRefs_;
        figureEffect_.shaderListSize = 1;
        return true;
    }

    // A material's tint, its first parameter's four floats, copied into a parameter block.
    bool CopyTint(uint64_t uid, unsigned char* block) const {
        const std::vector<unsigned char>& m = blobs_.Bytes(uid);
        const uint32_t at = Shared::LoadBE<uint32_t>(m.data() + kMaterialTintPtr);
        if (at > m.size() || m.size() - at < 16) return false;
        for (int i = 0; i < 4; ++i) {
            const float f = Shared::LoadBE<float>(m.data() + at + 4 * i);
            std::memcpy(block + 4 * i, &f, sizeof f);
        }
        return true;
    }

    Graphics::Builder::Common CommonOf(const Graphics::Material& material, const float (&aabb)[6], const float (&sphere)[4], Graphics::PrimitiveType prim) const {
        Graphics::Builder::Common c;
        c.material = &material;
        c.primType = prim;
        std::memcpy(c.boundAABB, aabb, sizeof aabb);
        std::memcpy(c.boundSphere, sphere, sizeof sphere);
        c.lodDistance[0] = c.lodDistance[1] = Graphics::Renderable3D::kFar;
        return c;
    }

    // The ground's quad and the prop's, which has come to rest on it: one static geometry of four
    // streams drawn twice.
    void CreateQuad() {
        const uint64_t streams[4] = {kQuadPositions, kQuadNormals, kQuadColours, kQuadUVs};
        for (int i = 0; i < 4; ++i) {
            quadStreams_[i] = blobs_.Copy(streams[i]);
            quadStreamSizes_[i] = blobs_.Size(streams[i]);
        }
        quadList_ = blobs_.Copy(kQuadList);
        const uint32_t listSize = blobs_.Size(kQuadList);
        quadLod_ = {4, 2, 2, 4};
        quadBuilder_.Create(CommonOf(material_, {-1, 0, -1, 1, 0, 1}, {0, 0, 0, 1.41421354f}, Graphics::PRIM_TriangleStrip), 0);
        quadBuilder_.vertexCount = 4;
        quadBuilder_.lodCount = 1;
        quadBuilder_.lods = &quadLod_;
        quadBuilder_.SetStaticBuffers(quadStreams_, quadStreamSizes_, 4, &quadList_, &listSize, 1, quadBuffers_);
        quadGeom_ = MakeGeometry(quadBuilder_);
        floorXform_ = {Math::_matIdentity, {}};
        propXform_ = {Math::_matIdentity, {}};
        Place(floor_, quadGeom_, floorXform_);
        Place(prop_, quadGeom_, propXform_);
    }

    // The dancer's figure on her three joints, as its skinned geometry's record lays it out: skinned
    // into positions on the processor, the normals and colours drawn as they are.
    bool CreateDancer() {
        const std::vector<unsigned char>& bytes = blobs_.Bytes(kSkinRecord);
        const auto& rec = *reinterpret_cast<const World::SkinGeometryAsset*>(bytes.data());
        const World::GeometryAsset& geo = rec.geometry;
        // The record's tables, by their offsets in the blob: the section, the buffer map, the level.
        const uint32_t sections = rec.influenceSections.Word(), buffers = rec.skinBufferMap.Word(), lods = geo.lods.Word();
        if (rec.influenceSectionCount != 1 || rec.staticStreamCount != 2 || sections > bytes.size() - 4 || buffers > bytes.size() - 6 ||
            lods > bytes.size() - 24)
            return false;
        std::memcpy(skinSection_, bytes.data() + sections, sizeof skinSection_);
        std::memcpy(skinBufferMap_, bytes.data() + buffers, sizeof skinBufferMap_);
        const uint64_t statics[2] = {kSkinNormals, kSkinColours};
        for (int i = 0; i < 2; ++i) {
            skinStatics_[i] = blobs_.Copy(statics[i]);
            skinStaticSizes_[i] = blobs_.Size(statics[i]);
        }
        skinList_ = blobs_.Copy(kSkinList);
        skinListSize_ = blobs_.Size(kSkinList);
        Graphics::SkinBuilder::Skin skin;
        skin.usedBufferCount = 3;
        skin.jointCount = rec.jointCount;
        skin.positionInput = blobs_.Copy(kSkinInput);
        skin.positionInputSize = blobs_.Size(kSkinInput);
        skin.dynConfig = 0;
        skin.bufferMap = skinBufferMap_;
        skin.sections = skinSection_;
        skin.sectionCount = 1;
        const unsigned char* lod = bytes.data() + lods;
        dancerLod_ = {Shared::LoadBE<uint16_t>(lod + 8), Shared::LoadBE<uint16_t>(lod + 10), Shared::LoadBE<uint16_t>(lod + 12),
                      Shared::LoadBE<uint16_t>(lod + 14)};
        float aabb[6], sphere[4];
        for (int i = 0; i < 6; ++i) aabb[i] = geo.boundAABB[i];
        for (int i = 0; i < 4; ++i) sphere[i] = geo.boundSphere[i];
        dancerBuilder_.Create(CommonOf(figureMaterial_, aabb, sphere, static_cast<Graphics::PrimitiveType>(geo.prim)), geo.vertexCount, skin);
        dancerBuilder_.lodCount = 1;
        dancerBuilder_.lods = &dancerLod_;
        dancerBuilder_.SetStaticBuffers(&skinList_, &skinListSize_, 1, skinStatics_, skinStaticSizes_, 2);
        auto* g = static_cast<Graphics::SkinGeometry*>(MakeGeometry(dancerBuilder_));
        if (!g) return false;
        g->RenderAttach();
        PoseDancer(joints_, 0.0f);
        g->skinMat = joints_;
        dancerGeom_ = g;
        // Where the level places it: on the floor, turned by a yaw of -1.2 radians.
        const float c = std::cos(kDancerYaw), s = std::sin(kDancerYaw);
        Math::Matrix43 placed;
        placed.v[0] = Math::Vector4(c, 0.0f, s, 0.5f);
        placed.v[1] = Math::Vector4(0.0f, 1.0f, 0.0f, 0.0f);
        placed.v[2] = Math::Vector4(-s, 0.0f, c, 0.5f);
        dancerXform_ = {placed, {}};
        Place(dancer_, dancerGeom_, dancerXform_);
        return true;
    }

    // The busy level's figures: the dancer's skinned model 200 times over, a grid of 20 by 10 on
    // and around the floor at a third of its size, each turned and swaying its own way.
    bool CreateFigures() {
        for (int i = 0; i < kFigures; ++i) {
            auto* g = static_cast<Graphics::SkinGeometry*>(MakeGeometry(dancerBuilder_));
            if (!g) return false;
            g->RenderAttach();
            PoseDancer(figureJoints_[i], 0.0f);
            g->skinMat = figureJoints_[i];
            figureGeoms_[i] = g;
            const float yaw = 0.4f * static_cast<float>(i), scale = 0.3f;
            const float c = std::cos(yaw) * scale, s = std::sin(yaw) * scale;
            const float x = -3.0f + 0.4f * static_cast<float>(i % 20), z = -4.0f + 0.6f * static_cast<float>(i / 20);
            Math::Matrix43 placed;
            placed.v[0] = Math::Vector4(c, 0.0f, s, x);
            placed.v[1] = Math::Vector4(0.0f, scale, 0.0f, 0.0f);
            placed.v[2] = Math::Vector4(-s, 0.0f, c, z);
            figureXforms_[i] = {placed, {}};
            Graphics::Renderable3D& r = figures_[i];
            r.Create(g, nullptr, nullptr);
            r.SetTransform(&figureXforms_[i], true);
            r.hackAlphaFade = 1.0f;
            drawList_[3 + i] = &r;
        }
        // The quads' texture: a checker of warm squares over gradients.
        quadTexels_.resize(GXTex::LevelBytes(64, 64, GX_TF_RGBA8));
        std::vector<uint8_t> rgba(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                uint8_t* p = rgba.data() + 4 * (y * 64 + x);
                const bool on = ((x / 8) + (y / 8)) % 2 == 0;
                p[0] = static_cast<uint8_t>(on ? 250 : x * 4);
                p[1] = static_cast<uint8_t>(on ? 220 : y * 4);
                p[2] = 90;
                p[3] = static_cast<uint8_t>(on ? 255 : 128);
            }
        GXTex::Encode(rgba.data(), 64, 64, GX_TF_RGBA8, quadTexels_.data());
        GXInitTexObj(&quadTexture_, quadTexels_.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, false);
        return true;
    }

    // The busy level's 50 quads over the picture, as particles or a heads-up display draw them:
    // textured, tinted and blended by their alpha, 64 to 256 pixels wide, straight into the pipe,
    // which the renderer's state caches are then told of.
    void DrawBlendedQuads() {
        Mtx44 projection;
        C_MTXOrtho(projection, 0.0f, 480.0f, 0.0f, 640.0f, 0.0f, -100.0f);
        GXSetProjection(projection, GX_ORTHOGRAPHIC);
        Mtx identity;
        PSMTXIdentity(identity);
        GXLoadPosMtxImm(identity, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetViewport(0.0f, 0.0f, 640.0f, 480.0f, 0.0f, 1.0f);
        GXSetScissor(0, 0, 640, 480);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(false, GX_ALWAYS, false);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXLoadTexObj(&quadTexture_, GX_TEXMAP0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, false, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(0, GX_MODULATE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_POS, GX_POS_XY, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT7, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        uint32_t seed = 12345;
        auto next = [&seed](uint32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        for (int q = 0; q < kBlendedQuads; ++q) {
            const float w = static_cast<float>(64 + next(193)), h = w * 0.75f;
            const float x0 = static_cast<float>(next(static_cast<uint32_t>(640.0f - w) + 1)), y0 = static_cast<float>(next(static_cast<uint32_t>(480.0f - h) + 1));
            const uint8_t r = static_cast<uint8_t>(128 + next(128)), g = static_cast<uint8_t>(128 + next(128)), b = static_cast<uint8_t>(128 + next(128));
            const uint8_t a = static_cast<uint8_t>(64 + next(129));
            const float xs[4] = {x0, x0 + w, x0 + w, x0}, ys[4] = {y0, y0, y0 + h, y0 + h}, s[4] = {0, 2, 2, 0}, t[4] = {0, 0, 1.5f, 1.5f};
            GXBegin(GX_QUADS, GX_VTXFMT7, 4);
            for (int k = 0; k < 4; ++k) {
                GXPosition2f32(xs[k], ys[k]);
                GXColor4u8(r, g, b, a);
                GXTexCoord2f32(s[k], t[k]);
            }
            GXEnd();
        }
        Graphics::RenderState::WiiSetDefaultStates(false);
        Graphics::RenderState::InvalidateCache(false);
        Graphics::SamplerState::InvalidateCache();
    }

    Graphics::Geometry* MakeGeometry(Graphics::Builder& b) {
        int align = 0;
        const int size = b.GetCreateGeometrySize(align);
        void* block = Memory::AllocGlobalHeap(static_cast<uint32_t>(size), Memory::GlobalHeapMain, 16, eMemMgrTag_Graphics, false);
        if (!block) return nullptr;
        Memory::StackAllocator a(block, static_cast<size_t>(size));
        return b.CreateGeometry(a);
    }

    void Place(Graphics::Renderable3D& r, Graphics::Geometry* g, Graphics::Renderable3DTransform& xform) {
        r.Create(g, nullptr, nullptr);
        r.SetTransform(&xform, true);
        r.hackAlphaFade = 1.0f;
        scene_.AddRenderable(&r);
        drawList_[drawCount_++] = &r;
    }

    static constexpr int kFigures = 200;
    static constexpr int kBlendedQuads = 50;
    static constexpr float kDancerYaw = -1.2f;
    static constexpr int kShadowTextureSize = 256;
    // Around every pose of the swaying, waving dancer where she stands.
    inline static const Graphics::BroadBound kDancerBound = {Math::Vector(-0.7f, 0.0f, -0.7f), Math::Vector(1.7f, 2.2f, 1.7f)};
    // A material record's first parameter (after the 24-byte record) and its value pointer (after
    // the parameter's type, index and count).
    static constexpr size_t kMaterialTintPtr = 28, kMaterialFirstParamEnd = 32;

    DemoBlobs blobs_;
    Graphics::Scene scene_;
    Graphics::LightKit lightKit_;
    Graphics::ScreenRenderTargetWii target_;
    Graphics::Viewport viewport3D_, viewportUI_;
    void* shaderTables_[4] = {};
    Graphics::GenericShader shader_, figureShader_, casterShader_;
    void* figureShaderTables_[4] = {};
    void* casterTables_[4] = {};
    Graphics::Effect::ShaderRef shaderRefs_[1], figureShaderRefs_[2];
    Graphics::Effect effect_, figureEffect_;
    Graphics::Texture texture_;
    Graphics::Material material_, figureMaterial_;
    alignas(16) unsigned char materialParams_[32] = {};
    alignas(16) unsigned char figureMaterialParams_[16] = {};
    uint16_t materialOffsets_[2] = {0, 16};
    unsigned char skinSection_[4] = {};
    unsigned char skinBufferMap_[6] = {};
    const void* quadStreams_[4] = {};
    uint32_t quadStreamSizes_[4] = {};
    const void* quadList_ = nullptr;
    Graphics::BuilderLod quadLod_, dancerLod_;
    Graphics::VertexBuffer quadBuffers_[4];
    Graphics::StaticBuilder quadBuilder_;
    Graphics::Geometry* quadGeom_ = nullptr;
    const void* skinStatics_[2] = {};
    uint32_t skinStaticSizes_[2] = {};
    const void* skinList_ = nullptr;
    uint32_t skinListSize_ = 0;
    Graphics::SkinBuilder dancerBuilder_;
    Graphics::Geometry* dancerGeom_ = nullptr;
    Math::Matrix43 joints_[3];
    Graphics::Renderable3DTransform floorXform_, propXform_, dancerXform_;
    Graphics::Renderable3D floor_, prop_, dancer_;
    Graphics::Renderable* drawList_[3 + kFigures] = {};
    int drawCount_ = 0;
    int frame_ = 0;
    Graphics::ProjectShadowView::Bucket buckets_[12] = {};
    Graphics::ProjectShadowView shadowView_;
    double shadowSeconds_ = 0.0;
    int shadowTexels_ = 0;
    bool busy_ = false;
    Overlay overlay_ = nullptr;
    void* overlayContext_ = nullptr;
    Graphics::Geometry* figureGeoms_[kFigures] = {};
    Math::Matrix43 figureJoints_[kFigures][3];
    Graphics::Renderable3DTransform figureXforms_[kFigures];
    Graphics::Renderable3D figures_[kFigures];
    std::vector<uint8_t> quadTexels_;
    GXTexObj quadTexture_ = {};
};

} // namespace GXScenes
