#pragma once
// The particle kind's scene hooks: the instance table comes up with the scene, every registered
// instance is updated once a frame, and the table goes with the scene.

namespace FX {
namespace Particles {

/// Builds the scene's instance table (n particle systems + 1024 entries) and sets every particle
/// system of the scene up with the particle batch.
void SceneEnter();
/// Renews one turbulence vector and updates every instance of the table in index order.
void Update(float dt);
/// Every system gives up its turbulence, re-emit instance and emission volume; the table is gone.
void SceneExit();
/// The particle batch dropped every live particle: no instance has any left.
void BatchDropped();

} // namespace Particles
} // namespace FX
