#pragma once
// What the humans' button-mash interactions share (the old man's pry and balloon, the boy's rope
// cut): five presses of the activity button (or a shake) while the prompt blinks over his head win,
// and he keeps his normal movement throughout.

#include "Engine/Game/zButtonMashIcon.h"
#include "Engine/Game/ePlayerName.h"
#include "Engine/Game/zVYRNPlayerAction.h"

class zAnimPackage;

class zVYRNPlayerMashAction : public zVYRNPlayerInterAction {
public:
    /// The user flag of the states in which presses count and the prompt blinks.
    static constexpr uint32_t kPromptFlag = 0x4000;
    static constexpr int kPressesNeeded = 5;
    /// The prompt's kind and how long each of its two pictures shows.
    static constexpr int kPromptKind = 5;
    static constexpr float kPromptSwitchTime = 0.1f;
    /// The success transition is tried before the failure at the end of the mashing.
    static constexpr uint16_t kSuccessPriority = 1001;

    void Move(xScene* scene, float dt, xEntFrame* frame) override;

    int numPressed = 0;
    zButtonMashIcon masher;

protected:
    /// No presses yet; the prompt set up, hidden until the first blink or shown at once.
    void BeginMash(bool hidden);
};

/// Before-enter step of a mash state: the state plays the clip `package` gives `name` for it, when
/// there is a package.
void zMashStateClip(xAnimState* state, zAnimPackage* package, ePlayerName name);
