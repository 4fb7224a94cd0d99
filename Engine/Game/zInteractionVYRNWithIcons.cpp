/*
 * Two independent switches govern the icon, one flipped by Start and Stop and one by the level's
 * events, so a player leaving the device cannot bring back an icon that the level has turned off.
 */
#include "Engine/Game/zInteractionVYRNWithIcons.h"

namespace {

constexpr uint32_t kEventInteractionIconOn = 0x13881812;
constexpr uint32_t kEventInteractionIconOff = 0xFEA44D64;

} // namespace

void zInteractionVYRNWithIcons::Start(zPlayer* p) {
    zInteractionVYRN::Start(p);
    iconEnabled = false;
}

void zInteractionVYRNWithIcons::Stop(zPlayer* p) {
    zInteractionVYRN::Stop(p);
    iconEnabled = true;
}

void zInteractionVYRNWithIcons::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    zInteractionVYRN::HandleEvent(sender, event, parameters);
    if (event == kEventInteractionIconOn) iconEventEnabled = true;
    else if (event == kEventInteractionIconOff) iconEventEnabled = false;
}

void zInteractionVYRNWithIcons::SetupIcons() {
    iconEnabled = true;
    iconEventEnabled = true;
}

void zInteractionVYRNWithIcons::UpdateIcons(float dt) {
    icon.enabled = iconEnabled && iconEventEnabled;
    icon.UpdateAndRender(dt);
}

void zInteractionVYRNWithIcons::ResetIcons() {
    icon.Reset();
    // Set after the reset, so that the icon ends up enabled whatever the reset leaves there.
    icon.enabled = true;
    iconEnabled = true;
    iconEventEnabled = true;
}
