// The least HOME button menu: it checks that it was given its data and ends with the scripted
// choice, or at once after a black-out; its picture is a simple overlay (HomeMenuDraw.cpp). Used from the main thread only (the controller library plays
// the script on it at every retrace).
#include "Platform/Console/HomeMenu/HomeMenu.h"

#include "Platform/Console/OS/OS.h"
#include "Platform/Host/InputScript.h"

namespace {

struct Menu {
    bool created;
    bool usable; ///< it was given every buffer it needs
    bool blackOut;
    int frames;
    int selected;
};

Menu gMenu{false, false, false, 0, HBM_SELECT_NONE};
int gScriptChoice = HBM_SELECT_NONE;

} // namespace

void HBMCreate(const HBMDataInfo* info) {
    gMenu = Menu{true, false, false, 0, HBM_SELECT_NONE};
    gMenu.usable = info && info->layoutBuf && info->spkSeBuf && info->msgBuf && info->configBuf && info->mem && info->memSize > 0;
    if (!gMenu.usable) OSReport("HBM: the menu lacks its data or work memory; it closes at once\n");
}

void HBMInit() {}
void HBMSetAdjustFlag(int) {}
void HBMCreateSound(void*, void*, uint32_t) {}
void HBMUpdateSound() {}
int HBMCalc(const HBMControllerData*) {
    if (!gMenu.created) return HBM_SELECT_RETURN;
    if (gMenu.selected != HBM_SELECT_NONE) return gMenu.selected;
    ++gMenu.frames;
    if (gMenu.blackOut || !gMenu.usable) {
        gMenu.selected = HBM_SELECT_RETURN;
    } else if (gScriptChoice != HBM_SELECT_NONE) {
        gMenu.selected = gScriptChoice;
        gScriptChoice = HBM_SELECT_NONE;
    } else if (Host::GetInputScript().Exhausted()) {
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

bool HBMTestIsOpen() { return gMenu.created; }
bool HBMTestBlackedOut() { return gMenu.blackOut; }
int HBMTestFrames() { return gMenu.frames; }
