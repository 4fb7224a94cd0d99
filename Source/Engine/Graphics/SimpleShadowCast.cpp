// The blob shadow's line cast: straight down from just above the caster's bound centre through the
// collision trees of the static receivers under it; the highest upward triangle found below the
// start is the ground the blob lies on.
#include "Source/Engine/Graphics/ShadowSimpleCache.h"

#include "Source/Engine/Graphics/BlobMath.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/ShadowTriangle.h"
#include "Source/Engine/Math/CollKDTreeCollide.h"
#include "Source/Engine/Math/TriBoxOverlap.h"

#include <cassert>
#include <cmath>

namespace Graphics {

namespace {

// The cast starts this far above the caster's bound centre.
constexpr float kCastLift = 0.1f;
// projectShadowFlags bits of a renderable that receives shadows.
constexpr uint32_t kReceives = 0x30;

// Whether the vertical segment at (x, z) from lowY to highY touches the cube around the sphere.
bool SegmentTouchesSphereCube(float x, float z, float lowY, float highY, const Math::Vector4& s) {
    const float r = s.data.w;
    return std::fabs(x - s.data.x) <= r && std::fabs(z - s.data.z) <= r && lowY <= s.data.y + r && highY >= s.data.y - r;
}

// The receiver's collision tree when it is static geometry with triangles; else null.
const Math::CollKDTree* GroundTree(const Renderable3D& r) {
    if (!r.geom || r.geom->type != T_StaticGeometry) return nullptr;
    const StaticBuilder* builder = static_cast<const StaticGeometry*>(r.geom)->staticBuilder;
    return builder && builder->colltree.triangleCount.Get() != 0 ? &builder->colltree : nullptr;
}

} // namespace

bool ShadowSimpleCache::LeafLine(const Math::CollKDTree::Triangle* first, Renderable3D* rend) {
    const float x = rayStart.data.x, z = rayStart.data.z;
    for (const Math::CollKDTree::Triangle* t = first;; ++t) {
        ShadowTriangle world;
        if (world.Prepare(*t, &rend->xform->worldMat) && world.n.y >= ShadowTriangle::kLeastUpward &&
            Math::TriBoxOverlap(boundCenter, boundHalf, world.Corner(0), world.Corner(1), world.Corner(2))) {
            const float height = world.HeightAt(x, z);
            if (world.Contains(x, z, false) && height < boundUpperY && height > shadowHeight) {
                shadowHeight = height;
                if (castOnPtr->rend != rend) castOnPtr->SetLink(rend);
                // Kept in the receiver's own space, so that the blob follows it when it moves.
                ShadowTriangle stored;
                stored.Prepare(*t, nullptr);
                for (int i = 0; i < 3; ++i) poly.vert[i] = stored.Corner(i);
                poly.norm = Math::Vector(stored.n.x, stored.n.y, stored.n.z);
            }
        }
        if (!ShadowTriangle::RunContinues(*t)) return true;
    }
}

void SimpleShadow::SceneCollide(Renderable3D* caster, Scene* scene, unsigned mask) {
    ShadowSimpleCache* c = BlobMath::CacheOf(caster);
    assert(c && c->castOnPtr);
    c->castOnPtr->Clear();
    c->castOnEnt = 0;
    c->collPriority = 0;
    c->shadowHeight = ShadowSimpleCache::kNothingFound;

    const float depth = caster->shadowCastDepth;
    c->boundCenter = BlobMath::Centre(caster->worldBound);
    const float x = c->boundCenter.GetScalarX(), z = c->boundCenter.GetScalarZ();
    const Math::Vector start(x, c->boundCenter.GetScalarY() + kCastLift, z);
    const Math::Vector end(x, c->boundCenter.GetScalarY() - depth, z);
    c->boundHalf = Math::Vector(0.0f, 0.5f * depth, 0.0f);
    c->rayStart = Math::Vector4(x, start.GetScalarY(), z, 0.0f);
    c->boundUpperY = start.GetScalarY();
    if (!scene) return; // a view without a scene has no ground

    for (int i = 0; i < scene->renderables.size; ++i) {
        const RenderableSceneRef& ref = scene->renderables[i];
        const uint32_t f = ref.flags;
        if (!(f & RenderableSceneRef::kInitialised) || !(f & mask) || !(f & RenderableSceneRef::kDepthSorts)) continue;
        if (!SegmentTouchesSphereCube(x, z, end.GetScalarY(), start.GetScalarY(), ref.boundSphere)) continue;
        if (ref.rend->type != T_Renderable3D) continue;
        auto* r = static_cast<Renderable3D*>(ref.rend);
        // No instance lies on itself.
        if (!(r->projectShadowFlags & kReceives) || !(r->viewAttrib.spaceFilter & 1) || (f & RenderableSceneRef::kAlphaFaded) ||
            r->simpleShadowCachePtr == c) {
            continue;
        }
        const Math::CollKDTree* tree = GroundTree(*r);
        if (!tree) continue;
        const bool identity = (f & RenderableSceneRef::kIdentity) != 0;
        if (identity) {
            Math::CollKDTree_CollideLine(*tree, start, end, Math::LineGradient(start, end), *c, r);
        } else {
            Math::Matrix43 toObject;
            Math::Invert(toObject, r->xform->worldMat, Math::HINT_ORTHOGONAL);
            const Math::Vector a = BlobMath::Place(toObject, start), b = BlobMath::Place(toObject, end);
            Math::CollKDTree_CollideLine(*tree, a, b, Math::LineGradient(a, b), *c, r);
        }
        if (c->castOnPtr->rend == r) c->castOnEnt = identity ? 0 : 1;
    }
}

} // namespace Graphics
