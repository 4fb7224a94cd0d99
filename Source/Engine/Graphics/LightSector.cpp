/*
 * Matches scene lights to the lights that attached sectors list, by comparing geometry instead of
 * identity. The manager holds plain pointers to the sectors, and each match writes a scene index
 * into the sector's own table. ClearIndices has to run before a new round of matching, or entries
 * from the previous round survive for lights that no longer match.
 */
#include "Source/Engine/Graphics/LightSector.h"

#include "Platform/Console/OS/OS.h"
#include "Source/Engine/Graphics/LightPointSpot.h"

#include <cmath>

namespace Graphics {

LightSectorManager g_lightSectorManager;

namespace {

// The tolerance is absolute. From 128 upwards neighbouring floats lie more than 1.5e-5 apart, so
// there only equal values match.
bool WithinMatchTolerance(float a, float b) { return std::fabs(a - b) <= LightSectorManager::kMatchTolerance; }

bool LightMatchesPlace(const LightPointSpot& light, const Math::Vector4& bound) {
    const auto& p = light.data.posInvRadius.data;
    return WithinMatchTolerance(p.x, bound.data.x) && WithinMatchTolerance(p.y, bound.data.y) && WithinMatchTolerance(p.z, bound.data.z) && WithinMatchTolerance(light.boundData.data.x, bound.data.w);
}

bool LightMatchesCone(const LightPointSpot& light, const Math::Vector4& bound) {
    const auto& d = light.data.spotDirection.data;
    return WithinMatchTolerance(d.x, bound.data.x) && WithinMatchTolerance(d.y, bound.data.y) && WithinMatchTolerance(d.z, bound.data.z) && WithinMatchTolerance(light.boundData.data.y, bound.data.w);
}

} // namespace

void LightSectorData::RenderAttach() {
    // A refused sector does not become an attached node either, which keeps node and list in step.
    if (g_lightSectorManager.Attach(this)) Node::RenderAttach();
}

void LightSectorData::RenderDetach() {
    if (g_lightSectorManager.Detach(this)) Node::RenderDetach();
}

void LightSectorData::ClearIndices() {
    for (int i = 0; i < pointCount + spotCount; ++i) sceneIndex[i] = kNoLight;
}

bool LightSectorManager::Attach(LightSectorData* sector) {
    for (int i = 0; i < dataCount; ++i) {
        if (dataList[i] == sector) return true;
    }
    if (dataCount >= kMaxSectors) {
        OSReport("LightSectorManager: already %d light sectors; another is not lit by its lights\n", kMaxSectors);
        return false;
    }
    dataList[dataCount++] = sector;
    return true;
}

bool LightSectorManager::Detach(LightSectorData* sector) {
    for (int i = 0; i < dataCount; ++i) {
        if (dataList[i] != sector) continue;
        // Fills the gap with the last entry, so order is not kept: removing A from A, B, C leaves
        // C, B. For the last entry this is a self-assignment, cleared by the next line.
        dataList[i] = dataList[--dataCount];
        dataList[dataCount] = nullptr;
        return true;
    }
    return false;
}

void LightSectorManager::ClearIndices() {
    for (int i = 0; i < dataCount; ++i) dataList[i]->ClearIndices();
}

bool LightSectorManager::SectorLightPoint(const LightPointSpot* light, uint8_t index) {
    bool result = false;
    for (int s = 0; s < dataCount; ++s) {
        LightSectorData& sector = *dataList[s];
        for (int j = 0; j < sector.pointCount; ++j) {
            if (!LightMatchesPlace(*light, sector.pointBound[j])) continue;
            // If two scene lights match the same bound, the one passed in later replaces the
            // earlier index.
            sector.sceneIndex[j] = index;
            result = true;
            // Ends the search in this sector only; the light may be listed by others too.
            break;
        }
    }
    return result;
}

bool LightSectorManager::SectorLightSpot(const LightPointSpot* light, uint8_t index) {
    bool result = false;
    for (int s = 0; s < dataCount; ++s) {
        LightSectorData& sector = *dataList[s];
        for (int j = 0; j < sector.spotCount; ++j) {
            // Each spot takes two bound vectors, and its index follows those of the points. With
            // pointCount 3, spot 1 reads bounds 2 and 3 and writes sceneIndex[4].
            if (!LightMatchesPlace(*light, sector.spotBound[2 * j]) || !LightMatchesCone(*light, sector.spotBound[2 * j + 1])) continue;
            sector.sceneIndex[sector.pointCount + j] = index;
            result = true;
            break;
        }
    }
    return result;
}

} // namespace Graphics
