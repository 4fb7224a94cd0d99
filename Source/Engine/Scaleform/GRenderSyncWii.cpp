/*
 * Turns the pipe's 16-bit draw-sync tokens into 32-bit fence numbers. SetFence sends the low half
 * of a running count, the callback keeps the last token and counts wraps in statics shared by the
 * instances, and HasPassed joins the two into one position. BeginFrame restarts the numbering once
 * a wrap has been seen.
 */
#include "Source/Engine/Scaleform/GRenderSyncWii.h"

#include "Platform/Console/GX/GXInit.h"
#include "Platform/Console/OS/OS.h"

namespace Scaleform {

bool GRenderSyncWii_DrawSync::init = false;
int GRenderSyncWii_DrawSync::count = 0;
uint32_t GRenderSyncWii_DrawSync::lastv = 0;
uint32_t GRenderSyncWii_DrawSync::lastw = 0;

namespace {
constexpr uint32_t kTokenSpan = 65536;
}

GRenderSyncWii_DrawSync::GRenderSyncWii_DrawSync() {
    lastw = 0;
    if (!init) {
        GXSetDrawSyncCallback(DrawSyncHandler);
        init = true;
    }
    ++count;
}

GRenderSyncWii_DrawSync::~GRenderSyncWii_DrawSync() { --count; }

uint32_t GRenderSyncWii_DrawSync::SetFence() {
    const uint32_t issued = fence++;
    GXSetDrawSync(static_cast<uint16_t>(issued & 0xFFFF));
    return issued;
}

void GRenderSyncWii_DrawSync::DrawSyncHandler(uint16_t token) {
    if (token < lastv) ++lastw;
    lastv = token;
}

// With lastw 1 and lastv 4 the position is 65540, so fence 65540 has passed and 65541 has not.
bool GRenderSyncWii_DrawSync::HasPassed(uint32_t f) { return lastw * kTokenSpan + lastv >= f || (lastw == 0 && f >= kTokenSpan); }

void GRenderSyncWii_DrawSync::WaitFence(uint32_t f) {
    if (HasPassed(f)) return;
    GXFlush();
    if (HasPassed(f)) return;
    // Our pipe passes every token as it is sent, so one not passed now was never sent: waiting
    // for it would never end.
    OSReport("GRenderSyncWii_DrawSync: fence %u was never sent; not waited for\n", f);
}

void GRenderSyncWii_DrawSync::BeginFrame() {
    if (lastw != 0) fence = 0;
    lastw = 0;
}

void GRenderSyncWii_DrawDone::WaitFence(uint32_t) { GXDrawDone(); }

} // namespace Scaleform
