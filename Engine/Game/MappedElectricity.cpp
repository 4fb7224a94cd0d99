/*
 * Turns a sparse list of supplied ring positions into a centre for the bolt's rings. SetRowOffset
 * appends position and ring number pairs, Update scatters them by ring number and fills the gaps,
 * and RingCentre and FrameFor read the result, so Update has to run after the positions are
 * supplied and before the tube is built.
 */
#include "Engine/Game/MappedElectricity.h"

MappedElectricity::~MappedElectricity() {
    FreeArray(refRowsOffset);
    FreeArray(refRowsOffsetNew);
    FreeArray(refRowsSet);
    FreeArray(rowsAlphaScale);
}

bool MappedElectricity::Create(int rows, int cols, float radiusIn, float widthIn, float dradius, bool withIndices) {
    if (!Electricity::Create(rows, cols, radiusIn, widthIn, dradius, withIndices)) return false;
    refRowsOffset = NewArray<xVec3>(rowsCount);
    refRowsOffsetNew = NewArray<xVec3>(rowsCount);
    refRowsSet = NewArray<int>(rowsCount);
    rowsAlphaScale = NewArray<float>(rowsCount);
    if (!refRowsOffset || !refRowsOffsetNew || !refRowsSet || !rowsAlphaScale) return false;
    for (int k = 0; k < rowsCount; ++k) {
        refRowsSet[k] = -1;
        rowsAlphaScale[k] = 1.0f;
    }
    mappedRows = 0;
    return true;
}

bool MappedElectricity::SetRowOffset(float x, float y, float z, int row) {
    if (!refRowsOffset || mappedRows >= rowsCount || row < 0 || row >= rowsCount) return false;
    refRowsOffset[mappedRows] = {x, y, z};
    refRowsSet[mappedRows] = row;
    ++mappedRows;
    return true;
}

void MappedElectricity::Update(float) {
    if (!refRowsOffset) return;
    // The supplied list is in arrival order, while the target array is indexed by ring.
    for (int k = 0; k < mappedRows; ++k) refRowsOffsetNew[refRowsSet[k]] = refRowsOffset[k];
    if (rowsCount < 1 || refRowsSet[0] < 0) return;
    // Neighbouring entries are joined in list order, so gaps fill only where ring numbers ascend.
    // With ring 0 at x 0 and ring 4 at x 8, ring 1 gets f 0.25 and x 2.
    for (int k = 1; k < rowsCount && refRowsSet[k] > -1; ++k) {
        const int a = refRowsSet[k - 1], b = refRowsSet[k];
        const xVec3 pa = refRowsOffsetNew[a], pb = refRowsOffsetNew[b];
        for (int j = a + 1; j < b; ++j) {
            const float f = static_cast<float>(j - a) / static_cast<float>(b - a);
            refRowsOffsetNew[j] = xVec3Sum(pa, xVec3Scaled(xVec3Difference(pb, pa), f));
        }
    }
}

void MappedElectricity::FrameFor(xMat3x3* frame, const xVec3*, xVec3* dir) {
    if (refRowsOffsetNew) *dir = xVec3Difference(refRowsOffsetNew[rowsCount - 1], refRowsOffsetNew[0]);
    xMat3x3LookVec(frame, dir);
}

xVec3 MappedElectricity::RingCentre(int r, const xVec3&, const xVec3&, float) const { return refRowsOffsetNew[r]; }
