#pragma once
// A laser tube whose rings sit on supplied positions: it pulses (never flickers) and each ring has
// its own alpha factor.

#include "Engine/Game/MappedElectricity.h"

class MappedLaser : public MappedElectricity {
public:
    void FrameFor(xMat3x3* frame, const xVec3*, xVec3* dir) override { xMat3x3LookVec(frame, dir); }
    void AnimateScale(float) override { Pulse(); }
    bool AnimateShape(const xVec3*, int, float) override { return true; }

protected:
    void Sideways(int, float x, float y, float& sx, float& sy) const override {
        sx = x * scale;
        sy = y * scale;
    }
    float Alpha(int r, float blended, float) const override { return blended * rowsAlphaScale[r]; }
};
