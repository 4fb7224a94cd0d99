/*
 * Begin only forwards to PlayWiimoteSound, which stays silent while GetInstance yields no old man.
 */
#include "Engine/Game/zOsricPlayerActionMelee.h"

#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"

void zOsricPlayerMelee::Begin() { PlayWiimoteSound(); }

void zOsricPlayerMelee::PlayWiimoteSound() {
    if (zOsricPlayer* osric = zOsricPlayer::GetInstance()) zVyrnWiimoteSoundHelper::GetInstance()->Play(eSwipe, osric);
}
