// The combat and slide character choice: when enemies attack, or a slide begins, the single person
// is asked (with a system message box) whether the old man or the boy takes part, is handed that
// character, and the others are locked out of switching until it is over.
#include "Engine/Game/zEntEvent.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zPlayerHud.h"
#include "Engine/Game/zPlayerInputPadMgr.h"
#include "Engine/Game/zVYRNPlayer.h"
#include "Engine/Game/zVyrnWiimoteSoundHelper.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/TRC/MsgBoxManager.h"

#include <algorithm>
#include <cstdint>

CombatPlayer zVYRNPlayer::combatPlayerLock = NotInCombat;
zVYRNPlayer::SlidePlayer zVYRNPlayer::slidePlayerLock = zVYRNPlayer::NotSliding;
bool zVYRNPlayer::isJorySwitchable = false;
bool zVYRNPlayer::isBoskSwitchable = false;
bool zVYRNPlayer::messageBoxCreationOK = false;
int32_t zVYRNPlayer::combatQuestionCountdown = 0;
TRC::TRCMsgBox zVYRNPlayer::combatMsgBox;
TRC::TRCMsgBox zVYRNPlayer::slideMsgBox;

namespace {

constexpr uint32_t kEventLockSwitch = 0x40130E5A, kEventUnlockSwitch = 0xC9C0543C;
// The box's flag word: the question's kind, and whether a person steers the boy.
constexpr uint32_t kCombatQuestionFlags = 0x00010000, kSlideQuestionFlags = 0x00010001, kBoyIsHumanFlag = 0x100;

int ChoiceListedPlayers() { return std::min(globals.players.numPlayers, kMaxPlayers); }

// The first listed player of the character; every listed player is a game-level one.
zVYRNPlayer* Character(ePlayerName name) {
    for (int i = 0; i < ChoiceListedPlayers(); ++i) {
        zPlayer* p = globals.players.playerArray[i];
        if (p && p->eName == name) return static_cast<zVYRNPlayer*>(p);
    }
    return nullptr;
}

zPlayer* FirstHuman() {
    for (int i = 0; i < ChoiceListedPlayers(); ++i) {
        zPlayer* p = globals.players.playerArray[i];
        if (p && !p->IsAI()) return p;
    }
    return nullptr;
}

void SendLockEvent(zPlayer* p, uint32_t event) {
    if (p) zEntEvent(nullptr, 0, p, event, nullptr, FE_NO);
}

// The person on `from` takes `to` over; a person already on `to` hears the switch sound instead.
void HandOver(zPlayer* from, zPlayer* to) {
    if (!to) return;
    if (!to->IsAI()) {
        zVyrnWiimoteSoundHelper::GetInstance()->Play(eCharacterSwitch, to);
        return;
    }
    if (from && !from->IsAI()) zPlayerSwitcher::Switch(from, to);
}

void AskQuestion(TRC::TRCMsgBox& box, const char* message, const char* header, uint32_t flags) {
    const zPlayer* boy = Character(PLAYER_JORY);
    box.message = message;
    box.yesText = "=FONT_OSRIC_NAME";
    box.noText = "=FONT_JORY_NAME";
    box.header = header;
    box.image = TRC::TRCMsgBox::Image_None;
    box.promptType = TRC::TRCMsgBox::Button_Yes_No;
    box.msgType = TRC::TRCMsgBox::MsgType_LowPriority;
    box.responseType = TRC::TRCMsgBox::Response_None;
    box.inputType = TRC::TRCMsgBox::InputTypePrimary;
    box.userData = reinterpret_cast<void*>(static_cast<uintptr_t>(flags | (boy && !boy->IsAI() ? kBoyIsHumanFlag : 0)));
    // A box left in the queue by a reset is never queued twice.
    TRC::MsgBoxManager::Instance().Remove(&box);
    TRC::MsgBoxManager::Instance().Add(&box);
}

// The person's answer. A box that another one pre-empted gives none: the choice waits for the next
// scene reset, and the box leaves the queue, since an answer given to it later is not read.
TRC::TRCMsgBox::ResponseType Answer(TRC::TRCMsgBox& box, const char* question) {
    if (box.responseType != TRC::TRCMsgBox::Response_Preempted) return box.responseType;
    Host::TracePrint(Host::Trace::Switch, "switch question %s preempted", question);
    TRC::MsgBoxManager::Instance().Remove(&box);
    box.responseType = TRC::TRCMsgBox::Response_None;
    return TRC::TRCMsgBox::Response_None;
}

void StartCombat() {
    zVYRNPlayer* dog = Character(PLAYER_BOSK);
    if (zPlayerInputNS::GetPadManager()->GetNumActualHumanPlayers() == 2) {
        zVYRNPlayer::combatPlayerLock = InCombat;
        zPlayerHudShowAbilities();
        return;
    }
    const zVYRNPlayer* boy = Character(PLAYER_JORY);
    zVYRNPlayer::isJorySwitchable = boy && !boy->switchLock;
    zVYRNPlayer::isBoskSwitchable = dog && !dog->switchLock;
    if (!zVYRNPlayer::isJorySwitchable) {
        zVYRNPlayer::combatPlayerLock = PickAFighter;
        return;
    }
    if (zVYRNPlayer::combatQuestionCountdown == 0) {
        zPlayerHudShowAbilitiesNow();
        zVYRNPlayer::combatQuestionCountdown = zVYRNPlayer::kCombatQuestionDelay;
    } else if (zVYRNPlayer::combatQuestionCountdown == 1) {
        AskQuestion(zVYRNPlayer::combatMsgBox, "=GLOBAL_DOGATTACK_MESSAGE", "=GLOBAL_DOGATTACK_HEADER", kCombatQuestionFlags);
        zVYRNPlayer::combatPlayerLock = PickAFighter;
    }
}

void PickFighter() {
    zVYRNPlayer* oldMan = Character(PLAYER_OSRIC);
    zVYRNPlayer* boy = Character(PLAYER_JORY);
    zVYRNPlayer* dog = Character(PLAYER_BOSK);
    const TRC::TRCMsgBox::ResponseType answer =
        zVYRNPlayer::isJorySwitchable ? Answer(zVYRNPlayer::combatMsgBox, "combat") : TRC::TRCMsgBox::Response_Yes;
    if (answer == TRC::TRCMsgBox::Response_Yes) {
        zPlayer* const* listed = globals.players.playerArray;
        const bool firstTwoDiffer = ChoiceListedPlayers() >= 2 && listed[0] && listed[1] && listed[0]->IsAI() != listed[1]->IsAI();
        // A person on the dog moves to a human first.
        if (dog && !dog->IsAI() && firstTwoDiffer) zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToHuman);
        HandOver(FirstHuman(), oldMan);
        SendLockEvent(boy, kEventLockSwitch);
        SendLockEvent(dog, kEventLockSwitch);
    } else if (answer == TRC::TRCMsgBox::Response_No) {
        HandOver(FirstHuman(), boy);
        SendLockEvent(oldMan, kEventLockSwitch);
        SendLockEvent(dog, kEventLockSwitch);
    } else {
        return;
    }
    zVYRNPlayer::combatPlayerLock = InCombat;
    zPlayerHudShowAbilities();
}

