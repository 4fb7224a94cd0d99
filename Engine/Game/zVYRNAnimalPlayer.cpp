/*
 * Runs the walk-off of an animal partner that is sent away. Unsummon picks an exit point, orders
 * the AI there and locks switching. DefaultUpdate then tests whether the partner has left the
 * screen or reached that point, and if so Vanish takes it out of play. The unsummoning flag ties
 * these steps together, and Reset clears it.
 */
#include "Engine/Game/zVYRNAnimalPlayer.h"

#include "Engine/Core/x/xWMLTypes.h"
#include "Engine/Game/zDirection.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zViewport.h"

#include <cmath>

namespace {

// Bit 0 of an entity's physics flags: it takes part in the physics world.
constexpr uint8_t kAnimalPhysicsFlag = 0x1;

void AnimalHideImage(zUIImage* image) {
    if (image) zEntEvent(nullptr, 0, image, kUIImageInvisibleEvent, nullptr, FE_NO);
}

} // namespace

void zVYRNAnimalPlayer::Reset() {
    zVYRNPlayer::Reset();
    unsummoning = false;
    unsummonPos = {0.0f, 0.0f, 0.0f};
}

void zVYRNAnimalPlayer::HandleEvent(xBase* from, unsigned int event, Zozu::EventAny* params) {
    static const unsigned int kSwallowed[] = {xWMLTypesEventID("Quib Summon"), xWMLTypesEventID("Quib Unsummon"),
                                              xWMLTypesEventID("Bosk Summon"), xWMLTypesEventID("Bosk Unsummon")};
    for (unsigned int swallowed : kSwallowed)
        if (event == swallowed) return;
    zVYRNPlayer::HandleEvent(from, event, params);
}

void zVYRNAnimalPlayer::Unsummon(zDirection* direction) {
    unsummoning = true;
    // Filled in first, so that without a direction the exit point is where the partner stands and
    // the next update can find it arrived.
    unsummonPos = frame ? frame->mat.pos : Position();
    if (direction) direction->GetLocation(&unsummonPos);
    playerAI.SendMoveToCommand(unsummonPos, {0.0f, 0.0f, 1.0f});
    switchLock = true;
}

void zVYRNAnimalPlayer::DefaultUpdate(float dt) {
    zVYRNPlayer::DefaultUpdate(dt);
    if (!unsummoning) return;
    const xVec3 at = frame ? frame->mat.pos : Position();
    xVec2 screen{0.0f, 0.0f};
    zViewportWorldToScreen(0, at, screen);
    const bool offScreen = std::fabs(screen.x) > kOffScreen || std::fabs(screen.y) > kOffScreen;
    // Height is left out. Offsets of 0.6 and 0.7 give 0.36 + 0.49 = 0.85, below 1, so the partner
    // has arrived.
    const float dx = at.x - unsummonPos.x, dz = at.z - unsummonPos.z;
    const bool arrived = dx * dx + dz * dz < kArrivedDistance * kArrivedDistance;
    if (offScreen || arrived) Vanish();
}

void zVYRNAnimalPlayer::Vanish() {
    static const unsigned int kPlayerUnsummoned = xWMLTypesEventID("Player Unsummoned");
    // Drops unsummoning as well, so the next DefaultUpdate returns early instead of sending the
    // event again.
    Reset();
    zSceneSwitchOffPlayer(this);
    pflags &= static_cast<uint8_t>(~kAnimalPhysicsFlag);
    AnimalHideImage(offScreenArrow);
    AnimalHideImage(offScreenFace);
    zEntEvent(this, 0, this, kPlayerUnsummoned, nullptr, FE_NO);
}
