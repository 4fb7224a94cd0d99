/*
 * Makes a jagged bolt from the base tube by shifting its rings sideways. AnimateShape picks new
 * offsets every `step` drawings, either from a reference mesh or at random, and may start an idle
 * pause just before. Sideways and Alpha then apply rowsOffset and alphaScale while the vertices
 * are written.
 */
#include "Engine/Game/Electricity.h"

#include "Engine/Core/x/xrand.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kElectricityTwoPi = 6.2831855f;
}

Electricity::~Electricity() { FreeArray(rowsOffset); }

bool Electricity::Create(int rows, int cols, float radiusIn, float widthIn, float dradius, bool withIndices) {
    if (!ElectricCylinder::Create(rows, cols, radiusIn, widthIn, dradius, withIndices)) return false;
    // One offset per ring, zeroed, so the bolt is straight until the first new shape.
    rowsOffset = NewArray<xVec3>(rowsCount);
    return rowsOffset != nullptr;
}

void Electricity::FreeRings(int& first, int& last) const {
    // With 10 rows, lockFront 2 and lockBack 3, rings 2 to 6 are free. Locks that cover the whole
    // bolt leave an empty range.
    first = std::clamp(lockFront, 0, rowsCount);
    last = std::clamp(rowsCount - lockBack, first, rowsCount);
    for (int k = 0; k < first; ++k) rowsOffset[k] = {0.0f, 0.0f, 0.0f};
    for (int k = last; k < rowsCount; ++k) rowsOffset[k] = {0.0f, 0.0f, 0.0f};
}

bool Electricity::MaybeGoIdle() {
    // With step 4 this triggers at randomize 3, so the next drawing after the pause brings a new
    // shape.
    if (timerIdleAsset > 0.0f && (randomize + 1) % step == 0) {
        timerIdle = timerIdleAsset + 2.0f * timerIdleVariationAsset * (xrand_GenRandFloat() - 0.5f);
        return false;
    }
    return true;
}

void Electricity::RandomizeOffsets(const xVec3* refVerts, int refCols) {
    int first = 0, last = 0;
    FreeRings(first, last);
    if (!refVerts || refCols <= 0) return;
    int col = static_cast<int>(static_cast<float>(refCols) * xrand_GenRandFloat());
    for (int k = first; k < last; ++k) {
        // Each ring moves at most an eighth of the columns from the previous one, keeping the bolt
        // connected: 2 of 16.
        col += static_cast<int>(static_cast<float>(refCols) * 2.0f * (xrand_GenRandFloat() - 0.5f) * 0.125f);
        if (col < 0) col += refCols;
        else if (col > refCols - 1) col -= refCols - 1;
        col = std::clamp(col, 0, refCols - 1);
        // The stride is rowsCount, so the reference must have as many rows per column as this
        // bolt.
        const xVec3& v = refVerts[k + rowsCount * col];
        rowsOffset[k] = {v.x, v.y, 0.0f};
    }
}

bool Electricity::AnimateShape(const xVec3* refVerts, int refCols, float flicker) {
    // The set-up refuses a bolt without a step; a geometry made some other way stays still.
    if (step <= 0 || !rowsOffset) return true;
    ++randomize;
    if (randomize % step == 0) {
        if (refVerts) {
            RandomizeOffsets(refVerts, refCols);
        } else {
            int first = 0, last = 0;
            FreeRings(first, last);
            const float h = 0.5f * static_cast<float>(rowsCount);
            for (int k = first; k < last; ++k) {
                // The amplitude peaks mid-bolt: with 10 rings, ring 5 gets the full 0.2 * scale,
                // ring 0 none and ring 9 a fifth.
                const float amplitude =
                    0.2f * (1.0f - std::fabs((static_cast<float>(k) - h) / h)) * (scaleAsset + 2.0f * scaleVariation * (xrand_GenRandFloat() - 0.5f));
                const float phi = kElectricityTwoPi * xrand_GenRandFloat();
                const float w = 2.0f * xrand_GenRandFloat() - 1.0f;
                const float s = std::sqrt(std::max(0.0f, 1.0f - w * w));
                const float r4 = xrand_GenRandFloat();
                // The cube favours wide offsets: a draw of 0.5 still keeps 0.875 of the amplitude.
                const float m = amplitude * (1.0f - r4 * r4 * r4);
                rowsOffset[k] = {m * s * std::cos(phi), m * s * std::sin(phi), 0.0f};
            }
        }
        randomize = 0;
    } else if (!MaybeGoIdle()) {
        return false;
    }
    // At flicker 1 and step 4 the alpha factor goes 1, 0.75, 0.5, 0.25, then jumps back with the
    // new shape.
    alphaScale = 1.0f - flicker * static_cast<float>(randomize) / static_cast<float>(step);
    return true;
}

void Electricity::Sideways(int r, float x, float y, float& sx, float& sy) const {
    sx = x + rowsOffset[r].x;
    sy = y + rowsOffset[r].y;
}

float Electricity::Alpha(int, float blended, float) const { return std::trunc(blended) * alphaScale; }
