#pragma once
// The tail camera: a chase camera behind and above a driven entity that widens and pulls back with
// speed, blurs at speed, moves in when geometry stands between it and the entity, fades the entity
// when it comes close, and may lock its view on a target position. No scene object makes one.

#include "Engine/Core/x/xCam.h"
#include "Platform/Physics/PhysicsQuery.h"

class xEnt;

/// The nearest contact of a swept shape.
class zNearHitSphereCollector : public PhysicsKit::CdPointCollector {
public:
    void addCdPoint(const PhysicsKit::CdPoint& point) override;
    void Reset();

    bool hit = false;
    float fraction = 1.0f;
};

class zCamTail : public xCam {
public:
    void create() override;
    void start() override;
    void stop() override;
    void update(zScene* scene, float dt) override;

    bool IsLocked() const { return m_lockTargetPos != nullptr; }

    float collisionFrac = 1.0f; ///< share of the pole kept after collision
    float tailToFollowBlend = 0.5f;
    xVec3 prevFollowPos{};
    float smoothSpeed = 0.0f;
    float atOffset = -5.5f; ///< along the entity's heading: negative is behind
    float upOffset = 1.0f;
    float poleDist = 0.0f;
    xMat4x3 railCameraBlend{};
    float blurFactorBlend = 0.0f;
    float blurZoomBlend = 0.0f;
    float blurScaleBlend = 0.0f;
    float m_pitchAngle = 0.0f;
    float m_zoom = 1.0f;
    xEnt* driver = nullptr;
    const xVec3* m_lockTargetPos = nullptr;

private:
    /// Field of view, offsets, the tail-to-follow blend and the blur by the smoothed speed.
    void BlendBySpeed();
    /// The pole from the entity to where the camera would trail it.
    xVec3 SetTailPos(const xMat4x3& m) const;
    /// The pole toward where the camera was last frame, as long as the tail pole.
    xVec3 UpdateFollowVec(const xVec3& entityPos, const xVec3& tail) const;
    /// `v` turned back toward `limit` until at most `maxAngle` lies between them.
    static xVec3 CapVector(const xVec3& v, const xVec3& limit, float maxAngle);
    /// The pole shortened to the free share of a sphere swept from the entity along it.
    void UpdateSphereCollisionMoveIn(const xVec3& entityPos, const xVec3& pole);
    /// The entity fades out as the camera comes within reach of it.
    void FadeEntitySpecial(float distance) const;
    /// Looks from `eye` at `target`, keeping `up` as the upward axis.
    void LookAtUsingTargetUp(const xVec3& eye, const xVec3& target, const xVec3& up);
    void PushMotionBlur() const;

    zNearHitSphereCollector sphereCollector_;
};
