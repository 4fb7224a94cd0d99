// The balloon cluster a fainted player floats down on, once let go: it rises 8 units a second for
// the time it was given (not while the party is down) and goes back to the generator when its time
// is up and the player has left the fainted action.
#include "Engine/Game/zBalloonGenerator.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVYRNPlayerAction.h"

namespace {

constexpr float kBalloonRiseSpeed = 8.0f;

} // namespace

void zVYRNPlayer::UpdateBalloon(float dt) {
    if (!balloon) return;
    if (balloonTimeLeft > 0.0f && balloonRise) {
        if (!IsDead()) balloonTimeLeft -= dt;
        balloonHeightMod += kBalloonRiseSpeed * dt;
        balloon->SetPosition({balloonPos.x, balloonPos.y + balloonHeightMod, balloonPos.z});
        balloon->Update(dt);
    }
    if (balloonTimeLeft <= 0.0f && actionManager.GetCurrentActionID() != zVYRNActionID::Fainted) {
        balloonTimeLeft = 0.0f;
        DropBalloon();
    }
}

void zVYRNPlayer::DropBalloon() {
    if (!balloon) return;
    zBalloonGenerator::GetInstance()->DeactivateBalloon(balloon);
    balloon = nullptr;
}
