#pragma once
// The aerial battle's radar over each player's view: the reticle, a ring over each plane or marked
// object on screen (sized by distance, dimmed out of sight) and an arrow at the edge for each plane
// off screen, flashing when the game asks. The images are placed in the level; the radar only shows,
// hides, places, sizes, turns and tints them.

#include "Engine/Core/x/xColor.h"
#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class zUIImage;
struct BiplaneTargetTypePosition;

constexpr int kRadarViewports = 4;
/// Entries of each radar object list.
constexpr int kRadarObjects = 16;
/// Icons and player rings the update uses per viewport.
constexpr int kRadarPlayerRings = 3;
/// Target rings the update uses in the first viewport.
constexpr int kRadarTargetRings = 7;
/// A flashing arrow turns white after this many seconds.
constexpr float kRadarFlashSeconds = 2.0f;

/// What a viewport's radar shows.
enum BiplaneHudVisibility : int32_t { BPH_VISIBLE_OFF = 0, BPH_VISIBLE_TARGET = 1, BPH_VISIBLE_RADARTARGET = 2 };

/// The images of one image list, as found in the scene.
struct RadarImages {
    zUIImage** images = nullptr;
    uint32_t count = 0;
    /// Entry i, or null past the list's end.
    zUIImage* At(uint32_t i) const { return i < count ? images[i] : nullptr; }
};

/// One viewport's radar.
struct RadarData {
    BiplaneHudVisibility bphVisible = BPH_VISIBLE_OFF;
    int32_t arrowCount = 0;
    float* flashArrow = nullptr; ///< per arrow: seconds flashing, -1 when not
    RadarImages radarArrows, radarIcons, targetRings, redTargetRings, bluePlayerRings, yellowPlayerRings, grayPlayerRings,
        redPlayerRings, blueObjectRings, yellowObjectRings;
    zUIImage* target = nullptr;
    zUIImage* redTarget = nullptr;
};

namespace zHudVyrnNS {
extern const xVec2 radarCenter;
extern const xVec2 radarOffset2;
extern const xVec2 radarOffset4;
extern const xVec2 radarOffset4Wide;

/// A plane ring's side at squared distance `z` (at least 400): 160 at 400 down to 80 from 40,000.
float RadarPlayerRingSize(float z);
/// An object ring's side at squared distance `z`: 132 at 400 down to 44 from 40,000.
float RadarObjectRingSize(float z);
/// Shows a plane's ring where the plane is on screen, sized by its distance times `scale` and dimmed
/// out of sight; a plane nearer than squared distance 400 gets none. `xScale` widens the x position.
void RadarShowPlaneRing(zUIImage* ring, const BiplaneTargetTypePosition& e, float scale, float xScale, bool wide);
/// An edge arrow's turn for a direction of length 1.
float RadarArrowRotation(float x, float y);
/// An edge arrow's side for distance `d`, before the scale.
float RadarArrowSize(float d);
/// One frame of an arrow's flash: white once the timer passes 2 s (and the timer stops), a red and
/// white pulse while it runs (and it advances by dt); the alpha is kept.
xColor RadarFlashStep(float& timer, xColor color, float dt);
} // namespace zHudVyrnNS

