#include "Engine/Game/zQuibDanglePoint.h"

zAnimPackage* zQuibDanglePoint::GetAnimPackage(ePlayerName name) {
    switch (name) {
    case PLAYER_QUIB: return quibBranchAnim;
    case PLAYER_OSRIC: return osricSwingAnim;
    case PLAYER_JORY: return jorySwingAnim;
    default: return nullptr;
    }
}

void zQuibDanglePoint::HandleEvent(xBase* sender, uint32_t event, Zozu::EventAny* parameters) {
    if (event == kEventQuibAttached) quibAttached = true;
    else if (event == kEventQuibDetached) quibAttached = false;
    else zInteractionVYRN::HandleEvent(sender, event, parameters);
}
