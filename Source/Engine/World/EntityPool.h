#pragma once
// The allocator interface of entity pools: small blocks from the main heap's fixed-block pools,
// larger ones from the arenas.

#include "Source/Engine/Memory/AbstractAllocator.h"

namespace Memory {
extern AbstractAllocator aaEntityPool;
}
