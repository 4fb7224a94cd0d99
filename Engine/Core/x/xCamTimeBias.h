#pragma once
// A blend weight over a fixed time that eases in and out: 2t^2 up to half way, then 1 - 2(1 - t)^2.

#include "Engine/Core/x/xCamBias.h"

class xCamTimeBias : public xCamBias {
public:
    void Start(int viewportIndex) override;
    void Update(float dt) override;
    float GetBias() override { return bias; }
    /// Mirrors the elapsed time, so the weight retraces the same curve from its current point.
    void Reverse() override;
    bool IsActive() override { return time < blendTime; }
    bool DidComplete() override { return time >= blendTime; }

    float bias = 0.0f;
    float time = 0.0f;      ///< seconds since the start
    float blendTime = 0.0f; ///< seconds the blend takes

private:
    void Ease();
};
