#pragma once
// A biplane camera that stays where it is and swings round to watch the plane go down. The game
// makes none: a crash keeps flying the glide camera. It lives beside the glide camera's code.

#include "Engine/Core/x/xCam.h"

class xEnt;

class zCamBiplaneCrash : public xCam {
public:
    /// The camera base's, described by a place and a quaternion, with the owner tag 'CRSH' and the biplane flag.
    void create() override;
    void start() override;
    /// Turns a fifth of the way per frame toward looking at the player, +y up, without moving.
    void update(zScene* scene, float dt) override;
    /// The crash follows no targets: the outputs are left as they are.
    void GetTargets(xVec3*, xVec3*) const override {}

    xEnt* player = nullptr; ///< the plane watched; null: the view holds still
};
