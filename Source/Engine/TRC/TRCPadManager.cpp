/*
 * Compares the controllers and Nunchuks found on the enforced ports with the result of the
 * previous pass, and queues or removes a reconnect box when that changes. EnforcePadActivity opts
 * a port in, EnableAccessoryActivity adds the Nunchuk check, and Update does the comparing. The
 * padRemoved and nunchukRemoved bits record which boxes are queued, so a loss adds its box once
 * and not again on the next frame. MsgBoxManager is handed the addresses of boxes that are members
 * of the manager.
 */
#include "Source/Engine/TRC/TRCPadManager.h"

#include "Source/Engine/Graphics/MovieQueue.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/IO/Pad/Pad.h"
#include "Source/Engine/TRC/GameStrings.h"
#include "Source/Engine/TRC/MsgBoxManager.h"

#include <cstdio>

namespace TRC {

namespace {

bool ValidPort(int port) { return port >= 0 && port < TRCPadManager::kPorts; }
uint8_t Bit(int port) { return static_cast<uint8_t>(1u << port); }

// Ports count from 0 but the text keys from 1: port 0 looks up the key ending in "_1".
const char* ReconnectText(const char* format, int port) {
    char key[64];
    std::snprintf(key, sizeof key, format, port + 1);
    return FindGameString(StringKeyHash(key));
}

} // namespace

uint32_t StringKeyHash(const char* key) {
    // Unsigned arithmetic wraps modulo 2^32, so long keys are fine. "AB" gives 65 * 131 + 66 =
    // 8581.
    uint32_t h = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(key); *p; ++p) h = h * 131u + *p;
    return h;
}

TRCPadManager::TRCPadManager() {
    for (int p = 0; p < kPorts; ++p) {
        padDisconnectMsgBox[p].message = "";
        padDisconnectMsgBox[p].msgType = TRCMsgBox::MsgType_Controller;
        nunchukDisconnectMsgBox[p].message = "";
        nunchukDisconnectMsgBox[p].msgType = TRCMsgBox::MsgType_Nunchuk;
    }
}

void TRCPadManager::EnforcePadActivity(int port) {
    if (!ValidPort(port)) return;
    padEnabled |= Bit(port);
    padTrcEnforced |= Bit(port);
}

void TRCPadManager::EnableAccessoryActivity(int port, AccessoryType type) {
    if (ValidPort(port)) accessoryEnabled[port] |= type;
}

void TRCPadManager::DisablePadActivity(int port) {
    if (!ValidPort(port)) return;
    MsgBoxManager& boxes = MsgBoxManager::Instance();
    // The removed bits tell which boxes are queued, so they must be read here before they are
    // cleared below.
    if (padRemoved & Bit(port)) boxes.Remove(&padDisconnectMsgBox[port]);
    if (nunchukRemoved & Bit(port)) boxes.Remove(&nunchukDisconnectMsgBox[port]);
    const uint8_t keep = static_cast<uint8_t>(~Bit(port));
    padEnabled &= keep;
    padTrcEnforced &= keep;
    padRemoved &= keep;
    nunchukRemoved &= keep;
}

void TRCPadManager::DisableAllPadActivity() {
    for (int p = 0; p < kPorts; ++p) DisablePadActivity(p);
    padEnabled = padTrcEnforced = padRemoved = nunchukRemoved = 0;
}

void TRCPadManager::Update() {
    // A skipped pass leaves the bits as they were, so a change made meanwhile is noticed on the
    // next pass that runs.
    if (padTrcEnforced == 0 || Graphics::HasMovie() || !Graphics::SceneGraph::renderScaleformComponents) return;
    MsgBoxManager& boxes = MsgBoxManager::Instance();
    for (int p = 0; p < kPorts; ++p) {
        if (!(padTrcEnforced & Bit(p))) continue;
        const IO::Pad* pad = IO::GetPadFromPort(static_cast<unsigned int>(p));
        const bool present = pad && (pad->istate.flags & IO::kPadPresentFlag) != 0;

        if (padRemoved & Bit(p)) {
            if (present) {
                padRemoved &= static_cast<uint8_t>(~Bit(p));
                boxes.Remove(&padDisconnectMsgBox[p]);
            }
        } else if (!present) {
            padRemoved |= Bit(p);
            // The controller box replaces a Nunchuk box of the same port.
            if (nunchukRemoved & Bit(p)) {
                nunchukRemoved &= static_cast<uint8_t>(~Bit(p));
                boxes.Remove(&nunchukDisconnectMsgBox[p]);
            }
            padDisconnectMsgBox[p].message = ReconnectText("UI_TXT_RECONNECT_CONTROLLER_%d", p);
            padDisconnectMsgBox[p].image = TRCMsgBox::Image_Caution;
            boxes.Add(&padDisconnectMsgBox[p]);
        }

        // By now a present controller has its padRemoved bit clear and a missing one has its
        // nunchukRemoved bit clear, so a port never has both boxes queued. A controller that
        // returns without its Nunchuk swaps one box for the other in this same pass.
        if (!(accessoryEnabled[p] & Accessory_Nunchuk)) continue;
        if (nunchukRemoved & Bit(p)) {
            if (pad && pad->istate.padSubLayout == IO::PSL_WII_NUNCHUK) {
                nunchukRemoved &= static_cast<uint8_t>(~Bit(p));
                boxes.Remove(&nunchukDisconnectMsgBox[p]);
            }
        } else if (present && pad->istate.padSubLayout != IO::PSL_WII_NUNCHUK) {
            nunchukRemoved |= Bit(p);
            nunchukDisconnectMsgBox[p].message = ReconnectText("UI_TXT_RECONNECT_NUNCHUK_%d", p);
            nunchukDisconnectMsgBox[p].image = TRCMsgBox::Image_Caution;
            boxes.Add(&nunchukDisconnectMsgBox[p]);
        }
    }
}

} // namespace TRC
