// The dog's life: init, scene set-up, reset and exit, his tow of the old man, the first-person view
// and the class-wide queries.
#include "Engine/Game/zBoskPlayer.h"

#include "Engine/Core/x/xString.h"
#include "Engine/Game/zCrawl.h"
#include "Engine/Game/zOsricPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Platform/Physics/PhysicsCharacterProxy.h"

namespace {

// His eyes for the first-person camera: above and ahead of his feet, with an 85-degree view.
constexpr float kBoskEyeHeight = 0.85f;
constexpr float kBoskEyeAhead = 0.5f;
constexpr float kBoskEyeFov = 1.4835298f;

// The name check is what makes the cast valid; null or another animal gives null, so the tow
// functions below do nothing for them.
zBoskPlayer* BoskOf(zVYRNPlayer* dog) { return dog && dog->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(dog) : nullptr; }

zPlayer* BoskDeadWeight(zVYRNPlayer* dog) {
    const zBoskPlayer* bosk = BoskOf(dog);
    return bosk ? bosk->deadWeight : nullptr;
}

// Without rebuildShape the link is cleared but the proxy keeps its present shape until
// CollisionShapeUpdate next runs.
void BoskDropDeadWeight(zVYRNPlayer* dog, bool rebuildShape) {
    zBoskPlayer* bosk = BoskOf(dog);
    if (!bosk) return;
    bosk->deadWeight = nullptr;
    if (rebuildShape) bosk->CollisionShapeUpdate();
}

// Passing null or a player other than the old man ends the tow. The link is set before the shape
// is rebuilt, because the shape depends on whether he is towing.
void BoskTowDeadWeight(zVYRNPlayer* dog, zPlayer* towed) {
    zBoskPlayer* bosk = BoskOf(dog);
    if (!bosk) return;
    bosk->deadWeight = towed && towed->eName == PLAYER_OSRIC ? static_cast<zOsricPlayer*>(towed) : nullptr;
    bosk->CollisionShapeUpdate();
}

// Returns pointers to the dog's own fields, not copies, so the crawl code works on the same link
// and grace timer as his crawl action. They hold only as long as he exists.
zCrawl::DogCrawlState BoskCrawlState(zPlayer* dog) {
    zBoskPlayer* bosk = dog && dog->eName == PLAYER_BOSK ? static_cast<zBoskPlayer*>(dog) : nullptr;
    if (!bosk) return {};
    return {&bosk->crawlLink, &bosk->isCrawling};
}

} // namespace

zBoskPlayer* zBoskPlayer::GetInstance() { return static_cast<zBoskPlayer*>(GetPlayerByName(nullptr, PLAYER_BOSK)); }

bool zBoskPlayer::InstanceIsVisible() {
    const zBoskPlayer* bosk = GetInstance();
    return bosk && (bosk->zPlayerFlags & kPlayerFlagVisible);
}

zBoskPlayer::zBoskPlayer() {
    eName = PLAYER_BOSK;
    // These hooks are static, so the old man's and the crawl's code can reach the dog without
    // knowing his class, but only once a dog has been constructed.
    zOsricPlayer::dogOperations = {&BoskDeadWeight, &BoskDropDeadWeight, &BoskTowDeadWeight};
    zCrawl::dogCrawlState = &BoskCrawlState;
}

void zBoskPlayer::Init(Zozu::xEntPlayerAsset* record) {
    eName = PLAYER_BOSK;
    isCrawling = 0.0f;
    deadWeight = nullptr;
    crawlLink = nullptr;
    leverLink = nullptr;
    sniffSet = nullptr;
    pWeight = 20.0f;
    zVYRNAnimalPlayer::Init(record);
    pad = playerInput;
    zBoskPlayerMeleeAttacks(playerAttackStates);
    InitCombat(playerAttackStates, 2);
    combatComponent.maximumHitPoints = 4.0f;
    // The maximum must be set first, since it is what gets copied. With the keep-health flag set,
    // a dog at 2 of 4 points stays at 2.
    if (!(zPlayerFlags & kPlayerFlagKeepHealthOnRaise)) combatComponent.currentHitPoints = combatComponent.maximumHitPoints;
    LEAN_MIN_ANGLE = 0.0873f;
    LEAN_MAX_ANGLE = 0.6981f;
    LEAN_SMOOTH_CONSTANT = 20.0f;
    LEAN_SMOOTH_MINRATE = 1.0f;
    LEAN_MOVE_MAXDEFLECT = 0.5f;
    FindCollarEffect();
    actionManager.Setup();
}

void zBoskPlayer::SceneSetup() {
    zVYRNAnimalPlayer::SceneSetup();
    SetupHeadAndJaw();
}

void zBoskPlayer::Reset() {
    zVYRNAnimalPlayer::Reset();
    isCrawling = 0.0f;
    deadWeight = nullptr;
    crawlLink = nullptr;
    leverLink = nullptr;
    sniffSet = nullptr;
    // Comes after the animal reset so that the proxy lands where that reset left his frame.
    if (pCharacterProxy && frame) pCharacterProxy->setPosition({frame->mat.pos.x, frame->mat.pos.y, frame->mat.pos.z});
}

void zBoskPlayer::Exit() {
    HavokRelease();
    zVYRNAnimalPlayer::Exit();
}

void zBoskPlayer::SetupFirstPersonCam() { AimFirstPersonCam(kBoskEyeHeight, kBoskEyeAhead, kBoskEyeFov); }

uint32_t zBoskPlayer::GetBehaviorSetRefHash() const { return xStrHash("Bosk_set_ref"); }
