/*
 * Fixes the box and motion records, whose geometry parts and trailing commands need more than the
 * base and link steps; the first failing step ends the fix.
 */
#include "Engine/Schema/UIWidget.h"

namespace Zozu {

bool UI_Box::Fix(Fixup& f, uint32_t at) {
    if (!xBaseAsset::Fix(f, at)) return false;
    // Steps from offset 176 to 688 by 64, so the nine parts must stay contiguous with `center`
    // last.
    for (uint32_t part = offsetof(UI_Box, cornerUL); part <= offsetof(UI_Box, center); part += sizeof(BoxPart)) {
        if (!World::ImmediateInstanceAsset::Fix(f, at + part + offsetof(BoxPart, ImmediateData))) return false;
    }
    return LinkAsset::Fix(f, at + offsetof(UI_Box, EventLinksNew));
}

bool UI_Motion::Fix(Fixup& f, uint32_t at) {
    uint32_t count = 0;
    // The count has to be read before `Each` can use it; the commands start at byte 56, right
    // behind the record.
    return xBaseAsset::Fix(f, at) && LinkAsset::Fix(f, at + offsetof(UI_Motion, EventLinksNew)) &&
           f.Read(at + offsetof(UI_Motion, cmdCount), 1, "cmdCount", count) &&
           f.Each(at + sizeof(UI_Motion), count, sizeof(UIMotionCommandAsset), nullptr, "commands");
}

} // namespace Zozu
