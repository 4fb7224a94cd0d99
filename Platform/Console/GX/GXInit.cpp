/*
 * Owns the one pipe state that the GX setters write to, brings it to its start values and provides
 * the points where the caller waits for drawing. GXInit resets the state and then records the
 * command memory it was given. GXDrawDone and GXSetDrawSync both wait through FinishDraws, while
 * GXFlush, GXPixModeSync and GXInvalidateVtxCache do nothing.
 */
#include "Platform/Console/GX/GXInit.h"

#include "Platform/Console/GX/GXCallLog.h"
#include "Platform/Console/GX/GXEfb.h"
#include "Platform/Console/GX/GXState.h"
#include "Platform/Console/GX/GXTextureCache.h"
#include "Platform/Console/GX/GXTiles.h"

#include <new>

namespace GXInternal {

State& Pipe() {
    // Static storage: the pipe must not depend on the heaps it serves.
    alignas(State) static unsigned char storage[sizeof(State)];
    // The function-local static builds the state on the first call, even one made during static
    // initialisation. It is held by pointer, so its destructor does not run at exit.
    static State* state = new (storage) State();
    return *state;
}

void ResetPipe() {
    State& s = Pipe();
    // This has to come first: it returns every member to its default, and the lines below set only
    // what must differ.
    s = State();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float v = r == c ? 1.0f : 0.0f;
            s.mtxMem[GX_PNMTX0 + r][c] = v;
            s.mtxMem[GX_IDENTITY + r][c] = v;
            // The post-transform matrix ids start at GX_PTTEXMTX0, so that base is subtracted to
            // get a row of postMem.
            s.postMem[GX_PTIDENTITY - GX_PTTEXMTX0 + r][c] = v;
            if (c < 3) s.nrmMem[GX_PNMTX0 + r][c] = v;
        }
    }
    for (int i = 0; i < 4; ++i) s.projection[i][i] = 1.0f;
    for (int i = 0; i < GX_MAX_TEXCOORD; ++i) {
        s.texGens[i].src = static_cast<GXTexGenSrc>(GX_TG_TEX0 + i);
        s.currentTexMtx[i] = GX_IDENTITY;
    }
    for (int i = 0; i < GX_MAX_TEVSTAGE; ++i) {
        // Stage i starts with coordinate i and map i while these exist; later stages get the null
        // values.
        s.tev[i].texCoord = static_cast<uint8_t>(i < GX_MAX_TEXCOORD ? i : GX_TEXCOORD_NULL);
        s.tev[i].texMap = static_cast<uint8_t>(i < GX_MAX_TEXMAP ? i : GX_TEXMAP_NULL);
        s.tev[i].channel = GX_COLOR0A0;
    }
    // Uses the clear colour and depth just reset above, so it must stay after the assignment.
    ClearEfb(s.copyClearColor, s.copyClearZ);
    InvalidateDecodedTextures();
    ForgetDrawPlan();
}

} // namespace GXInternal

namespace {
GXFifoObj gFifo;
GXDrawSyncCallback gDrawSyncCallback = nullptr;
}

GXFifoObj* GXInit(void* base, uint32_t size) {
    GX_LOG_CALL("GXInit %u", size);
    GXInternal::ResetPipe();
    gFifo = {base, size};
    return &gFifo;
}

void GXSetMisc(GXMiscToken token, uint32_t value) { GX_LOG_CALL("GXSetMisc %d %u", token, value); }
void GXDrawDone() {
    GX_LOG_CALL("GXDrawDone");
    GXInternal::FinishDraws();
}
void GXFlush() {}

GXDrawSyncCallback GXSetDrawSyncCallback(GXDrawSyncCallback callback) {
    GXDrawSyncCallback previous = gDrawSyncCallback;
    gDrawSyncCallback = callback;
    return previous;
}

void GXSetDrawSync(uint16_t token) {
    GX_LOG_CALL("GXSetDrawSync %u", token);
    // Waiting before the callback lets it rely on the earlier draws being finished.
    GXInternal::FinishDraws();
    if (gDrawSyncCallback) gDrawSyncCallback(token);
}
void GXPixModeSync() {}
void GXInvalidateVtxCache() {}

void GXInvalidateTexAll() {
    GX_LOG_CALL("GXInvalidateTexAll");
    GXInternal::InvalidateDecodedTextures();
}
