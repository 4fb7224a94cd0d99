#pragma once
// Moving a person's controller from one character to another: the person steering A takes over B,
// and the AI drives A from then on. The game loop asks every frame whether someone pressed the
// switch-character button (kind 0); actions, devices and the pad manager ask for forced switches of
// particular kinds (1 to 9). Every switch is traced (`switch kind=K from=S to=T`).

#include "Engine/Core/x/xVec3.h"

#include <cstdint>

class xBase;
class zPlayer;

class zPlayerSwitcher {
public:
    /// Request kinds.
    enum Kind : int {
        kVoluntary = 0,      ///< the game loop: the switch-character button
        kHiddenPartner = 1,  ///< the fainted action and the summon: a person on a hidden partner
        kFaintedRespawn = 2, ///< the fainted action's balloon-respawn check
        kOldManToBoy = 3,    ///< the old man starts the boy's rope action
        kOldManToDog = 4,    ///< a swim volume lets the old man join the dog
        kBoyToOldMan = 5,
        kBirdToHuman = 6,
        kDogToOldMan = 7,
        kDogToHuman = 8,
        kBoyToOldManOrDog = 9,
        kKinds = 10,
    };
    /// The kind a switch made directly (the combat and slide character choice) is traced with.
    static constexpr int kDirect = -1;
    /// Seconds the new character's overhead marker shows.
    static constexpr float kMarkerSeconds = 5.0f;
    /// The play event of the switch sound object.
    static constexpr uint32_t kEventPlaySound = 0x3835F5B0;

    /// No slot considered yet; the switch sound found by its reference.
    static void SceneSetup();
    /// The frame's switch request (kind 0) or a forced one (kinds 1 to 9). Kind 0 does nothing while
    /// any enemy lives.
    static void Update(float dt, int kind);
    /// Exchanges the controllers of `a` and `b` and tells the HUD; a person who takes `b` over hears
    /// the switch sound and sees `b`'s marker.
    static void Switch(zPlayer* a, zPlayer* b) { Switch(a, b, kDirect); }
    /// Scene reset: no slot considered.
    static void ClearUpdated();

    /// Slots considered, or made human, during the current Update.
    static uint8_t updated[4];
    static xBase* characterSwitchSnd;
    static xVec3 sndPos;

private:
    static void Switch(zPlayer* a, zPlayer* b, int kind);
    /// The forced direct switch of kind `kind` for the person on `p`; whether it ended the request.
    static bool ForcedSwitch(zPlayer* p, int kind);
    /// The partner search of a voluntary switch (or of a kind that has a rule there) from slot `i`;
    /// whether it ended the request.
    static bool PartnerSearch(int i, int kind);
    /// The HUD index the new person on `b` shows under: -1 for none.
    static int HudIndex(const zPlayer* b);
    static void Announce(zPlayer* b);
};
