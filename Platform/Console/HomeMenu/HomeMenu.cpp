// The least HOME button menu: it checks that it was given its data and ends with the choice of the
// remotes it is passed or of the controller script, or at once after a black-out; its picture is a
// simple overlay (HomeMenuDraw.cpp). Used from the main thread only (the controller library plays the
// script on it at every retrace).
#include "Platform/Console/HomeMenu/HomeMenu.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/Harness.h"
#include "Platform/Host/InputScript.h"

namespace {

// Every button counts as held when the menu opens, so the press that opened it must be let go first.
constexpr uint32_t kAllHeld = 0xFFFFFFFFu;

struct Menu {
    bool created;
    bool usable; ///< it was given every buffer it needs
    bool blackOut;
    int frames;
    int selected;
    int cursor;                  ///< the button the remotes would choose
    uint32_t held[PAD_CHANNELS]; ///< the buttons each remote held at the menu's last frame
};

Menu gMenu{false, false, false, 0, HBM_SELECT_NONE, HBM_SELECT_RETURN, {}};
int gScriptChoice = HBM_SELECT_NONE;

// The cursor's order across the overlay: "Wii Menu", "Reset", then "Close" in the top bar.
constexpr int kCursorOrder[] = {HBM_SELECT_SYSTEM_MENU, HBM_SELECT_RESET, HBM_SELECT_RETURN};
constexpr int kCursorStops = 3;

int CursorMoved(int cursor, int step) {
    int at = 0;
    while (kCursorOrder[at] != cursor) ++at;
    return kCursorOrder[(at + step + kCursorStops) % kCursorStops];
}

// The remotes' new presses: left and right move the cursor, A chooses its button, B and HOME close
// the menu. A remote that cannot be read counts as holding everything.
int RemotesChoice(const HBMControllerData* controllers) {
    for (int ch = 0; ch < PAD_CHANNELS; ++ch) {
        const KPADStatus* kpad = controllers ? controllers->wiiCon[ch].kpad : nullptr;
        const uint32_t hold = kpad ? kpad->hold : kAllHeld;
        const uint32_t pressed = hold & ~gMenu.held[ch];
        gMenu.held[ch] = hold;
        if (pressed & (PAD_BUTTON_B | PAD_BUTTON_HOME)) return HBM_SELECT_RETURN;
        if (pressed & PAD_BUTTON_A) return gMenu.cursor;
        if (pressed & PAD_BUTTON_LEFT) gMenu.cursor = CursorMoved(gMenu.cursor, -1);
        if (pressed & PAD_BUTTON_RIGHT) gMenu.cursor = CursorMoved(gMenu.cursor, 1);
    }
    return HBM_SELECT_NONE;
}

} // namespace

void HBMCreate(const HBMDataInfo* info) {
    gMenu = Menu{true, false, false, 0, HBM_SELECT_NONE, HBM_SELECT_RETURN, {kAllHeld, kAllHeld, kAllHeld, kAllHeld}};
    gMenu.usable = info && info->layoutBuf && info->spkSeBuf && info->msgBuf && info->configBuf && info->mem && info->memSize > 0;
    if (!gMenu.usable) OSReport("HBM: the menu lacks its data or work memory; it closes at once\n");
}

void HBMInit() {}
void HBMSetAdjustFlag(int) {}
void HBMCreateSound(void*, void*, uint32_t) {}
void HBMUpdateSound() {}
int HBMCalc(const HBMControllerData* controllers) {
    if (!gMenu.created) return HBM_SELECT_RETURN;
    if (gMenu.selected != HBM_SELECT_NONE) return gMenu.selected;
    ++gMenu.frames;
    const int remotes = RemotesChoice(controllers);
    if (gMenu.blackOut || !gMenu.usable) {
        gMenu.selected = HBM_SELECT_RETURN;
    } else if (gScriptChoice != HBM_SELECT_NONE) {
        gMenu.selected = gScriptChoice;
        gScriptChoice = HBM_SELECT_NONE;
    } else if (remotes != HBM_SELECT_NONE) {
        gMenu.selected = remotes;
    } else if (!Host::GetHarness().WindowOpen() && Host::GetInputScript().Exhausted()) {
        // Headless, only the script can still choose; in the window the person in front of it can.
        OSReport("HBM: the controller script makes no choice in the HOME button menu; back to the game\n");
        gMenu.selected = HBM_SELECT_RETURN;
    }
    return gMenu.selected;
}

void HBMStartBlackOut() {
    if (gMenu.created) gMenu.blackOut = true;
}

int HBMGetSelectBtnNum() { return gMenu.selected; }
int HBMIsReassignedControllers() { return 0; }

void HBMDelete() { gMenu.created = false; }

void HBMDeleteSound() {}

void HBMScriptChoose(int button) {
    if (button >= HBM_SELECT_RETURN && button <= HBM_SELECT_RESET) gScriptChoice = button;
}

int HBMCursor() { return gMenu.created ? gMenu.cursor : HBM_SELECT_NONE; }

bool HBMTestIsOpen() { return gMenu.created; }
bool HBMTestBlackedOut() { return gMenu.blackOut; }
int HBMTestFrames() { return gMenu.frames; }
