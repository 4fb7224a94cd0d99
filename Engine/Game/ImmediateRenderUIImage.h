#pragma once
// The quad of an image widget, built anew every frame in per-frame memory: the unit square centred on
// the origin, coloured and mapped per corner, placed by the widget's transform. Image widgets, the
// nine parts of boxes, the texture tags of text and the loading screen draw through it.

#include "Engine/Core/x/xColor.h"
#include "Engine/Schema/ImmediateVertex.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/Math/Matrix.h"
#include "Source/Engine/World/ImmediateContext.h"

#include <cstdint>

namespace Graphics {
class Material;
class Scene;
struct PreallocImmediateGeomMem;
} // namespace Graphics

namespace World {
class ImmediateInstanceArticle;
class ImmediatePrototypeEntity;
} // namespace World

/// The declaration a UI quad's geometry must have.
constexpr uint32_t kUIQuadVertexDecl = Zozu::ImmediateVertex::kVertexDeclHash;

class ImmediateRenderUIImage {
public:
    /// Takes the frame's memory (from `memory` when given, else the update frame) for a quad of the
    /// prototype's first geometry drawn with `material` (null: the geometry's own); a prototype
    /// without that geometry, a geometry of another vertex declaration or memory that runs short
    /// leaves the quad in STATE_ERROR.
    ImmediateRenderUIImage(World::ImmediatePrototypeEntity* prototype, bool renderThread, const Graphics::Material* material,
                           Graphics::PreallocImmediateGeomMem* memory);

    /// Writes the quad (the record's corners, or white with the plain UVs without corners), commits
    /// it, applies the article's render settings when there is an article, shows it in the viewports
    /// of `mask` and places it by `transform` (identity when null). Null in STATE_ERROR.
    Graphics::Renderable3D* Build(const World::ImmediateInstanceArticle* article, const Zozu::UICorners* corners, const Math::Matrix43* transform,
                                  uint32_t mask);
    /// Adds the built quad to the scene for this frame; nothing in STATE_ERROR.
    void AddToScene(Graphics::Scene* scene, Graphics::Renderable3D* renderable);

    /// Before the context, which fills it in as it is made.
    Graphics::Renderable3DTransform* xform = nullptr;
    World::ImmediateContext<Zozu::ImmediateVertex> immContext;
};

/// Adds (du, dv) to the corner's UV and scales each colour channel by the colour's channel / 255,
/// truncating.
void AdjustCorner(Zozu::UIVertex& vertex, float du, float dv, const xColor& color);
/// The trace line of a quad built for a widget: its lower-left and upper-right corners on the screen.
void TraceUIQuad(uint64_t widget, const Math::Matrix43& transform);