void EndCombat() {
    SendLockEvent(Character(PLAYER_OSRIC), kEventUnlockSwitch);
    if (zVYRNPlayer::isJorySwitchable) SendLockEvent(Character(PLAYER_JORY), kEventUnlockSwitch);
    if (zVYRNPlayer::isBoskSwitchable) SendLockEvent(Character(PLAYER_BOSK), kEventUnlockSwitch);
    zVYRNPlayer::ResetCombatPlayerLock();
}

// Both humans are steered by people: with one listed player, that one; else the first two.
bool EveryPlayerThatMattersIsHuman() {
    zPlayer* const* listed = globals.players.playerArray;
    const int n = ChoiceListedPlayers();
    if (n == 1) return listed[0] && !listed[0]->IsAI();
    return n > 1 && listed[0] && listed[1] && !listed[0]->IsAI() && !listed[1]->IsAI();
}

void PickSlider() {
    zVYRNPlayer* oldMan = Character(PLAYER_OSRIC);
    zVYRNPlayer* boy = Character(PLAYER_JORY);
    const TRC::TRCMsgBox::ResponseType answer = Answer(zVYRNPlayer::slideMsgBox, "slide");
    if (answer == TRC::TRCMsgBox::Response_No) {
        // The boy takes the old man's place on the slope, and the old man the boy's.
        if (boy && oldMan && boy->frame && oldMan->frame) {
            const xMat4x3 boyAt = boy->frame->mat, oldManAt = oldMan->frame->mat;
            boy->SetPlayerTransform(oldManAt, nullptr, nullptr);
            oldMan->SetPlayerTransform(boyAt, nullptr, nullptr);
        }
        if (boy && oldMan) boy->slideSurface = oldMan->slideSurface;
        HandOver(oldMan, boy);
        SendLockEvent(boy, kEventLockSwitch);
    } else if (answer == TRC::TRCMsgBox::Response_Yes) {
        HandOver(boy, oldMan);
        SendLockEvent(oldMan, kEventLockSwitch);
    } else {
        return;
    }
    zVYRNPlayer::slidePlayerLock = zVYRNPlayer::Sliding;
}

} // namespace

void zVYRNPlayer::ResetCombatPlayerLock() {
    combatPlayerLock = NotInCombat;
    zPlayerHudHideAbilities();
}

void zVYRNPlayer::PickACombatPlayer() {
    if (combatQuestionCountdown > 0) --combatQuestionCountdown;
    switch (combatPlayerLock) {
    case NotInCombat:
        if (!messageBoxCreationOK || zVyrnCombat::numLiveEnemies == 0) return;
        zPlayerSwitcher::Update(0.0f, zPlayerSwitcher::kDogToHuman);
        StartCombat();
        break;
    case PickAFighter: PickFighter(); break;
    case InCombat:
        if (zVyrnCombat::numLiveEnemies == 0) combatPlayerLock = ExitingCombat;
        break;
    case ExitingCombat: EndCombat(); break;
    }
}

void zVYRNPlayer::PickASlidePlayer() {
    switch (slidePlayerLock) {
    case SetSlidingMsg:
        if (!messageBoxCreationOK) return;
        if (EveryPlayerThatMattersIsHuman()) {
            slidePlayerLock = Sliding;
            SendLockEvent(Character(PLAYER_JORY), kEventLockSwitch);
            SendLockEvent(Character(PLAYER_OSRIC), kEventLockSwitch);
        } else {
            slidePlayerLock = PickASlider;
            AskQuestion(slideMsgBox, "=GLOBAL_SLIDESTART_MESSAGE", "=GLOBAL_SLIDESTART_HEADER", kSlideQuestionFlags);
        }
        break;
    case PickASlider: PickSlider(); break;
    case ExitingSlide:
        SendLockEvent(Character(PLAYER_OSRIC), kEventUnlockSwitch);
        SendLockEvent(Character(PLAYER_JORY), kEventUnlockSwitch);
        slidePlayerLock = NotSliding;
        break;
    case NotSliding:
    case Sliding: break;
    }
}
