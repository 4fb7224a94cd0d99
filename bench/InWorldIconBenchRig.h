#pragma once
// Sixteen in-world icons in a grid of four before viewport 0's camera, which looks down +z, each
// faded fully in; what the icon benchmarks share.

#include "Engine/Game/zCamera.h"
#include "Engine/Game/zInWorldIcon.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "bench/ImmediateModelBenchRig.h"

/// The camera stands in viewport 0 for the rig's life; `outerRadius` bounds where players keep the icons wanted.
struct InWorldIconBenchRig {
    static constexpr int kIcons = 16;

    InWorldIconBenchRig(ImmediateModelBenchRig& model, float outerRadius) : savedCamera(zViewportNS::viewports[0].zcam) {
        camera.camGroup.mat = {};
        camera.camGroup.mat.right = {1.0f, 0.0f, 0.0f};
        camera.camGroup.mat.up = {0.0f, 1.0f, 0.0f};
        camera.camGroup.mat.at = {0.0f, 0.0f, 1.0f};
        zViewportNS::viewports[0].zcam = &camera;
        for (int i = 0; i < kIcons; ++i) {
            const xVec3 at{static_cast<float>(i % 4) * 3.0f - 4.5f, 1.0f, 10.0f + static_cast<float>(i / 4) * 3.0f};
            icons[i].Setup(0, &at, 1.0f, outerRadius, 0.0f);
            icons[i].immModel = &model.model.proto;
            for (int f = 0; f < 4; ++f) icons[i].UpdateAndRender(0.25f);
        }
        Graphics::SceneGraph::RenderFrameEnd();
        Memory::updateFrameAllocator.Reset();
    }
    ~InWorldIconBenchRig() { zViewportNS::viewports[0].zcam = savedCamera; }
    InWorldIconBenchRig(const InWorldIconBenchRig&) = delete;
    InWorldIconBenchRig& operator=(const InWorldIconBenchRig&) = delete;

    /// One frame of every icon.
    void Update(float dt) {
        for (zInWorldIcon& icon : icons) icon.UpdateAndRender(dt);
    }

    zCam camera;
    zCam* savedCamera;
    zInWorldIcon icons[kIcons];
};
