// The part-visibility machine: each frame the animation's evaluation asks for parts to be shown or
// hidden; the model carries out a request once and remembers what it did, so that a part the
// animation stops driving returns to being shown.
#include "Engine/Core/x/xAnim.h"

#include "Source/Engine/World/xOGModel.h"

namespace {

using Vis = xModelInstance;

// The next mask of an entry, hiding or showing its part when the change asks for it.
uint8_t ApplyPartRequest(World::xOGModel& model, const Vis::PartsVisibility& entry) {
    const uint8_t mask = entry.stateMask;
    const bool hide = (mask & (Vis::kVisHideRequested | Vis::kVisForceHide)) && !(mask & Vis::kVisForceShow);
    if (hide) {
        if (!(mask & Vis::kVisHidden)) model.HidePart(entry.partIndex);
        return static_cast<uint8_t>((mask & 0xF8) | Vis::kVisHidden);
    }
    if (mask & (Vis::kVisShowRequested | Vis::kVisForceShow)) {
        if (!(mask & Vis::kVisShown)) model.ShowPart(entry.partIndex);
        return static_cast<uint8_t>((mask & 0xF2) | Vis::kVisShown);
    }
    // Nothing asked this frame: undo a hide, forget a show.
    if (mask & Vis::kVisHidden) model.ShowPart(entry.partIndex);
    return 0;
}

} // namespace

void xModelUpdatePartsVis(World::xOGModel* model) {
    xModelInstance::ModelVisibility& vis = model->visModel;
    if (vis.visCount == 0 || vis.disableVisibilityAnim) return;
    for (int i = 0; i < vis.visCount;) {
        Vis::PartsVisibility& entry = vis.visParts[i];
        entry.stateMask = ApplyPartRequest(*model, entry);
        if (entry.stateMask != 0) {
            ++i;
            continue;
        }
        // A settled entry leaves; the last one takes its slot and is looked at next.
        entry = vis.visParts[--vis.visCount];
    }
}
