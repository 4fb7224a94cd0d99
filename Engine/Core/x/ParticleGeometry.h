#pragma once
// One quad list of particles being built for one viewport: an immediate-mode geometry of the
// prototype's first immediate geometry, sized for `total` particles of four vertices, whose vertex
// memory the graphics pipe writes into directly until the list is committed to a scene.

#include "Engine/Core/x/ParticleDirectWrite.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Source/Engine/World/ImmediateContext.h"

#include <cstdint>

class ParticleSorter;
namespace Graphics {
class Renderable3D;
class Scene;
class Texture;
} // namespace Graphics
namespace World {
class ImmediatePrototypeEntity;
}

class ParticleGeometry {
public:
    /// The vertex format: position, packed colour (red highest, alpha lowest), texture coordinates.
    using VertexType = Zozu::ImmediateVertex;

    /// Sizes the list for `count` particles on `proto`'s first geometry (which must hold immediate
    /// vertices) from the update-frame memory and opens it for direct writing; otherwise invalid.
    ParticleGeometry(int count, World::ImmediatePrototypeEntity* proto);
    ParticleGeometry(const ParticleGeometry&) = delete;
    ParticleGeometry& operator=(const ParticleGeometry&) = delete;

    bool Valid() const { return immCtxt.state != World::ImmediateContextBase::STATE_ERROR; }
    /// Writes the next vertex through the pipe; `count` follows the whole quads written. Vertices
    /// beyond the 4 × `total` the list was sized for, or on an invalid list, are dropped.
    void AddVertex(float x, float y, float z, uint32_t color, float tu, float tv);

    World::ImmediateContext<VertexType> immCtxt;
    int ioffset = 0;
    int voffset = 0;
    ParticleSorter* sorter = nullptr; ///< set for sorted systems; its groups may be null
    int count = 0;                    ///< particles written
    int total = 0;                    ///< particles the list was sized for
    ParticleDirectWrite direct;
};

/// Closes direct writing and, with particles written, finishes the list (in the sorter's order when
/// one is attached), gives its renderable `visibleMask`, binds `inOverrideTexture` to the effect's
/// "diffuseMap" when both exist, and adds it to `scene` for this frame.
void CommitParticleGeometry(ParticleGeometry& geom, Graphics::Scene* scene, unsigned short visibleMask, Graphics::Texture* inOverrideTexture);

/// Whether the shader of the prototype's first geometry indexes its vertices; without indices the
/// vertices of a list go straight into its display list in written order.
bool ImmediateGeometryIndexed(World::ImmediatePrototypeEntity* proto);
