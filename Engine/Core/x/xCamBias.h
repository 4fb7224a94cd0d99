#pragma once
// The weight of a camera blend: 0 shows the camera blended from, 1 the camera blended to.

class xCamBias {
public:
    virtual ~xCamBias() = default;
    /// The weight goes back to its start for a blend on that viewport.
    virtual void Start(int viewportIndex) = 0;
    virtual void Update(float dt) = 0;
    virtual float GetBias() = 0;
    /// The blend turns around: the weight retraces its way back from where it stands.
    virtual void Reverse() = 0;
    /// Whether the weight is still on its way.
    virtual bool IsActive() = 0;
    /// Whether the weight reached its end (rather than being cut away).
    virtual bool DidComplete() = 0;

    /// Set false when a blend is made; the blend itself does not read it.
    bool mIsBiDirectional = false;
};
