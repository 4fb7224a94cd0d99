/*
 * Turns the presses of one button into a rate and tells the checker's own links when that rate
 * changes band. A checker takes its slot number from the controller's count when it is made, files
 * itself in the controller's list on the scene-enter event, and is then updated through that list
 * by UpdateAll. An update first works out the rate from the press completed in an earlier frame,
 * then sends the band event, and reads the button last. The controller's Init has to run before a
 * scene's checkers are made, because it sets the slot count back to zero.
 */
#include "Engine/Game/zButtonMasherMashChecker.h"

#include "Engine/Core/x/xEnt.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zPlayer.h"
#include "Engine/Game/zPlayerInput.h"
#include "Engine/Game/zScene.h"
#include "Platform/Console/OS/OS.h"

#include <cstring>

int zButtonMasherController::objectCount = 0;
zButtonMasherMashChecker** zButtonMasherController::objectArray = nullptr;
int zButtonMasherController::capacity = 0;

namespace {

enum MasherBand : int { kBandNone, kBandLow, kBandMedium, kBandHigh };

// A rate on a threshold belongs to the band it opens, for the rate before and after a frame's
// change alike, so a steady rate never sends an event again.
MasherBand BandOf(float rate, const zButtonMasherWidgetAsset& a) {
    // The thresholds are tried from the highest down, so the first match wins: with thresholds 2,
    // 4 and 6, a rate of 4.0 gives the medium band and 1.9 gives none.
    if (rate >= a.High_Rate_Threshold.Get()) return kBandHigh;
    if (rate >= a.Medium_Rate_Threshold.Get()) return kBandMedium;
    if (rate >= a.Low_Rate_Threshold.Get()) return kBandLow;
    return kBandNone;
}

// Indexed by MasherBand, so the order here must stay that of the enum.
constexpr uint32_t kBandEvents[] = {kEventMasherNoRate, kEventMasherLowRate, kEventMasherMediumRate, kEventMasherHighRate};

// The player's input action of each ButtonType value (Start, Select, Aux1, Aux2, Up, Right, Down,
// Left, L1 to L4, R1 to R4, A to F): the action the player's pad answers on that button, none for
// a button no action reads.
constexpr int kMasherButtonActions[] = {
    zPlayerInputNS::GAMEACTION_PAUSE,           -1, -1, -1,
    zPlayerInputNS::GAMEACTION_SPECIAL_SUMMON,  zPlayerInputNS::GAMEACTION_RIGHT,
    zPlayerInputNS::GAMEACTION_SPECIAL_TAUNT,   zPlayerInputNS::GAMEACTION_LEFT,
    zPlayerInputNS::GAMEACTION_CONTEXT,         zPlayerInputNS::GAMEACTION_SWITCH_CHARACTER, -1, -1,
    -1,                                         zPlayerInputNS::GAMEACTION_HINT,             -1, -1,
    zPlayerInputNS::GAMEACTION_JUMP,            zPlayerInputNS::GAMEACTION_ACTIVITY,         -1, -1, -1, -1};
constexpr uint32_t kMasherButtonCount = sizeof(kMasherButtonActions) / sizeof(kMasherButtonActions[0]);
static_assert(kMasherButtonCount == 22);

} // namespace

int zButtonMasherAction(uint32_t button) { return button < kMasherButtonCount ? kMasherButtonActions[button] : -1; }

World::Entity* Zozu::Button_Masher_Widget::Create(World::EntityHandleBase* handle, Button_Masher_Widget* asset) {
    if (!World::xOGEntityRecordFits(handle, asset)) return nullptr;
    zButtonMasherMashChecker* checker = World::xOGEntityNew<zButtonMasherMashChecker>(handle);
    if (checker) checker->Init(asset);
    return checker;
}

void zButtonMasherMashChecker::Init(const zButtonMasherWidgetAsset* record) {
    xBaseInit(this, &record->base);
    asset = record;
    eventFunc = EventCB;
    linkArray = &record->EventLinksNew;
    privateFlags = {};
    curRate = curVelocity = timer = 0.0f;
    button = record->Button.Get();
    FindInput();
    ResetButton();
    objectArrayIdx = zButtonMasherController::objectCount++;
}

void zButtonMasherMashChecker::FindInput() {
    // The type is checked before the cast, so an id that names no object, or an object that is no
    // player, leaves the input null.
    xBase* object = zSceneFindObject(asset->Player.Get());
    playerInput = object && xBaseIsA(object, kPlayerTypeIndex) ? static_cast<zPlayer*>(object)->playerInput : nullptr;
}

void zButtonMasherMashChecker::ResetButton() { cycleDone = pressed = false; }

