/*
 * Converts light records into the four vectors that a point or spot light carries, and lets single
 * parts be changed afterwards. Create and AmendAsset both compute a full set of contents and store
 * it through SetContents, while the setters patch components in place. The reach is held twice,
 * directly and as its inverse, and the two have to change together.
 */
#include "Source/Engine/Graphics/LightPointSpot.h"

#include "Source/Engine/Graphics/LightDirection.h"

#include <cmath>

namespace Graphics {

namespace {

constexpr float kLightDegreesToRadians = 0.0174533f;
constexpr float kSmallestLightReach = 0.001f;

// `reach` must be above zero with a finite inverse; both callers see to that first. The w of the
// last vector is what IsPoint tests: 1 for a point light, 0 for a spot.
void ComputeLightContents(const Zozu::LightPointSpotAsset& asset, float reach, LightPointSpot::Contents& out) {
    const float intensity = asset.intensity;
    out.data[0] = {asset.color[0] * intensity, asset.color[1] * intensity, asset.color[2] * intensity, 0.0f};
    out.data[1] = {asset.pos[0], asset.pos[1], asset.pos[2], 1.0f / reach};
    if (asset.lightType == 0) {
        out.data[2] = {0.0f, 0.0f, 1.0f, 1.0f};
        out.data[3] = {reach, 0.0f, 0.0f, 1.0f};
        return;
    }
    const Math::Vector dir = LightDirection(asset.orientation[0], asset.orientation[1], asset.orientation[2]);
    const float halfAngle = asset.coneAngles[1];
    const float cosA = std::cos(halfAngle * kLightDegreesToRadians);
    const float sinSqr = 1.0f - cosA * cosA;
    // Guards the square root against a rounding result below zero. A half-angle of 60 degrees
    // gives cosA = 0.5, sinSqr = 0.75 and sinA of about 0.866.
    const float sinA = sinSqr > 0.0f ? std::sqrt(sinSqr) : 0.0f;
    out.data[2] = {dir.GetScalarX(), dir.GetScalarY(), dir.GetScalarZ(), halfAngle};
    out.data[3] = {reach, cosA, sinA, 0.0f};
}

} // namespace

void LightPointSpot::Create(const Zozu::LightPointSpotAsset& asset) {
    scene = nullptr;
    flags.viewportVisibleMask = 1;
    flags.lightMask = asset.lightMask;
    float reach = asset.radius;
    // A record without a positive reach would give an infinite inverse reach.
    if (!(reach > 0.0f) || !std::isfinite(1.0f / reach)) reach = kSmallestLightReach;
    Contents contents;
    ComputeLightContents(asset, reach, contents);
    SetContents(contents);
}

// Scene and viewport mask are kept, so a light already in a scene can be amended.
void LightPointSpot::AmendAsset(const Zozu::LightPointSpotAsset& asset, Contents& contents) {
    const float radius = asset.radius;
    ComputeLightContents(asset, radius > kSmallestLightReach ? radius : kSmallestLightReach, contents);
    SetLightMask(asset.lightMask);
    SetContents(contents);
}

void LightPointSpot::SetContents(const Contents& c) {
    data.color = c.data[0];
    data.posInvRadius = c.data[1];
    data.spotDirection = c.data[2];
    boundData = c.data[3];
}

void LightPointSpot::SetColor(const Math::Vector& c) {
    data.color.data.x = c.GetScalarX();
    data.color.data.y = c.GetScalarY();
    data.color.data.z = c.GetScalarZ();
}

void LightPointSpot::SetPosition(const Math::Vector& p) {
    data.posInvRadius.data.x = p.GetScalarX();
    data.posInvRadius.data.y = p.GetScalarY();
    data.posInvRadius.data.z = p.GetScalarZ();
}

void LightPointSpot::SetRadius(float r) {
    // Returning early avoids the division by zero; past this point the inverse is at most about
    // 10000.
    if (r < 0.0001f) {
        boundData.data.x = 0.0f;
        data.posInvRadius.data.w = 0.0f;
        return;
    }
    boundData.data.x = r;
    data.posInvRadius.data.w = 1.0f / r;
}

} // namespace Graphics
