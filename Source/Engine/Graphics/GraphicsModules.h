#pragma once
// The renderer's modules.

#include "Source/Engine/System/Module.h"

class BuilderModule : public System::Module {
public:
    BuilderModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
/// Creates the display at RenderStartup and frees its frame buffers at RenderShutdown.
class DisplayModule : public System::Module {
public:
    DisplayModule();
    void RenderStartup(int stage) override;
    void RenderShutdown(int stage) override;
};
class EffectModule : public System::Module {
public:
    EffectModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class SamplerModule : public System::Module {
public:
    SamplerModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};
class SceneModule : public System::Module {
public:
    SceneModule();
    const System::RelativePriority* GetPriority(int& count) const override;
};

namespace Graphics {

/// Owns the build buffer: made at RenderStartup, swapped at every RenderFrameEnd, freed at RenderShutdown.
class BuildMemoryModule : public System::Module {
public:
    BuildMemoryModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void RenderStartup(int stage) override;
    void RenderShutdown(int stage) override;
    void RenderFrameEnd(int stage) override;

    bool hackSuppressRenderSwap = false; ///< skips the end-of-frame swap
};
class RenderModule : public System::Module {
public:
    RenderModule();
    /// Clears the render critical section's count and initialises its mutex (before GameMain).
    static void InitCriticalSection();
};
class PrimitiveModule : public System::Module {
public:
    PrimitiveModule();
};
/// Loads the render-state defaults at RenderStartup.
class RenderStateModule : public System::Module {
public:
    RenderStateModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void RenderStartup(int stage) override;
};
/// Owns the scene graph's lists and the material depot, and steps the update and render scenes.
class SceneGraphModule : public System::Module {
public:
    SceneGraphModule();
    const System::RelativePriority* GetPriority(int& count) const override;
    void Startup(int stage) override;
    void Shutdown(int stage) override;
    void RenderStartup(int stage) override;
    void RenderShutdown(int stage) override;
    void StepBegin(int stage) override;
    void Update(int stage) override;
    void StepEnd(int stage) override;
    void RenderFrameBegin(int stage) override;
    void RenderFrameEnd(int stage) override;
};

extern BuilderModule* builderModule;
extern BuildMemoryModule* buildMemoryModule;
extern DisplayModule* displayModule;
extern EffectModule* effectModule;
extern RenderModule* renderModule;
extern PrimitiveModule* primitiveModule;
extern RenderStateModule* renderStateModule;
extern SamplerModule* samplerModule;
extern SceneModule* sceneModule;
extern SceneGraphModule* sceneGraphModule;

} // namespace Graphics
