// How the boy's own actions hold the controls: the actions he never enters, the stick's route by
// action, walking while the bugle sounds, and the actions others may push him out of.
#include "Engine/Game/zCommonPlayerAction.h"
#include "Engine/Game/zJoryPlayer.h"
#include "Engine/Game/zJoryPlayerActionIDs.h"

void zJoryPlayer::ResetActionFlags() {
    zVYRNHumanPlayer::ResetActionFlags();
    actionManager.Disable(zCommonActionID::Ledge);
}

void zJoryPlayer::AbsControl(float x, float y, float dt) {
    switch (actionManager.GetCurrentActionID()) {
    case zJoryActionID::JoryRope: JoryRopeControl(x, y, dt); break;
    case zJoryActionID::LedgeShimmy: LedgeShimmyControl(x, y, dt); break;
    default: zVYRNHumanPlayer::AbsControl(x, y, dt);
    }
}

bool zJoryPlayer::CanPushAway() { return IsInBugleAction() || IsInBugNetAction() || zVYRNHumanPlayer::CanPushAway(); }
