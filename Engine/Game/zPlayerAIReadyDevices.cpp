/*
 * Searches the current scene for a two-character device with both characters in place; the two
 * public queries share one template.
 */
#include "Engine/Game/zPlayerAIReadyDevices.h"

#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zJoryRope.h"
#include "Engine/Game/zOsricLedgeHoist.h"
#include "Engine/Game/zScene.h"
#include "Source/Engine/Util/RTTIDTypes.h"

namespace {

// The cast is unchecked, so typeName must name the Device type.
template <typename Device>
Device* FirstReady(const char* typeName) {
    Device* found = nullptr;
    if (!globals.sceneCur) return nullptr;
    zSceneForEachDerived(globals.sceneCur, Util::RTTID_IndexOfName(typeName), [&](xBase* object) {
        auto* device = static_cast<Device*>(object);
        // The walk continues after a match; testing found keeps a later device from replacing the
        // first.
        if (!found && device->osricTrigger && device->joryTrigger && device->osricInTrigger && device->joryInTrigger) found = device;
    });
    return found;
}

} // namespace

zOsricLedgeHoist* zPlayerAIReadyLedgeHoist() { return FirstReady<zOsricLedgeHoist>("OsricLedgeHoist"); }

zJoryRope* zPlayerAIReadyJoryRope() { return FirstReady<zJoryRope>("JoryRope"); }
