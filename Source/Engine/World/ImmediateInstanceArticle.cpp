/*
 * Prepares the renderable parameters of one placed instance once, so that applying them later is a
 * plain copy. BufferCreate drives the work: GetCreateInfo checks the asset, takes the prototype
 * and adds up the bytes, then Create carves that memory into arrays, texture lists and parameter
 * blocks and fills them. The two must stay in step, since Create allocates from exactly the size
 * counted before. The prototype reference taken while sizing passes to the article, and
 * BufferDestroy gives it back with the textures.
 */
#include "Source/Engine/World/ImmediateInstanceArticle.h"

#include "Source/Engine/Graphics/Renderable.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"
#include "Source/Engine/World/MaterialEntity.h"
#include "Source/Engine/World/TextureResourceEntity.h"

#include <cassert>
#include <cstring>
#include <new>

namespace World {

namespace {

const RenderableSettings& Settings(const ImmediateInstanceAsset& a, int i) { return a.rendSettings.Get()[i]; }

// The renderable-level parameter layout of the prototype's geometry `i`.
const Graphics::Effect& RenderableEffect(const ImmediatePrototypeEntity& proto, int i) {
    // Reads the handle without a range check, so `i` must be below the prototype's geomCount;
    // GetCreateInfo refuses assets for which that would not hold.
    const auto& geom = *static_cast<const ImmediateGeometryEntity*>(proto.GeometryHandles()[i]->entity);
    return *geom.builderData.materialEnt->material.effect;
}

} // namespace

bool ImmediateInstanceArticle::GetCreateInfo(CreateInfo& info, const ImmediateInstanceAsset& a, const EntityHandleBase* parent) {
    info = {};
    const uint64_t protoID = a.immediatePrototypeID;
    // No prototype is a success with memSize 0 and a null protoEnt, from which Create makes an
    // article with no renderables.
    if (protoID == 0) return true;
    const int count = a.rendCount;
    assert(parent && "an immediate instance lies in a blob");
    const BlobSpan record = BlobSpan::Of(parent);
    // The settings table is checked before the loop because the loop reads each parameter list's
    // place and length out of it.
    if (!record.Check(a.rendSettings.Get(), count, sizeof(RenderableSettings), "renderable settings")) return false;
    for (int i = 0; i < count; ++i) {
        if (!ShaderEntity::ParamCargo::ListFits(parent, record, Settings(a, i).rendParams.Get(), Settings(a, i).rendParamCount, "renderable parameters")) {
            return false;
        }
    }
    EntityHandleBase* ph = ActivateDependency(parent, protoID, kImmediateModelTid, "immediate model");
    if (!ph) return false;
    auto* proto = static_cast<ImmediatePrototypeEntity*>(ph->entity);
    if (proto->geomCount < count) {
        RefuseCreate(parent, "its immediate model 0x%016llX has %d geometries, fewer than its %d renderables", static_cast<unsigned long long>(protoID),
                     proto->geomCount, count);
        ReleaseDependency(ph);
        return false;
    }
    // From here the caller owns the prototype reference and must release it if the article is not
    // made.
    info.protoEnt = proto;
    for (int i = 0; i < count; ++i) {
        const int textures = ShaderEntity::ParamCargo::CountTextures(Settings(a, i).rendParams.Get(), Settings(a, i).rendParamCount);
        info.allParamCargoBufferSize += textures * static_cast<int>(sizeof(TextureResourceEntity*));
        // Each block starts on a 16-byte boundary and is rounded up to one: blocks of 20 and 36
        // bytes give 32, then 32 + 48 = 80.
        info.allParamDataBufferSize =
            AlignUp(info.allParamDataBufferSize, 16) + AlignUp(RenderableEffect(*proto, i).GetParamDataSize(Graphics::Effect::PARAM_Renderable), 16);
    }
    const int perRenderable = static_cast<int>(sizeof(ShaderEntity::ParamCargo) + sizeof(unsigned char*) + sizeof(int));
    info.memAlign = 16;
    // The last 16 bytes are slack for padding between the arrays: with 8-byte pointers, an odd
    // count of 4-byte ints leaves the texture list 4 bytes short of its alignment.
    info.memSize = info.allParamDataBufferSize + AlignUp(count * perRenderable + info.allParamCargoBufferSize, 16) + 16;
    return true;
}

bool ImmediateInstanceArticle::Create(void* mem, const CreateInfo& info, const ImmediateInstanceAsset& a) {
    protoEnt = info.protoEnt;
    // Counts only the cargos activated so far, so Release can run at any point of the loop.
    rendCount = 0;
    memSize = info.memSize;
    if (!protoEnt) return true;
    const int count = a.rendCount;
    Memory::StackAllocator alloc(mem, static_cast<size_t>(info.memSize));
    paramCargos = static_cast<ShaderEntity::ParamCargo*>(alloc.Alloc(sizeof(ShaderEntity::ParamCargo) * count, alignof(ShaderEntity::ParamCargo)));
    paramDatas = static_cast<unsigned char**>(alloc.Alloc(sizeof(unsigned char*) * count, alignof(unsigned char*)));
    paramSizes = static_cast<int*>(alloc.Alloc(sizeof(int) * count, alignof(int)));
    auto* textures = static_cast<TextureResourceEntity**>(alloc.Alloc(static_cast<size_t>(info.allParamCargoBufferSize), alignof(TextureResourceEntity*)));
    for (int i = 0; i < count; ++i) {
        const RenderableSettings& s = Settings(a, i);
        const Graphics::Effect& fx = RenderableEffect(*protoEnt, i);
        ShaderEntity::ParamCargo& cargo = *new (&paramCargos[i]) ShaderEntity::ParamCargo;
        // All cargos share one texture array, each starting where the previous ends: with 2, 0 and
        // 3 textures they start at entries 0, 2 and 2.
        cargo.textureEnts = textures;
        textures += ShaderEntity::ParamCargo::CountTextures(s.rendParams.Get(), s.rendParamCount);
        const int bytes = fx.GetParamDataSize(Graphics::Effect::PARAM_Renderable);
        auto* data = static_cast<unsigned char*>(alloc.Alloc(static_cast<size_t>(bytes), 16));
        // The failing cargo is not yet in rendCount, so Release gives back the earlier ones and
        // the prototype but passes over this one.
        if (!cargo.Activate(protoEnt->handle, s.rendParams.Get(), s.rendParamCount)) {
            Release();
            return false;
        }
        ++rendCount;
        // ApplyToRenderable copies the whole block, so bytes that no parameter fills must hold a
        // known value.
        std::memset(data, 0, static_cast<size_t>(bytes));
        cargo.LoadParams(data, s.rendParams.Get(), s.rendParamCount, fx.params[Graphics::Effect::PARAM_Renderable]);
        paramDatas[i] = data;
        paramSizes[i] = bytes;
    }
    return true;
}

void ImmediateInstanceArticle::Release() {
    for (int i = 0; i < rendCount; ++i) paramCargos[i].Release();
    rendCount = 0;
    if (protoEnt) ReleaseDependency(protoEnt->handle);
    protoEnt = nullptr;
}

void ImmediateInstanceArticle::ApplyToRenderable(Graphics::Renderable* renderable, int i) const {
    // Without a prototype rendCount is 0, so every index is turned away here before the unset
    // arrays are touched.
    if (i < 0 || i >= rendCount || !renderable->paramData) return;
    std::memcpy(renderable->paramData, paramDatas[i], static_cast<size_t>(paramSizes[i]));
}

ImmediateInstanceArticle* ImmediateInstanceArticle::BufferCreate(EntityHandleBase* parent, const ImmediateInstanceAsset& a) {
    CreateInfo info;
    if (!GetCreateInfo(info, a, parent)) return nullptr;
    // Rounds the article's size up to the alignment, a power of two: 40 bytes at 16 gives (40 +
    // 15) & ~15 = 48. With the default alignment of 1 it stays 40.
    const size_t at = (sizeof(ImmediateInstanceArticle) + info.memAlign - 1) & ~static_cast<size_t>(info.memAlign - 1);
    const size_t size = at + static_cast<size_t>(info.memSize);
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_Immediate, false);
    if (!block) {
        OSReport("immediate instance: no memory for %zu bytes\n", size);
        if (info.protoEnt) ReleaseDependency(info.protoEnt->handle);
        return nullptr;
    }
    auto* article = new (block) ImmediateInstanceArticle;
    // A failed Create has already released its references, so only the destructor and the block
    // remain.
    if (!article->Create(static_cast<unsigned char*>(block) + at, info, a)) {
        article->~ImmediateInstanceArticle();
        Memory::FreeGlobalHeap(block, Memory::GlobalHeapMain);
        return nullptr;
    }
    return article;
}

void ImmediateInstanceArticle::BufferDestroy(ImmediateInstanceArticle* article) {
    if (!article) return;
    article->Release();
    article->~ImmediateInstanceArticle();
    Memory::FreeGlobalHeap(article, Memory::GlobalHeapMain);
}

} // namespace World
