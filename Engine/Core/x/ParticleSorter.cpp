/*
 * Orders particles by a distance key. Create must run first, then the caller fills the groups,
 * then Sort arranges them; without group memory Sort does nothing.
 */
#include "Engine/Core/x/ParticleSorter.h"

#include "Engine/Game/zViewport.h"
#include "Source/Engine/Memory/FrameAllocator.h"

#include <algorithm>

void ParticleSorter::Create(int n, unsigned short viewport) {
    num = n;
    viewPlane = {0.0f, 0.0f, 0.0f, 0.0f};
    if (const Graphics::Viewport* vp = viewport < kViewportCount ? zViewportGet3DViewport(viewport) : nullptr) {
        const Math::Vector z = vp->cameraMat.GetForward();
        const Math::Vector p = vp->cameraMat.GetPos();
        // Dotting a point with xyz and subtracting w gives its depth from the camera: forward (0,
        // 0, 1) at z = 5 stores w = 5, so a point at z = 8 has depth 3.
        viewPlane = {z.GetScalarX(), z.GetScalarY(), z.GetScalarZ(),
                     z.GetScalarX() * p.GetScalarX() + z.GetScalarY() * p.GetScalarY() + z.GetScalarZ() * p.GetScalarZ()};
    }
    indexGroups = n > 0 ? static_cast<SortGroup*>(Memory::updateFrameAllocator.Alloc(sizeof(SortGroup) * static_cast<size_t>(n))) : nullptr;
}

void ParticleSorter::Sort(int count) {
    if (!indexGroups) return;
    count = std::min(count, num);
    if (count <= 1) return;
    // Groups with equal keys may end up in either order.
    std::sort(indexGroups, indexGroups + count, [](const SortGroup& a, const SortGroup& b) { return a.distI < b.distI; });
}
