#pragma once
// Render syncs: fences the movie renderer can be bound to so that a dynamic texture is not rewritten
// while draws in flight still read it. The coordinator binds none, so the renderer never sets or
// waits on a fence in this program.

#include <cstdint>

namespace Scaleform {

class GRenderSyncWii {
public:
    virtual ~GRenderSyncWii() = default;
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    /// A fence behind the draws sent so far.
    virtual uint32_t SetFence() = 0;
    /// Returns once the pipe has passed the fence.
    virtual void WaitFence(uint32_t fence) = 0;
};

/// Fences on the pipe's 16-bit draw-sync tokens, counted on across wraps of the token.
class GRenderSyncWii_DrawSync final : public GRenderSyncWii {
public:
    /// Installs the draw-sync handler on first use and counts the instance.
    GRenderSyncWii_DrawSync();
    ~GRenderSyncWii_DrawSync() override;

    /// A wrap seen since the last reset starts a new epoch of this instance's fences.
    void BeginFrame() override;
    uint32_t SetFence() override;
    void WaitFence(uint32_t fence) override;
    /// The pipe passed a token (interrupt context).
    static void DrawSyncHandler(uint16_t token);
    /// Passed: reached, or issued before the last epoch reset (no wrap seen since, fence ≥ 65536).
    static bool HasPassed(uint32_t fence);

    uint32_t fence = 0;

    static bool init;
    static int count;
    static uint32_t lastv;
    static uint32_t lastw;
};

/// Fences that wait for the pipe to finish everything.
class GRenderSyncWii_DrawDone final : public GRenderSyncWii {
public:
    uint32_t SetFence() override { return 1; }
    void WaitFence(uint32_t fence) override;
};

} // namespace Scaleform
