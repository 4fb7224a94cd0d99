#pragma once
// The camera a biplane player's viewport shows while the plane glides. It is handed to the viewport
// when the player takes the viewport over, starting from the player's place; until the biplane's own
// flight moves it, it holds that view.

#include "Engine/Core/x/xCam.h"

class zCamBiplaneGlide : public xCam {
public:
    /// The view starts at `matrix` (the player's frame).
    void SetStartingTransform(const xMat4x3& matrix);
    void update(zScene* scene, float dt) override;
    /// The glide follows no targets: the outputs are left as they are.
    void GetTargets(xVec3*, xVec3*) const override {}

private:
    xMat4x3 start_{};
};
