/*
 * Sorts a viewport's scene lights into point and spot lists, each split into lights a sector took
 * and the rest, and finds the lights that reach a bounding sphere. Build must run first: it fills
 * the lists in blocks of four lanes, along with the hardware light objects when given an array for
 * them. RefreshLightState then reads those lists and writes scene indices into a lighting state. A
 * light's place in the array passed to Build is its identity throughout: it selects the light's
 * mask, its hardware object and the index handed out.
 */
#include "Source/Engine/Graphics/LightArrays.h"

#include "Platform/Console/GX/GX.h"
#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/LightKit.h"
#include "Source/Engine/Graphics/LightPointSpot.h"
#include "Source/Engine/Graphics/LightSector.h"

#include <algorithm>
#include <cstring>

namespace Graphics {

LightArrays g_viewportLights;

namespace {

// The four lanes of a group are tested side by side, with the compilers' vector extensions.
using LightF4 = float __attribute__((vector_size(16)));
using LightI4 = int32_t __attribute__((vector_size(16)));

LightF4 LoadLightLanes(const Math::Vector4& q) {
    LightF4 v;
    // Copying the bytes avoids reading the vector through a pointer of another type. Lane 0 is x
    // and lane 3 is w, as SetLightLane writes them.
    std::memcpy(&v, &q.data, sizeof v);
    return v;
}

/// Lanes (all bits set) whose light mask shares a bit with `mask`.
LightI4 SharedMaskLanes(const uint16_t* lightMask, unsigned short mask) {
    // The 16-bit masks are widened to 32 bits so that the result lines up with float comparisons
    // and can be ANDed with them. With mask 3, light masks 1, 4, 2, 0 give -1, 0, -1, 0.
    const LightI4 lanes = {lightMask[0], lightMask[1], lightMask[2], lightMask[3]};
    return (lanes & static_cast<int32_t>(mask)) != 0;
}

void StoreLightHits(unsigned* hits, LightI4 lanes) {
    // A lane that passed holds -1, all bits set; keeping the lowest bit makes it 1.
    for (int j = 0; j < LightArrays::kLanes; ++j) hits[j] = static_cast<unsigned>(lanes[j]) & 1u;
}

void SetLightLane(Math::Vector4& q, int lane, float value) {
    switch (lane) {
    case 0: q.data.x = value; break;
    case 1: q.data.y = value; break;
    case 2: q.data.z = value; break;
    default: q.data.w = value; break;
    }
}

template <typename SoA>
void ClearLightLane(SoA& block, int lane) {
    for (Math::Vector4* q : {&block.posx, &block.posy, &block.posz, &block.rad}) SetLightLane(*q, lane, 0.0f);
    // Only spot blocks have this member, so the same template serves point blocks, for which the
    // branch is not compiled.
    if constexpr (requires { block.spotSin; }) {
        for (Math::Vector4* q : {&block.dirx, &block.diry, &block.dirz, &block.spotCosSqr, &block.spotSin}) SetLightLane(*q, lane, 0.0f);
    }
    block.sceneIdx[lane] = 0;
    block.lightMask[lane] = 0;
}

/// Lanes from the count to the end of its group get zeros and no mask, so they never overlap.
template <typename SoA>
void PadLastLightBlock(SoA* blocks, int count) {
    // With a count of 5, lanes 1 to 3 of block 1 are cleared; with 0 or 4 nothing is. Without
    // this, those lanes would still hold lights from an earlier build, as blocks are not wiped
    // between builds.
    for (int i = count; i % LightArrays::kLanes != 0; ++i) ClearLightLane(blocks[i / LightArrays::kLanes], i % LightArrays::kLanes);
}

template <typename SoA>
void PlaceLight(SoA& block, int lane, const LightPointSpot& light, uint16_t index) {
    const auto& p = light.data.posInvRadius.data;
    const auto& b = light.boundData.data;
    SetLightLane(block.posx, lane, p.x);
    SetLightLane(block.posy, lane, p.y);
    SetLightLane(block.posz, lane, p.z);
    SetLightLane(block.rad, lane, b.x);
    if constexpr (requires { block.spotSin; }) {
        const auto& d = light.data.spotDirection.data;
        SetLightLane(block.dirx, lane, d.x);
        SetLightLane(block.diry, lane, d.y);
        SetLightLane(block.dirz, lane, d.z);
        // The cosine is stored squared because the cone test compares squares and so needs no
        // square root.
        SetLightLane(block.spotCosSqr, lane, b.y * b.y);
        SetLightLane(block.spotSin, lane, b.z);
    }
    block.sceneIdx[lane] = index;
    block.lightMask[lane] = light.flags.lightMask;
}

/// Places the light after the `n` in the blocks; false when they are full.
template <typename SoA>
bool AppendLight(SoA* blocks, int& n, const LightPointSpot& light, uint8_t index) {
    // The count is the caller's own and moves only on success. A count of 6 puts the light in
    // block 1, lane 2.
    if (n == LightArrays::kMaxPerKind) return false;
    PlaceLight(blocks[n / LightArrays::kLanes], n % LightArrays::kLanes, light, index);
    ++n;
    return true;
}

Math::Vector4 RotateToCamera(const Math::Matrix43& m, float x, float y, float z) {
    // Only the 3x3 part is applied, which suits directions; positions need the w column added by
    // the caller.
    const auto row = [&](int r) { return m.v[r].data.x * x + m.v[r].data.y * y + m.v[r].data.z * z; };
    return {row(0), row(1), row(2), 0.0f};
}

/// Hardware colours are bytes: half the colour, scaled so that its largest channel fits. Returns
/// that channel's scale-down t (1 when none was needed), which the light's attenuation restores.
float InitHardwareLightColor(GXLightObj* light, const Math::Vector4& color) {
    const float c[3] = {color.data.x * 0.5f, color.data.y * 0.5f, color.data.z * 0.5f};
    float t = std::max({c[0], c[1], c[2]});
    float scale = 255.0f;
    // A colour of (4, 2, 1) halves to (2, 1, 0.5), so t is 2, the scale 127.5 and the bytes 255,
    // 127 and 63. Dim colours keep t at 1 and are not brightened to fill the range.
    if (t <= 1.0f) t = 1.0f;
    else scale = 255.0f / t;
    const auto byte = [&](float v) { return static_cast<uint8_t>(std::clamp(v * scale, 0.0f, 255.0f)); };
    GXInitLightColor(light, GXColor{byte(c[0]), byte(c[1]), byte(c[2]), 255});
    return t;
}

void InitSceneLight(GXLightObj* hw, const LightPointSpot& light, const Math::Matrix43& invCameraMat) {
    const float t = InitHardwareLightColor(hw, light.data.color);
    const auto& p = light.data.posInvRadius.data;
    const Math::Vector4 at = RotateToCamera(invCameraMat, p.x, p.y, p.z);
    GXInitLightPos(hw, at.data.x + invCameraMat.v[0].data.w, at.data.y + invCameraMat.v[1].data.w, at.data.z + invCameraMat.v[2].data.w);
    const float invRadius = p.w;
    if (light.IsPoint()) {
        // Brightness is t / (1 - 5x + 14x²), where x is the distance times the inverse radius: t
        // at the light, t/2 at half the radius and t/10 at the radius. The divisor stays above
        // 0.55, so it cannot reach zero.
        GXInitLightAttn(hw, t, 0.0f, 0.0f, 1.0f, -5.0f * invRadius, 14.0f * invRadius * invRadius);
        return;
    }
    const auto& d = light.data.spotDirection.data;
    const Math::Vector4 dir = RotateToCamera(invCameraMat, d.x, d.y, d.z);
    GXInitLightDir(hw, dir.data.x, dir.data.y, dir.data.z);
    // Same distance falloff as a point light. The zero angle terms are replaced by
    // GXInitLightSpot, which must therefore come after this call.
    GXInitLightAttn(hw, 0.0f, 0.0f, 0.0f, 1.0f, -5.0f * invRadius, 14.0f * invRadius * invRadius);
    GXInitLightSpot(hw, d.w, GX_SP_FLAT);
}

/// A light at infinity along the direction.
void InitKitLight(GXLightObj* hw, const Math::Vector4& color, const Math::Vector4& direction, const Math::Matrix43& invCameraMat) {
    // Far enough for the direction to be the same across a scene, while its square, 1e36, still
    // fits in a float. The attenuation below has no distance term, so the light does not fade.
    constexpr float kFar = 1e18f;
    const float t = InitHardwareLightColor(hw, color);
    const Math::Vector4 dir = RotateToCamera(invCameraMat, direction.data.x, direction.data.y, direction.data.z);
    GXInitLightPos(hw, kFar * dir.data.x, kFar * dir.data.y, kFar * dir.data.z);
    GXInitLightAttn(hw, t, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f);
}

bool IsBlackLight(const Math::Vector4& c) { return c.data.x == 0.0f && c.data.y == 0.0f && c.data.z == 0.0f; }

/// Appends the scene indices of the lanes that hit, in lane order; false once the list is full and
/// another light would be appended.
template <typename SoA>
bool CollectLightHits(LightingState& state, const SoA* blocks, int count, const Math::Vector4& sphere) {
    unsigned hits[LightArrays::kLanes];
    // Rounds up to whole blocks: 5 lights take two, and the padded lanes of the second cannot hit.
    for (int b = 0; b * LightArrays::kLanes < count; ++b) {
        blocks[b].Overlap(hits, &sphere, state.lightMask);
        for (int lane = 0; lane < LightArrays::kLanes; ++lane) {
            if (!hits[lane]) continue;
            if (state.pointSpotCount == LightingState::kMaxPointSpot) return false;
            state.pointSpotIdx[state.pointSpotCount++] = static_cast<uint8_t>(blocks[b].sceneIdx[lane]);
        }
    }
    return true;
}

} // namespace

void LightPointSoA::Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const {
    const auto& s = sphere->data;
    const LightF4 dx = s.x - LoadLightLanes(posx), dy = s.y - LoadLightLanes(posy), dz = s.z - LoadLightLanes(posz);
    const LightF4 reach = s.w + LoadLightLanes(rad);
    // Compares squared lengths, and touching counts as a hit: an offset of (3, 4, 0) gives 25,
    // which radii of 2 and 3 just reach.
    StoreLightHits(hits, SharedMaskLanes(lightMask, mask) & (dx * dx + dy * dy + dz * dz <= reach * reach));
}

void LightSpotSoA::Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const {
    const auto& s = sphere->data;
    const LightF4 ex = s.x - LoadLightLanes(posx), ey = s.y - LoadLightLanes(posy), ez = s.z - LoadLightLanes(posz);
    const LightF4 ux = LoadLightLanes(dirx), uy = LoadLightLanes(diry), uz = LoadLightLanes(dirz);
    // Splits the offset from the light into its length along the spot's axis and the part q at
    // right angles to it.
    const LightF4 a = ex * ux + ey * uy + ez * uz;
    const LightF4 qx = ex - a * ux, qy = ey - a * uy, qz = ez - a * uz;
    const LightF4 reach = s.w + LoadLightLanes(rad);
    // The sphere meets the cone when sin * a + r is at least cos * |q|. With sine 0.6, cosine 0.8,
    // a = 5 and r = 1 the left side is 4, so |q| = 4 hits (16 against 10.24) and |q| = 6 misses
    // (16 against 23.04). Squaring is valid because a + r >= 0 is also required, which keeps the
    // left side from going negative for a sine between 0 and 1.
    const LightF4 cone = LoadLightLanes(spotSin) * a + s.w;
    StoreLightHits(hits, SharedMaskLanes(lightMask, mask) & (ex * ex + ey * ey + ez * ez <= reach * reach) & (a + s.w >= 0.0f) &
                        (cone * cone >= LoadLightLanes(spotCosSqr) * (qx * qx + qy * qy + qz * qz)));
}

void LightArrays::Build(LightPointSpot* const* lights, int count, uint16_t viewportVisibleMask, const Math::Matrix43& invCameraMat,
                        GXLightObj* hardware, const LightKitManager* kits) {
    // Sector entries and counts are reset before any light is placed, as the loop below fills both
    // anew.
    g_lightSectorManager.ClearIndices();
    pointSecCount = spotSecCount = pointDynCount = spotDynCount = 0;
    int leftOut = std::max(count - kMaxSceneLights, 0);
    for (int i = 0; i < std::min(count, kMaxSceneLights); ++i) {
        const LightPointSpot& light = *lights[i];
        // Stored before the test that may skip the light, so that each index below the limit has
        // its current mask when RefreshLightState looks it up.
        lightSceneMasks[i] = light.flags.lightMask;
        // Lights hidden from this viewport or fully black get no lane and no hardware object, and
        // do not count as left out.
        if ((viewportVisibleMask & light.flags.viewportVisibleMask) == 0 || IsBlackLight(light.data.color)) continue;
        if (hardware) InitSceneLight(&hardware[i], light, invCameraMat);
        const auto index = static_cast<uint8_t>(i);
        bool placed;
        if (light.IsPoint()) {
            const bool sector = g_lightSectorManager.SectorLightPoint(&light, index);
            // Both choices must follow the same flag. The second yields the member count itself,
            // which AppendLight then advances.
            placed = AppendLight(sector ? lightPointSec : lightPointDyn, sector ? pointSecCount : pointDynCount, light, index);
        } else {
            const bool sector = g_lightSectorManager.SectorLightSpot(&light, index);
            placed = AppendLight(sector ? lightSpotSec : lightSpotDyn, sector ? spotSecCount : spotDynCount, light, index);
        }
        if (!placed) ++leftOut;
    }
    PadLastLightBlock(lightPointSec, pointSecCount);
    PadLastLightBlock(lightSpotSec, spotSecCount);
    PadLastLightBlock(lightPointDyn, pointDynCount);
    PadLastLightBlock(lightSpotDyn, spotDynCount);
    // Reports only when the number changes, not on every build. It is remembered even when it is
    // 0, so a shortage that returns is reported again.
    if (leftOut != lastLeftOut_ && leftOut > 0) {
        OSReport("Viewport lights: %d scene lights are left unlit (at most %d of each kind and %d in a scene)\n", leftOut, kMaxPerKind,
                 kMaxSceneLights);
    }
    lastLeftOut_ = leftOut;
    if (!hardware || !kits) return;
    for (const LightKitData* kit = kits->head; kit; kit = kit->next) {
        if (kit->index >= kits->count) continue; // added since the renumbering: it has no block yet
        // Kit blocks follow the objects of all scene lights, counted without the limit: with 10
        // lights, kit 2 starts at 10 + 2 * kKitLights. Entries 2 and 3 are filled here, and each
        // colour pairs with the vector one index higher.
        GXLightObj* block = hardware + count + kKitLights * kit->index;
        InitKitLight(&block[2], kit->lookupColor[0], kit->lookupVec[1], invCameraMat);
        InitKitLight(&block[3], kit->lookupColor[1], kit->lookupVec[2], invCameraMat);
    }
    // The hardware reads the array from memory.
    DCFlushRange(hardware, static_cast<uint32_t>(HardwareBytes(count, kits->count)));
}

void LightArrays::RefreshLightState(LightingState& state, const Math::Vector4& sphere) const {
    state.pointSpotCount = 0;
    if (state.lightSectorIndices) {
        for (int slot = 0; slot < 4; ++slot) {
            // Slots are read from the lowest byte up: 0xFFFF0503 gives 0x03, then 0x05. The first
            // empty slot ends the list, so used slots must be packed at the low end. The sphere is
            // not tested on this path.
            const uint32_t at = (state.lightSector >> (8 * slot)) & 0xFFu;
            if (at == LightSectorData::kNoLight) break;
            const uint8_t index = state.lightSectorIndices[at];
            // The range check comes first because it guards the mask lookup; an entry that fails
            // is skipped and later slots are still read.
            if (index >= kMaxSceneLights || (state.lightMask & lightSceneMasks[index]) == 0) continue;
            if (state.pointSpotCount == LightingState::kMaxPointSpot) return;
            state.pointSpotIdx[state.pointSpotCount++] = index;
        }
    } else if (!CollectLightHits(state, lightPointSec, pointSecCount, sphere) || !CollectLightHits(state, lightSpotSec, spotSecCount, sphere)) {
        return;
    }
    // Lights outside the sectors are tested against the sphere on either path and get whatever
    // room is left. Once the list is full, later lights are dropped in the order sector points,
    // sector spots, other points, other spots, not by brightness or distance.
    if (CollectLightHits(state, lightPointDyn, pointDynCount, sphere)) CollectLightHits(state, lightSpotDyn, spotDynCount, sphere);
}

} // namespace Graphics