void zButtonMasherMashChecker::Start() {
    // Sent on the change from stopped to running; a second start while it runs sends nothing.
    if (!privateFlags.on) zEntEvent(this, 0, this, kEventMasherNoRate, nullptr, FE_YES);
    privateFlags.on = true;
}

void zButtonMasherMashChecker::EventCB(xBase*, xBase* to, unsigned int event, Zozu::EventAny*) {
    auto* checker = static_cast<zButtonMasherMashChecker*>(to);
    switch (event) {
    case kEventMasherSceneEnter:
        // The player may have been made after the checker.
        if (!checker->playerInput) checker->FindInput();
        if (!checker->playerInput)
            OSReport("zButtonMasherMashChecker 0x%016llX: 0x%016llX is no player; it counts no presses\n",
                     static_cast<unsigned long long>(checker->id), static_cast<unsigned long long>(checker->asset->Player.Get()));
        zButtonMasherController::Register(checker);
        checker->Start();
        break;
    case kEventMasherStart: checker->Start(); break;
    case kEventMasherStop: checker->privateFlags.on = false; break;
    default: break;
    }
}

void zButtonMasherMashChecker::Update(float dt) {
    if (!privateFlags.on) return;
    const float r = curRate;
    float d = 0.0f;
    timer += dt;
    if (cycleDone) {
        ResetButton();
        // The first completed press only starts the measurement.
        if (!privateFlags.doCalcRate) privateFlags.doCalcRate = true;
        else d = 1.0f / timer - r;
        // The clock restarts at the first press too, so the second one is measured from it and not
        // from the start.
        timer = 0.0f;
    } else if (timer > asset->Time_Before_Decay.Get()) {
        // Clearing the flag makes the next press begin a new measurement, so the pause itself is
        // not counted as a slow press.
        privateFlags.doCalcRate = false;
        const float decay = asset->Decay_Rate.Get();
        // The last step lands on zero instead of passing it: at decay 2 and dt 0.1, a rate of 3
        // falls to 2.8 and a rate of 0.15 falls to 0. A decay of 0 drops the rate at once.
        d = decay == 0.0f || r <= decay * dt ? -r : -decay * dt;
    }
    const float n = r + d;
    const MasherBand to = BandOf(n, *asset);
    // A jump over several bands sends one event, that of the band reached.
    if (BandOf(r, *asset) != to) zEntEvent(this, 0, this, kBandEvents[to], nullptr, FE_YES);
    curRate = n;
    const int action = zButtonMasherAction(button);
    if (!playerInput || action < 0) return;
    const auto which = static_cast<zPlayerInputNS::Action>(action);
    if (playerInput->Pressed(which, false, false)) pressed = true;
    // A release counts after a press seen here, so letting go of a button already held at the
    // start completes nothing.
    if (pressed && playerInput->Released(which, false, false)) cycleDone = true;
}

void zButtonMasherController::Init() {
    objectCount = 0;
    objectArray = nullptr;
    capacity = 0;
}

void zButtonMasherController::Register(zButtonMasherMashChecker* checker) {
    const int slot = checker->objectArrayIdx;
    // Tests the slot against the checkers counted since the last Init, so a stale index is not
    // written.
    if (slot < 0 || slot >= objectCount) return;
    if (slot >= capacity) {
        // A checker made after the list was laid out gets a longer one; the old one goes with the
        // scene's memory.
        auto** grown = static_cast<zButtonMasherMashChecker**>(
            xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned int>(sizeof(zButtonMasherMashChecker*)) * static_cast<unsigned int>(objectCount), 0, eMemMgrTag_UI));
        if (!grown) {
            OSReport("zButtonMasherController: no memory for %d checkers; 0x%016llX is not updated\n", objectCount,
                     static_cast<unsigned long long>(checker->id));
            // The old list and its capacity are still in place here, so checkers filed earlier go
            // on being updated.
            return;
        }
        if (objectArray) std::memcpy(static_cast<void*>(grown), objectArray, sizeof(zButtonMasherMashChecker*) * static_cast<size_t>(capacity));
        objectArray = grown;
        // Room is made for the checkers counted so far: with three made, the first to enter lays
        // out three slots and the other two fit; a fourth made later has slot 3 and brings a list
        // of four.
        capacity = objectCount;
    }
    objectArray[slot] = checker;
}

void zButtonMasherController::UpdateAll(float dt) {
    // Runs to capacity and not to objectCount, which is already higher when a checker has been
    // made but has not entered.
    for (int i = 0; i < capacity; ++i)
        if (zButtonMasherMashChecker* checker = objectArray[i]) checker->Update(dt);
}
