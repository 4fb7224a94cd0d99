#pragma once
// A blend camera: it shows a mix of the camera it leaves and the camera it goes to, by a weight
// that moves from 0 to 1, and names the camera it ended on once the weight is done. Each camera
// group keeps four of them, reused from switch to switch.

#include "Engine/Core/x/xCam.h"
#include "Engine/Core/x/xCamTimeBias.h"

class xCamTransition;

/// The owner id of every blend camera: four letters.
constexpr uint64_t kCamBlendOwner = 0x5843424C;

class xCamBlend : public xCam {
public:
    const xCam* get_final_dest() const override { return dst->get_final_dest(); }
    /// A fresh camera marked transient: the group replaces it by what it names.
    void create() override;
    void destroy() override {}
    /// Starts the two cameras that do not run yet and the weight; takes the coordinate and
    /// orientation kinds both cameras share.
    void start() override;
    /// Lets go of the two cameras (keeping the one the weight ended on) and tells the transition
    /// that asked for the blend how it ended.
    void stop() override;
    /// Advances the weight, runs both cameras and mixes their views.
    void update(zScene* scene, float dt) override;
    void pre_update(zScene* scene) override;
    void post_update(zScene* scene) override;
    /// Itself while the weight moves; then the source below half way, else the destination.
    xCam* get_next() override;
    xCam* find_camera(uint64_t id) override;
    const xCam* get_zCam2Player() const override { return src->get_zCam2Player(); }
    void GetTargets(xVec3* a, xVec3* b) const override { dst->GetTargets(a, b); }

    /// Mixes the two cameras' positions (and collision positions) into `spatial` by weight s.
    void blend_coord(float s);
    /// Mixes the two cameras' orientations into `spatial` by weight s.
    void blend_orient(float s);
    /// The seconds of the blend's own weight, 0 while it runs on a weight it was lent.
    float BlendTime() const { return bias == &timeBias ? timeBias.blendTime : 0.0f; }

    xCam* src = nullptr;
    xCam* dst = nullptr;
    xCamBias* bias = nullptr;
    xCamTimeBias timeBias;
    xCamTransition* transition = nullptr;
};
