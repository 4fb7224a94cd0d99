#pragma once
// A point or spot light of a scene: colour, position and reach, and for a spot its direction and
// cone. The viewports turn the scene's lights into hardware lights and per-renderable light lists.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"
#include "Source/Shared/ByteOrder.h"

#include <cstddef>
#include <cstdint>

namespace Zozu {

/// A point or spot light as a light entity's record holds it.
struct LightPointSpotAsset {
    BE<uint16_t> lightType; ///< 0 point light, anything else spot light
    BE<uint16_t> lightMask;
    BE<float> color[3];
    BE<float> intensity; ///< multiplies the colour
    BE<float> pos[3];
    BE<float> radius;
    BE<float> orientation[3]; ///< yaw, pitch, roll in radians: the spot's direction
    BE<float> coneAngles[2];  ///< degrees; the second is the spot's half-angle
};
static_assert(sizeof(LightPointSpotAsset) == 56 && offsetof(LightPointSpotAsset, color) == 4 && offsetof(LightPointSpotAsset, intensity) == 16 &&
              offsetof(LightPointSpotAsset, pos) == 20 && offsetof(LightPointSpotAsset, radius) == 32 &&
              offsetof(LightPointSpotAsset, orientation) == 36 && offsetof(LightPointSpotAsset, coneAngles) == 48);

} // namespace Zozu

namespace Graphics {

class Scene;

class LightPointSpot : public Node {
public:
    /// The four vectors of a light: data.color, data.posInvRadius, data.spotDirection, boundData.
    struct Contents {
        Math::Vector4 data[4];
    };
    struct Flags {
        uint16_t viewportVisibleMask = 1; ///< viewports whose visible mask shares a bit use the light
        uint16_t lightMask = 0;           ///< renderables whose light mask shares a bit are lit
    };
    struct Data {
        Math::Vector4 color{};         ///< colour times intensity, w 0
        Math::Vector4 posInvRadius{};  ///< position, w = 1 / reach (0 for no reach)
        Math::Vector4 spotDirection{}; ///< point: (0, 0, 1, 1); spot: (direction, half-angle in degrees)
    };

    LightPointSpot() { type = T_LightPointSpot; }

    /// Outside any scene, visible in the default viewport, the vectors from the record. A reach
    /// that is not above 0 (or whose inverse would not be finite) is taken as 0.001.
    void Create(const Zozu::LightPointSpotAsset& asset);
    /// Computes the record's vectors into `contents` with the reach raised to at least 0.001, then
    /// takes the record's light mask and the contents.
    void AmendAsset(const Zozu::LightPointSpotAsset& asset, Contents& contents);
    void SetContents(const Contents& c);
    void SetLightMask(uint16_t mask) { flags.lightMask = mask; }
    void SetViewportVisibleMask(uint16_t mask) { flags.viewportVisibleMask = mask; }
    /// x, y, z of the colour; w is kept.
    void SetColor(const Math::Vector& c);
    /// x, y, z of the position; the inverse reach is kept.
    void SetPosition(const Math::Vector& p);
    /// A reach below 0.0001 means no reach: reach and inverse reach 0. The cone is not touched.
    void SetRadius(float r);
    bool IsPoint() const { return boundData.data.w != 0.0f; }

    Scene* scene = nullptr;
    Flags flags;
    Data data;
    Math::Vector4 boundData{}; ///< point: (reach, 0, 0, 1); spot: (reach, cos half-angle, sin half-angle, 0)
};

} // namespace Graphics
