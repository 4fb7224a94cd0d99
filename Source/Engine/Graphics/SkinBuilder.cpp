/*
 * Turns a skinned mesh asset into per-model geometries and skins their vertices on the processor
 * each frame. Create vets the asset once and keeps the verdict in skinInputSound; Build and
 * HackCompleteBuild test it before using the data, so the frame path walks the morph runs without
 * checking them again. Build leaves its result in the geometry's posMem and posBuffer, and
 * HackCompleteBuild then moves it into the vertex-buffer slot, so the two must run in that order.
 * The builder and its input are shared by the geometries it creates, while each frame's result
 * belongs to one geometry.
 */
#include "Source/Engine/Graphics/SkinBuilder.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/SkinGeometry.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/RenderRecords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace Graphics {

namespace {

using Shared::LoadBE;
using MorphData = World::SkinGeometryAsset::MorphData;

constexpr int kMorphRunBytes = 8;
// Targets whose weight has a magnitude at or below this are skipped; negative weights beyond it
// still apply.
constexpr float kMorphWeightFloor = 0.0001f;

// One run of a morph target: the first vertex pair's byte offset in the input, its pair count and
// its record format.
struct MorphRunView {
    uint32_t offset;
    int count;
    int format;
};

MorphRunView MorphRunAt(const MorphData& m, int r) {
    // Runs are packed big-endian records: run 2 begins at byte 16, with its offset at 16, its pair
    // count at 20 and its format at 22.
    const unsigned char* run = m.runList.Get() + kMorphRunBytes * r;
    return {LoadBE<uint32_t>(run), LoadBE<uint16_t>(run + 4), LoadBE<uint16_t>(run + 6)};
}

int MorphRunCount(const MorphData& m) { return static_cast<int>(LoadBE<uint32_t>(m.header)); }

const MorphData& MorphTarget(const void* list, int t) { return static_cast<const MorphData*>(list)[t]; }

// Adding 3 and clearing the low two bits turns 5 vertices into 8 and leaves 8 at 8.
int RoundUp4Vertices(int n) { return (n + 3) & ~3; }

} // namespace

// The checks run in order and stop at the first fault, so a later one may rely on what the earlier
// ones proved. A fault does not prevent CreateGeometry from working; it only clears
// skinInputSound. The pointers inside `s` are kept as they are, so the asset data must outlive the
// builder.
void SkinBuilder::Create(const Common& c, int vertices, const Skin& s) {
    common = c;
    vertexCount = vertices;
    skin = s;
    const char* fault = nullptr;
    if (skin.dynConfig < -1 || skin.dynConfig > 3) fault = "its configuration is not -1..3";
    else if (skin.dynConfig >= 0) {
        // The unsigned size is capped at INT32_MAX so that the cast to int cannot make it
        // negative.
        fault = CheckSkinInput(skin.dynConfig, skin.positionInput, static_cast<int>(std::min<uint32_t>(skin.positionInputSize, INT32_MAX)), Sections(),
                               skin.sectionCount, skin.jointCount, vertexCount);
        // HackCompleteBuild indexes vertexBuffers with this entry and makes no range test of its
        // own.
        if (!fault && (!skin.bufferMap || skin.bufferMap[0] >= skin.usedBufferCount)) fault = "its skinned stream has no vertex-buffer slot";
    }
    if (!fault && skin.dynConfig == 1 && skin.morphCount > 0 && !skin.morphList) fault = "its morph targets are missing";
    for (int t = 0; !fault && skin.dynConfig == 1 && t < skin.morphCount; ++t) {
        const MorphData& m = MorphTarget(skin.morphList, t);
        if (MorphRunCount(m) > 0 && (m.runList.IsNull() || m.data.IsNull())) fault = "a morph target's runs or deltas are missing";
        for (int r = 0; !fault && r < MorphRunCount(m); ++r) {
            const MorphRunView run = MorphRunAt(m, r);
            // The sum is taken in 64 bits because a 32-bit one could wrap round and pass. A run
            // may end exactly at the input's size.
            if (int64_t{run.offset} + int64_t{run.count} * MorphRunStride(run.format) > skin.positionInputSize)
                fault = "a morph run reaches past the skinning input";
        }
    }
    if (!fault && skin.animBoundDataCount > 0 && (!skin.animBoundSphereData || !skin.animBoundBoneIndexData)) fault = "its bound spheres are missing";
    for (int i = 0; !fault && i < skin.animBoundDataCount; ++i) {
        // The index later selects a matrix from the geometry's joint matrices when the bounds are
        // placed.
        if (static_cast<const unsigned char*>(skin.animBoundBoneIndexData)[i] >= skin.jointCount) fault = "a bound sphere names a joint past the mesh's";
    }
    skinInputSound = fault == nullptr;
    if (fault) OSReport("skinned mesh: %s; it is not skinned\n", fault);
}

void SkinBuilder::SetStaticBuffers(const void* const* indexLists, const uint32_t* sizes, int count, const void* const* staticVertexLists,
                                   const uint32_t* staticByteSizes, int staticListCount) {
    // Only the pointers are stored, and RenderAttach reads through them later, so the arrays must
    // stay alive as long as geometries attach.
    indexData = indexLists;
    indexSizes = sizes;
    indexListCount = count;
    staticData = staticVertexLists;
    staticSizes = staticByteSizes;
    staticCount = staticListCount;
}

int SkinBuilder::GetCreateGeometrySize(int& align) const {
    align = alignof(SkinGeometry);
    const int buffers = std::max(skin.usedBufferCount, 0);
    // The geometry's size is rounded up to the buffers' alignment before the buffers are added,
    // matching the two allocations in CreateGeometry. Change both together.
    return static_cast<int>((sizeof(SkinGeometry) + alignof(VertexBuffer) - 1) / alignof(VertexBuffer) * alignof(VertexBuffer) +
                            sizeof(VertexBuffer) * static_cast<size_t>(buffers));
}

