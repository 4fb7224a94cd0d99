#include "Engine/Game/zPushPull.h"

#include <algorithm>

const zPushPull::AttachRecord* zPushPull::RecordOf(const zPlayer* p) const {
    const int count = std::clamp(CharactersNeeded, 0, kMaxAttached);
    for (int i = 0; i < count; ++i)
        if (attached[i].player == p) return &attached[i];
    return nullptr;
}

const zPushPull::AttachPoint* zPushPull::PointOf(const AttachRecord& record) const {
    if (!attachPoints || record.attachPoint < 0 || record.attachPoint >= attachPointCount) return nullptr;
    return &attachPoints[record.attachPoint];
}
