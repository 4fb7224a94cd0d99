#pragma once
// The scene's occlusion geometry: every quad of every sound mask, handed to the audio kit at the
// scene set-up and released at the scene exit.

namespace FMOD {
class Geometry;
}

/// Builds and activates the geometry from the scene's masks; a scene without masks has none.
void zSoundMaskGeometry_SceneSetup();
/// Releases the geometry.
void zSoundMaskGeometry_SceneExit();
/// The current scene's geometry, or null.
FMOD::Geometry* zSoundMaskGeometry_Get();