Geometry* SkinBuilder::CreateGeometry(Memory::StackAllocator& a) {
    const int buffers = std::max(skin.usedBufferCount, 0);
    void* at = a.Alloc(sizeof(SkinGeometry), alignof(SkinGeometry));
    void* list = at ? a.Alloc(sizeof(VertexBuffer) * static_cast<size_t>(buffers), alignof(VertexBuffer)) : nullptr;
    // A null list is a failure only when buffers were asked for; a mesh with none is still
    // created.
    if (!at || (buffers && !list)) return nullptr;
    auto* g = new (at) SkinGeometry;
    InitGeometry(*g);
    g->builder = this;
    g->vertexBuffers = static_cast<VertexBuffer*>(list);
    for (int i = 0; i < buffers; ++i) new (&g->vertexBuffers[i]) VertexBuffer;
    g->vertexBufferCount = buffers;
    g->flags = common.flags & 0xFF;
    g->jointCount = skin.jointCount;
    g->wiiPaletteCount = static_cast<uint16_t>(skin.wiiPaletteCount);
    g->wiiPaletteList = skin.wiiPaletteList;
    return g;
}

// Needs a configuration of 0 or more, as it indexes the size table; Build and HackCompleteBuild
// return before calling it at -1.
int SkinBuilder::OutputBytes() const { return RoundUp4Vertices(vertexCount) * s_dynConfigSizeTable[skin.dynConfig]; }

void SkinBuilder::Build(Geometry* geom, void*) {
    auto& g = static_cast<SkinGeometry&>(*geom);
    if (skin.dynConfig < 0) return;
    // Cleared before anything can fail, so that every later early return leaves null and
    // HackCompleteBuild empties the slot instead of showing old output.
    g.posMem = nullptr;
    if (!skinInputSound) return;
    unsigned char* out = g_renderBuildBuffer.AllocVertices(OutputBytes());
    if (!out) {
        OSReport("skinned mesh: no build memory for %d bytes; it is not drawn this frame\n", OutputBytes());
        return;
    }
    g.posBuffer = {out, static_cast<uint32_t>(out - g_renderBuildBuffer.current.vertexMem)};
    g.posMem = out;

    Memory::ThreadStackMarkSentry sentry;
    const void* input = skin.positionInput;
    const size_t copyBytes = Memory::ThreadStackRounded(skin.positionInputSize);
    const Memory::StaticStackAllocator* arena = Memory::GetThreadStackAllocator();
    // Without room for the copy the morphs are left out and the plain input is skinned, so the
    // mesh still draws.
    const bool room = arena && static_cast<size_t>(arena->BufferEnd() - arena->Mark()) >= copyBytes;
    if (g.morphWeights && skin.dynConfig == 1 && skin.morphCount > 0 && room) {
        auto* copy = static_cast<unsigned char*>(Memory::ThreadStackAlloc(skin.positionInputSize));
        // The targets accumulate into a copy because the input is shared by every geometry of this
        // builder and must be unmorphed again next time.
        std::memcpy(copy, skin.positionInput, skin.positionInputSize);
        for (int t = 0; t < skin.morphCount; ++t) {
            const float w = g.morphWeights[t];
            if (std::fabs(w) <= kMorphWeightFloor) continue;
            const MorphData& m = MorphTarget(skin.morphList, t);
            // Set once per target, not per run: the target's deltas are one stream that its runs
            // consume in order.
            const void* cursor = m.data.Get();
            for (int r = 0; r < MorphRunCount(m); ++r) {
                const MorphRunView run = MorphRunAt(m, r);
                ApplyMorphRun(copy + run.offset, run.format, cursor, run.count, w, 0.0f);
            }
        }
        input = copy;
    }
    const SkinSection* sections = Sections();
    const int count = skin.sectionCount;
    // Configurations 2 and 3 share the tangent transform in both branches.
    if (g.skinMat) {
        if (skin.dynConfig == 0) SkinPos::Transform(static_cast<SkinOutputPosition*>(g.posMem), input, g.skinMat, nullptr, sections, count);
        else if (skin.dynConfig == 1) SkinPosNorm::Transform(static_cast<SkinOutputPosNorm*>(g.posMem), input, g.skinMat, nullptr, sections, count);
        else SkinPosNormTan::Transform(static_cast<SkinOutputPosNormTan*>(g.posMem), input, g.skinMat, nullptr, sections, count);
    } else {
        if (skin.dynConfig == 0) SkinIdentityPos::Transform(static_cast<SkinOutputPosition*>(g.posMem), input, sections, count);
        else if (skin.dynConfig == 1) SkinIdentityPosNorm::Transform(static_cast<SkinOutputPosNorm*>(g.posMem), input, sections, count);
        else SkinIdentityPosNormTan::Transform(static_cast<SkinOutputPosNormTan*>(g.posMem), input, sections, count);
    }
}

void SkinBuilder::HackCompleteBuild(Geometry* geom) {
    auto& g = static_cast<SkinGeometry&>(*geom);
    if (skin.dynConfig < 0 || !skinInputSound) return;
    // Without this frame's output the slot is emptied rather than left on last frame's memory,
    // which the build memory may already hand out again.
    g.vertexBuffers[skin.bufferMap[0]] = g.posMem ? g.posBuffer : VertexBuffer{};
    // Flushing writes the processor's cached output back to main memory, where the graphics
    // hardware reads it.
    if (g.posMem && skin.dynConfig >= 2) DCFlushRange(g.posBuffer.handle, static_cast<uint32_t>(OutputBytes()));
}

} // namespace Graphics
