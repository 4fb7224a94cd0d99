// The light arrays every viewport shares and the sphere tests against them: four lights at a time,
// so a renderable's lights are found with a few wide comparisons.
#include "Source/Engine/Graphics/Viewport.h"

#include "Source/Engine/Graphics/Renderable3D.h"

namespace Graphics {

// The counts below are in lights, not in blocks of four. With a count of 5, blocks 0 and 1 are
// both read, and the three lanes past the count are tested like the rest, so a zero lightMask is
// what surely rejects them.
LightPointSoA Viewport::lightPointSec[kLightBlocks];
LightPointSoA Viewport::lightPointDyn[kLightBlocks];
LightSpotSoA Viewport::lightSpotSec[kLightBlocks];
LightSpotSoA Viewport::lightSpotDyn[kLightBlocks];
int Viewport::pointSecCount = 0;
int Viewport::spotSecCount = 0;
int Viewport::pointDynCount = 0;
int Viewport::spotDynCount = 0;
uint16_t Viewport::lightSceneMasks[kMaxLights];

namespace {

// Reads lane j (0 to 3) by stepping from x, so x, y, z and w must lie next to each other as
// floats.
float SoALane(const Math::Vector4& v, int j) { return (&v.data.x)[j]; }

// Collects light indices until an eighth would be added.
struct LightCollector {
    uint8_t (&out)[Viewport::kMaxRenderableLights];
    int count = 0;
    bool full = false;

    void Add(unsigned index) {
        // A list that is exactly filled isn't yet full: the flag is set only when one more light
        // is turned away, and it then stops the loops.
        if (count == Viewport::kMaxRenderableLights) {
            full = true;
            return;
        }
        out[count++] = static_cast<uint8_t>(index);
    }

    template <typename Block>
    void TestBlocks(const Block* blocks, int lightCount, const Math::Vector4& sphere, uint16_t mask) {
        for (int b = 0; !full && b * 4 < lightCount; ++b) {
            unsigned hits[4];
            blocks[b].Overlap(hits, &sphere, mask);
            for (int j = 0; j < 4 && !full; ++j)
                if (hits[j]) Add(blocks[b].sceneIdx[j]);
        }
    }
};

} // namespace

// Compares squared distances, which avoids a square root. Touching counts as a hit: radii 1 and 2
// at distance 3 give 9 <= 9.
void LightPointSoA::Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const {
    const Math::Vector4& s = *sphere;
    for (int j = 0; j < 4; ++j) {
        const float dx = s.data.x - SoALane(posx, j), dy = s.data.y - SoALane(posy, j), dz = s.data.z - SoALane(posz, j);
        const float reach = s.data.w + SoALane(rad, j);
        hits[j] = (mask & lightMask[j]) != 0 && dx * dx + dy * dy + dz * dz <= reach * reach ? 1u : 0u;
    }
}

void LightSpotSoA::Overlap(unsigned* hits, const Math::Vector4* sphere, unsigned short mask) const {
    const Math::Vector4& s = *sphere;
    const float r = s.data.w;
    for (int j = 0; j < 4; ++j) {
        const float dx = s.data.x - SoALane(posx, j), dy = s.data.y - SoALane(posy, j), dz = s.data.z - SoALane(posz, j);
        const float a = dx * SoALane(dirx, j) + dy * SoALane(diry, j) + dz * SoALane(dirz, j);
        const float qx = dx - a * SoALane(dirx, j), qy = dy - a * SoALane(diry, j), qz = dz - a * SoALane(dirz, j);
        const float reach = r + SoALane(rad, j);
        // The sphere reaches the cone when sin * a + r >= cos * |q|, with a along the axis and q
        // across it; both sides are squared. The a + r >= 0 test keeps the left side from being
        // negative, as squaring would hide its sign. With sin 0.5, cos squared 0.75, a = 2 and |q|
        // = 2, r = 1 hits (4 >= 3) and r = 0.5 misses (2.25 < 3).
        const float cone = SoALane(spotSin, j) * a + r;
        hits[j] = (mask & lightMask[j]) != 0 && dx * dx + dy * dy + dz * dz <= reach * reach && a + r >= 0.0f &&
                          cone * cone >= SoALane(spotCosSqr, j) * (qx * qx + qy * qy + qz * qz)
                      ? 1u
                      : 0u;
    }
}

// Given sector indices, the section lights come from that list by mask alone, without a sphere
// test; the dynamic lights are tested either way. Earlier groups win when the list fills up.
int Viewport::CollectLights(const Math::Vector4& sphere, uint16_t lightMask, const uint8_t* sectorIndices, uint32_t lightSector,
                            uint8_t (&out)[kMaxRenderableLights]) {
    LightCollector c{out};
    if (sectorIndices) {
        for (int slot = 0; slot < 4 && !c.full; ++slot) {
            // Slots are bytes, lowest first, and 0xFF ends them: 0xFFFF0502 looks up entries 2 and
            // 5.
            const unsigned s = (lightSector >> (8 * slot)) & 0xFFu;
            if (s == 0xFFu) break;
            const unsigned light = sectorIndices[s];
            // A sector naming a light beyond the scene's arrays (outside data) names none.
            if (light < kMaxLights && (lightMask & lightSceneMasks[light]) != 0) c.Add(light);
        }
    } else {
        c.TestBlocks(lightPointSec, pointSecCount, sphere, lightMask);
        c.TestBlocks(lightSpotSec, spotSecCount, sphere, lightMask);
    }
    c.TestBlocks(lightPointDyn, pointDynCount, sphere, lightMask);
    c.TestBlocks(lightSpotDyn, spotDynCount, sphere, lightMask);
    return c.count;
}

// The viewport goes unused because the light arrays are static. Only the first pointSpotCount
// entries of pointSpotIdx are current afterwards.
void Renderable3D::RefreshLightState(const Math::Vector4& boundSphere, const Viewport&) {
    lightState.pointSpotCount =
        static_cast<uint8_t>(Viewport::CollectLights(boundSphere, GetLightMask(), lightState.lightSectorIndices, lightState.lightSector, lightState.pointSpotIdx));
}

} // namespace Graphics
