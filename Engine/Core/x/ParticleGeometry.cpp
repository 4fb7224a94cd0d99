/*
 * Builds a list of particle quads in graphics memory and hands it to a scene. The constructor
 * reserves the space and opens the pipe, AddVertex streams vertices through it, and
 * CommitParticleGeometry writes the indices, closes the pipe, trims the reservation and submits
 * the result. The render lock is held from a successful construction until the commit or
 * destruction, so the time between them should be short.
 */
#include "Engine/Core/x/ParticleGeometry.h"

#include "Engine/Core/x/ParticleSorter.h"
#include "Platform/Console/GX/GXGeometry.h"
#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/Sampler.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/World/ImmediateGeometryEntity.h"
#include "Source/Engine/World/ImmediatePrototypeEntity.h"

#include <cstring>

namespace {

constexpr int kPgQuadVertices = 4;
// Quads of one list: its vertex references must fit the display list's 16-bit count.
constexpr int kPgMaxQuads = 0xFFFF / kPgQuadVertices;

// The list is indexed (so that a sorter can order it) when the geometry's shader indexes its
// vertices; otherwise its vertices go straight into the display list in written order.
int PgIndexRefsFor(World::ImmediatePrototypeEntity* proto, int count) { return ImmediateGeometryIndexed(proto) ? kPgQuadVertices * count : 0; }

// The limit is 65535 / 4 = 16383 quads, or 65532 vertices. A request for 20000 becomes 16383 and a
// negative one 0.
int PgClampedQuads(int count) { return count < 0 ? 0 : (count > kPgMaxQuads ? kPgMaxQuads : count); }

} // namespace

// Looks only at the first shader of the effect. A missing link anywhere in the chain counts as not
// indexed.
bool ImmediateGeometryIndexed(World::ImmediatePrototypeEntity* proto) {
    const World::ImmediateGeometryEntity* ent = proto ? proto->GetImmediateGeometry(0) : nullptr;
    const Graphics::Material* material = ent ? ent->GetMaterial() : nullptr;
    const Graphics::Effect* fx = material ? material->effect : nullptr;
    return fx && fx->shaders && fx->shaders[0].indexedAttribCount > 0;
}

ParticleGeometry::ParticleGeometry(int count, World::ImmediatePrototypeEntity* proto)
    : immCtxt(proto, 0, kPgQuadVertices * PgClampedQuads(count), PgClampedQuads(count), PgIndexRefsFor(proto, PgClampedQuads(count)), false,
              nullptr, nullptr, nullptr, Graphics::PRIM_Quads),
      total(PgClampedQuads(count)) {
    // An empty list is marked as failed so that the pipe is never opened for it and AddVertex
    // drops everything.
    if (total <= 0 && Valid()) immCtxt.state = World::ImmediateContextBase::STATE_ERROR;
    if (Valid()) direct.Open(immCtxt.verts);
}

void ParticleGeometry::AddVertex(float x, float y, float z, uint32_t color, float tu, float tv) {
    if (!direct.IsOpen() || voffset >= kPgQuadVertices * total) return;
    GXPosition3f32(x, y, z);
    GXColor1u32(color);
    GXTexCoord2f32(tu, tv);
    ++voffset;
    // Integer division counts finished quads only: after 6 vertices count is 1, and the two loose
    // vertices are left out at the commit.
    count = voffset / kPgQuadVertices;
}

void CommitParticleGeometry(ParticleGeometry& geom, Graphics::Scene* scene, unsigned short visibleMask, Graphics::Texture* inOverrideTexture) {
    World::ImmediateContext<ParticleGeometry::VertexType>& ctx = geom.immCtxt;
    // The count is a public field that callers can change, so it is limited again before it sizes
    // the index loop.
    const int quads = geom.count < 0 ? 0 : (geom.count > geom.total ? geom.total : geom.count);
    if (ctx.indices) {
        uint16_t* out = ctx.indices;
        // With fewer groups than quads the order would be incomplete, so the list then falls back
        // to written order.
        const bool sorted = geom.sorter && geom.sorter->indexGroups && geom.sorter->num >= quads;
        if (sorted) geom.sorter->Sort(quads);
        const int lastFirst = kPgQuadVertices * (quads - 1);
        for (int q = 0; q < quads; ++q) {
            int first = sorted ? geom.sorter->indexGroups[q].index : kPgQuadVertices * q;
            // With 3 quads the last valid first vertex is 8, so a group holding 12 is replaced by
            // the quad at its own position in the list.
            if (first > lastFirst) first = kPgQuadVertices * q; // a group naming no written quad
            for (int k = 0; k < kPgQuadVertices; ++k) *out++ = static_cast<uint16_t>(first + k);
        }
        geom.ioffset = kPgQuadVertices * quads;
    }
    // Stands before the early return so that an empty list gives up the lock here too, and before
    // Commit so that the pipe is back to normal by then.
    geom.direct.Close();
    if (quads <= 0 || !geom.Valid()) return;
    // Cuts the space reserved for total quads down to those written, so unwritten memory is not
    // drawn.
    ctx.geom->Shrink(kPgQuadVertices * quads, quads, ctx.indices ? kPgQuadVertices * quads : 0);
    Graphics::Renderable3D* rend = ctx.Commit();
    if (!rend) return;
    rend->SetViewportVisibleMask(visibleMask);
    if (inOverrideTexture) Graphics::BindDiffuseMapTexture(*rend, inOverrideTexture);
    if (scene) ctx.AddToScene(scene, rend);
}
