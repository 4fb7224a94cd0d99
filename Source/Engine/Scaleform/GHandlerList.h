#pragma once
// Registered listeners kept as one pointer, or as an array in the movie kit's memory once a second
// one is added, and back to one pointer when one is left: the common case costs no allocation.

#include "Platform/UIMovie/GAllocator.h"

#include <cstdint>

namespace Scaleform {

template <typename Handler>
class GHandlerList {
public:
    GHandlerList() = default;
    GHandlerList(const GHandlerList&) = delete;
    GHandlerList& operator=(const GHandlerList&) = delete;
    ~GHandlerList() { GMemory::Free(pHandlerArray); }

    bool HandlerArrayFlag() const { return pHandlerArray != nullptr; }
    uint32_t Count() const { return pHandlerArray ? arrayCount : (pHandler ? 1 : 0); }
    Handler* At(uint32_t i) const { return pHandlerArray ? pHandlerArray[i] : pHandler; }

    /// False when the array for a second handler cannot be had (the list is then unchanged).
    bool Add(Handler* handler) {
        if (!pHandlerArray && !pHandler) {
            pHandler = handler;
            return true;
        }
        const uint32_t count = Count();
        auto** grown = static_cast<Handler**>(GMemory::Realloc(pHandlerArray, sizeof(Handler*) * (count + 1)));
        if (!grown) return false;
        if (!pHandlerArray) grown[0] = pHandler;
        grown[count] = handler;
        pHandlerArray = grown;
        arrayCount = count + 1;
        pHandler = nullptr;
        return true;
    }

    void Remove(Handler* handler) {
        if (!pHandlerArray) {
            if (pHandler == handler) pHandler = nullptr;
            return;
        }
        uint32_t i = 0;
        while (i < arrayCount && pHandlerArray[i] != handler) ++i;
        if (i == arrayCount) return;
        for (; i + 1 < arrayCount; ++i) pHandlerArray[i] = pHandlerArray[i + 1];
        if (--arrayCount == 1) {
            pHandler = pHandlerArray[0];
            GMemory::Free(pHandlerArray);
            pHandlerArray = nullptr;
        }
    }

private:
    Handler* pHandler = nullptr;
    Handler** pHandlerArray = nullptr;
    uint32_t arrayCount = 0;
};

} // namespace Scaleform
