#pragma once
// A smoother of a camera target point: the output follows the input while the number of targets it
// is made from stays the same, and blends over a time from the last output when that number changes.

#include "Engine/Core/x/xVec3.h"

class zTargetBlender {
public:
    /// The output restarts from the last input; `full` also restores the blend time and eagerness.
    void Reset(bool full);
    /// Advances by dt; returns the output.
    const xVec3* Update(float dt);

    float mBlendTime = 1.0f; ///< seconds; no blending while 0 or less
    bool mLazy = false;      ///< advances only while the input moves
    xVec3 mPositionIn{};
    int mNumTargetsIn = 0;
    bool mBlending = false;
    bool mFirstTime = true;
    xVec3 mLastPos{};
    xVec3 mStartPos{};
    xVec3 mResult{};
    int mNumTargets = 0;
    float mTime = 0.0f;
};
