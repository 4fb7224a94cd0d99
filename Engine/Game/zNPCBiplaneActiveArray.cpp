#include "Engine/Game/zNPCBiplaneActiveArray.h"

namespace {
xEnt* const* gActiveBiplanes = nullptr;
int gActiveBiplaneCount = 0;
} // namespace

void zNPCBiplaneActiveArray::Lend(xEnt* const* planes, int count) {
    gActiveBiplanes = planes;
    gActiveBiplaneCount = planes && count > 0 ? count : 0;
}

int zNPCBiplaneActiveArray::GetCount() { return gActiveBiplaneCount; }

xEnt* zNPCBiplaneActiveArray::GetElement(int i) { return i >= 0 && i < gActiveBiplaneCount ? gActiveBiplanes[i] : nullptr; }
