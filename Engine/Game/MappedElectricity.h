#pragma once
// A bolt whose rings sit on positions supplied from outside each frame (the bones of an NPC); rings
// between two supplied ones are spread evenly on the line between them.

#include "Engine/Game/Electricity.h"

class MappedElectricity : public Electricity {
public:
    ~MappedElectricity() override;
    bool Create(int rows, int cols, float radius, float width, float dradius, bool withIndices) override;
    /// Places the supplied rings and spreads the rings between them.
    void Update(float dt) override;
    /// Along the vector from the first ring to the last, also written back into `dir`.
    void FrameFor(xMat3x3* frame, const xVec3* start, xVec3* dir) override;

    /// Forgets the positions supplied so far (their ring numbers stay).
    void ClearRowOffsets() { mappedRows = 0; }
    /// Supplies the world position of ring `row`; false, keeping nothing, when `rowsCount` positions
    /// are already supplied or the ring does not exist.
    bool SetRowOffset(float x, float y, float z, int row);

    xVec3* refRowsOffset = nullptr;    ///< the positions supplied, in arrival order
    xVec3* refRowsOffsetNew = nullptr; ///< the position of every ring
    int* refRowsSet = nullptr;         ///< the ring number of each supplied position, -1 none
    int mappedRows = 0;
    float* rowsAlphaScale = nullptr;

protected:
    xVec3 RingCentre(int r, const xVec3& start, const xVec3& dir, float t) const override;
};
