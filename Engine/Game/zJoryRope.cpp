#include "Engine/Game/zJoryRope.h"

#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Game/zVYRNContextActionGesture.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kRopeRatioTolerance = 0.00001f;

} // namespace

int zJoryRope::GetContextID() { return Zozu::eContextActionID_JoryRope; }

void zJoryRope::TimeStep(float dt) {
    timerInactive = std::max(0.0f, timerInactive - dt);
    if (joryPlayer) ropeLengthCurrent = std::min(ropeLengthTotal, ropeLengthCurrent + kPayOutSpeed * dt);
}

zAnimPackage* zJoryRope::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_JORY: return joryAnim;
    case PLAYER_OSRIC: return osricAnim;
    default: return nullptr;
    }
}

void zJoryRope::GetStartDirection(zPlayer*, xVec3& out) { out = startDirection; }

void zJoryRope::AttachOsric(zOsricPlayer* osric) {
    osricPlayer = osric;
    zEntEvent(this, 0, this, kEventOsricAttached, nullptr, FE_NO);
    iconEnabled = false;
}

void zJoryRope::ReleaseOsric() {
    if (!osricPlayer) return;
    osricDistToJory = -1.0f;
    timerInactive = kInactiveAfterRelease;
    // The climb hears of it by its id: by now the old man may already be in another action (his
    // climb's own End releases him too), which must not be written to.
    if (zOsricPlayerJoryRope* climb = zOsricPlayerJoryRope::Of(osricPlayer)) climb->detachFromRope = true;
    osricPlayer = nullptr;
    iconEnabled = true;
}

bool zJoryRope::FullyLowered() const {
    if (!(ropeLengthTotal > 0.0f)) return false;
    return std::fabs(ropeLengthCurrent / ropeLengthTotal - 1.0f) <= kRopeRatioTolerance;
}

bool zJoryRope::Idle() const { return std::fabs(timerInactive) <= kRopeRatioTolerance; }
