/*
 * Runs per-entity effect callbacks from fixed pools, and supplies a shake as one such effect. A
 * record's `next` links it either into the free list or into one entity's chain, so it can be in
 * only one of them at a time. A shake holds one record and one state, and its callback gives both
 * back when it ends.
 */
#include "Engine/Core/x/xFFX.h"

#include "Engine/Core/x/xMemMgr.h"
#include "Platform/Console/OS/OS.h"

#include <cmath>

namespace {

xFFX* gFFXFreeList = nullptr;
xFFXShakeState* gFFXShakeFreeList = nullptr;

// Threads a zero-filled pool so that its head is the last record and record 0 ends the list.
template <typename T>
T* ThreadFFXPool(unsigned n, const char* what) {
    if (n == 0) return nullptr;
    auto* pool = static_cast<T*>(xMemAlloc(Memory::GlobalHeapMain, static_cast<unsigned>(sizeof(T) * n), 0, eMemMgrTag_Physics));
    if (!pool) {
        OSReport("xFFX: no memory for %u %s; the scene has none\n", n, what);
        return nullptr;
    }
    // Three records give the list 2, 1, 0; record 0 keeps the null `next` of the zero fill as the
    // end mark.
    for (unsigned k = 1; k < n; ++k) pool[k].next = &pool[k - 1];
    return &pool[n - 1];
}

} // namespace

void xFFXPoolInit(unsigned n) { gFFXFreeList = ThreadFFXPool<xFFX>(n, "effect records"); }

void xFFXShakePoolInit(unsigned n) { gFFXShakeFreeList = ThreadFFXPool<xFFXShakeState>(n, "shake states"); }

xFFX* xFFXAlloc() {
    xFFX* ffx = gFFXFreeList;
    if (ffx) gFFXFreeList = ffx->next;
    return ffx;
}

void xFFXFree(xFFX* ffx) {
    if (!ffx) return;
    ffx->flags = 0;
    ffx->next = gFFXFreeList;
    gFFXFreeList = ffx;
}

xFFXShakeState* xFFXShakeAlloc() {
    xFFXShakeState* s = gFFXShakeFreeList;
    if (s) gFFXShakeFreeList = s->next;
    return s;
}

void xFFXShakeFree(xFFXShakeState* state) {
    if (!state) return;
    state->next = gFFXShakeFreeList;
    gFFXShakeFreeList = state;
}

// Adding a record that already heads the chain would link it to itself, and the walk would not
// end.
void xFFXAddEffect(xEnt* ent, xFFX* ffx) {
    ffx->flags |= 0x1;
    ffx->next = ent->ffx;
    ent->ffx = ffx;
    ++ent->num_ffx;
}

void xFFXApplyOne(xFFX* head, xEnt* ent, xScene* scene, float dt) {
    // The chain holds at most a pool's worth of records, so the walk's depth stays small. A record
    // that finishes during its own call unlinks itself; the records still to run are on the stack.
    if (!head) return;
    xFFXApplyOne(head->next, ent, scene, dt);
    if (head->flags & 0x1) head->doEffect(ent, scene, dt, head->fdata);
}

void xFFXShakeUpdateEnt(xEnt* ent, xScene*, float dt, void* state) {
    auto* s = static_cast<xFFXShakeState*>(state);
    const float t = s->tmr + dt;
    const float v = std::sin(s->freq * t) * std::exp(s->alpha * t);
    if (s->tmr == 0.0f) {
        // The test uses the time before this step, so the first call cannot end the shake. Later,
        // once `dur` has passed, a sign change such as 0.1 to -0.05 ends it.
        s->lval = 0.0f;
    } else if (s->tmr >= s->dur && s->lval * v < 0.0f) {
        for (xFFX** link = &ent->ffx; *link; link = &(*link)->next) {
            if ((*link)->fdata != s) continue;
            xFFX* done = *link;
            *link = done->next;
            --ent->num_ffx;
            xFFXFree(done);
            // Leaving here matters: after the unlink *link may be null, and the loop's step would
            // read through it.
            break;
        }
        xFFXShakeFree(s);
        return;
    }
    if (ent->frame) {
        // The last offset is still in the matrix, so only the change is added: values of 0.3 and
        // then 0.5 move the entity by 0.3 and then 0.2 of `disp`.
        const float k = v - s->lval;
        ent->frame->mat.pos.x += s->disp.x * k;
        ent->frame->mat.pos.y += s->disp.y * k;
        ent->frame->mat.pos.z += s->disp.z * k;
    }
    s->lval = v;
    s->tmr = t;
}

bool xFFXShakeStart(xEnt* ent, const xVec3& disp, float dur, float freq, float alpha) {
    xFFXShakeState* s = xFFXShakeAlloc();
    if (!s) return false;
    xFFX* ffx = xFFXAlloc();
    if (!ffx) {
        xFFXShakeFree(s);
        return false;
    }
    s->disp = disp;
    s->dur = dur;
    s->freq = freq;
    s->alpha = alpha;
    s->tmr = 0.0f;
    s->lval = 0.0f;
    ffx->doEffect = xFFXShakeUpdateEnt;
    ffx->fdata = s;
    xFFXAddEffect(ent, ffx);
    return true;
}
