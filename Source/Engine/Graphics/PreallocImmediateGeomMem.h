#pragma once
// Memory a caller provides for immediate geometry, with how much of it is used; all zero when the
// geometry is to take per-frame memory.

namespace Graphics {

struct PreallocImmediateGeomMem {
    unsigned char* geomMem;   ///< renderables, parameter copies, transforms and geometry records
    unsigned char* vertexMem; ///< vertex data
    unsigned char* indexMem;  ///< index display lists
    int geomMemSize;          ///< bytes of each region
    int vertexMemSize;
    int indexMemSize;
    int geomMemUsed;          ///< bytes used of the first two regions
    int vertexMemUsed;
    int numIndicesUsed;       ///< 16-bit values used of the index region
};

} // namespace Graphics
