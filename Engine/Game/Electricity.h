#pragma once
// A lightning bolt: the tube's rings displaced sideways at random every `step` frames, fading during
// each step, optionally wandering over the surface of a reference tube and resting (idle) between
// flashes.

#include "Engine/Game/ElectricCylinder.h"

class Electricity : public ElectricCylinder {
public:
    ~Electricity() override;
    bool Create(int rows, int cols, float radius, float width, float dradius, bool withIndices) override;
    void AnimateScale(float) override {}
    /// The jitter: a new bolt shape every `step` frames, or the start of an idle period.
    bool AnimateShape(const xVec3* refVerts, int refCols, float flicker) override;
    /// Ring offsets taken from a column of the reference tube that wanders from ring to ring.
    void RandomizeOffsets(const xVec3* refVerts, int refCols);

    xVec3* rowsOffset = nullptr; ///< per ring, sideways in the arc's frame (z 0)

protected:
    void Sideways(int r, float x, float y, float& sx, float& sy) const override;
    float Alpha(int r, float blended, float flicker) const override;
    /// The rings between the locked ones: [first, last).
    void FreeRings(int& first, int& last) const;
    /// Draws the next idle time; false when this frame is the last of a shape and one is drawn.
    bool MaybeGoIdle();
};
