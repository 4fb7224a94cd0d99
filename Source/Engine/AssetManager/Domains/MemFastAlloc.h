#pragma once
// A blob copied out of its parcel into the main heap, so that the parcel's memory can go.

#include "Source/Engine/AssetManager/Domains/BlobCustomAlloc.h"

#include <cstdint>

namespace Domains {

class MemFastAlloc final : public BlobCustomAlloc {
public:
    /// A new allocator from the main heap; null when it cannot be had.
    static MemFastAlloc* Create();

    bool Allocate(void* data, int size) override;
    void Release() override;
    void* Data() const override { return data; }

    void* data = nullptr;
    int32_t size = 0;
};

} // namespace Domains
