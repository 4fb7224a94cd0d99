/*
 * Guards both inventory calls with open_, so a repeated Take or Undo moves no second item.
 */
#include "Engine/Game/zPlayerItemClaim.h"

#include "Engine/Game/zPlayer.h"

bool zPlayerItemClaim::Take() {
    if (open_) return true;
    open_ = (zPlayer::inventory.*use_)();
    return open_;
}

void zPlayerItemClaim::Undo() {
    if (!open_) return;
    open_ = false;
    (zPlayer::inventory.*giveBack_)();
}
