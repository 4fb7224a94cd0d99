// One frame of interface quads: 200 image widgets and 20 nine-part boxes, each quad built in the
// frame's memory, placed and added to the primary scene.
// Goal: under 0.2 ms.

#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Game/zUI.h"
#include "Engine/Game/zUIBox.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Schema/UIWidget.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/ImmediateInstanceArticle.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "bench/FrameMemoryBenchRig.h"
#include "bench/ImmediateModelBenchRig.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr double kUIQuadFrameGoalSeconds = 0.0002;
constexpr int kUIQuadBenchImages = 200, kUIQuadBenchBoxes = 20;

// The matrix is filled as rows of four: 0, 5 and 10 are the diagonal and take the size, 3 and 7
// the place. All other fields stay zero from r{}.
Zozu::zUI UIQuadBenchWidget(uint32_t type, float x, float y, float w, float h) {
    Zozu::zUI r{};
    r.base.baseType = type;
    r.Transform[0] = w;
    r.Transform[5] = h;
    r.Transform[10] = 1.0f;
    r.Transform[3] = x;
    r.Transform[7] = y;
    r.anchor = zUI::Center;
    r.flags = zUI::kFlagVisible;
    r.color = 0xFFFFFFFFu;
    return r;
}

// Widgets made from records of their own, their prototype and article the rig's.
struct UIQuadBenchImage {
    // Declared before the widget that is initialised from it, so it is built first and destroyed
    // last.
    Zozu::UI_Image record{};
    zUIImage image;
};
struct UIQuadBenchBox {
    Zozu::UI_Box record{};
    zUIBox box;
};

void BM_UIQuadFrame(benchmark::State& state) {
    FrameMemoryBenchRig frameMemory;
    ImmediateModelBenchRig rig(1);
    // Room in the scene for every quad of the frame.
    const int refs = kUIQuadBenchImages + kUIQuadBenchBoxes * kBoxPartCount;
    // The size is asked for with the same 1, refs, 0 that Create gets below; change them together.
    // With nine parts a box, refs is 200 + 20 * 9 = 380. The buffer is declared before the scene,
    // so it outlives it.
    std::vector<unsigned char> sceneMem(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, refs, 0)) + 16);
    Graphics::Scene scene;
    scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, refs, 0);
    // A global now points at a local, so it must be cleared before this function returns.
    World::WorldPrivate::primaryScene = &scene;
    zUI::aspect_ratio = 4.0f / 3.0f;
    World::EntityHandleBase protoHandle{};
    protoHandle.typeID = World::kImmediateModelTid;
    protoHandle.entity = &rig.model.proto;
    // One handle and one article serve every widget, which is why the widgets have to let go of
    // them at the end.
    World::ImmediateInstanceArticle article;

    std::vector<std::unique_ptr<UIQuadBenchImage>> images;
    for (int i = 0; i < kUIQuadBenchImages; ++i) {
        auto& w = *images.emplace_back(std::make_unique<UIQuadBenchImage>());
        // Twenty to a row, 40 apart, in ten rows; i / 20 is a whole-number division before the
        // cast. Image 25 is column 5, row 1: x = 5 * 40 - 400 = -200, y = 40 - 200 = -160.
        w.record.ui = UIQuadBenchWidget(kUIImageTypeIndex, static_cast<float>(i % 20) * 40.0f - 400.0f, static_cast<float>(i / 20) * 40.0f - 200.0f, 32.0f, 32.0f);
        zUI_Init(&w.image, &w.record.ui);
        w.image.cachedImmediateProtoHandle = &protoHandle;
        w.image.cachedImmediateArticle = &article;
    }
    std::vector<std::unique_ptr<UIQuadBenchBox>> boxes;
    for (int i = 0; i < kUIQuadBenchBoxes; ++i) {
        auto& w = *boxes.emplace_back(std::make_unique<UIQuadBenchBox>());
        // Boxes 120 wide placed 30 apart, from x = -300 to 270, so neighbours overlap.
        w.record.ui = UIQuadBenchWidget(kUIBoxTypeIndex, static_cast<float>(i) * 30.0f - 300.0f, 250.0f, 120.0f, 80.0f);
        w.record.borderWidth = 10.0f;
        w.record.borderHeight = 10.0f;
        w.record.scaleHSideUV = 1;
        w.record.widthPerUV = 20.0f;
        // Part() gives a const reference, but the record itself is not const, so writing through
        // the cast is well defined. All parts are enabled to match the count in refs.
        for (int p = 0; p < kBoxPartCount; ++p) const_cast<Zozu::BoxPart&>(w.record.Part(p)).enabled = 1;
        zUI_Init(&w.box, &w.record.ui);
        for (int p = 0; p < kBoxPartCount; ++p) {
            w.box.cachedImmediateProtoHandle[p] = &protoHandle;
            w.box.cachedImmediateArticle[p] = &article;
        }
    }

    for (auto _ : state) {
        for (const auto& w : images) w->image.DoRender();
        for (const auto& w : boxes) w->box.DoRender();
        // The scene's frame is ended before the frame memory holding its quads is reset; the other
        // order would leave the scene with quads whose memory is already given back.
        Graphics::SceneGraph::RenderFrameEnd();
        Memory::updateFrameAllocator.Reset();
    }
    // One more pass outside the timing, so that "drawn" is read straight after a render: 1 if the
    // rig's geometry has a renderable, 0 if not.
    for (const auto& w : images) w->image.DoRender();
    state.counters["drawn"] = rig.geometry.renderable != nullptr;
    state.counters["quads"] = refs;
    state.counters["goal_ms"] = kUIQuadFrameGoalSeconds * 1e3;
    Graphics::SceneGraph::RenderFrameEnd();

    // The article is the bench's own: the widgets must not free it.
    for (const auto& w : images) w->image.cachedImmediateArticle = nullptr;
    for (const auto& w : boxes)
        for (World::ImmediateInstanceArticle*& a : w->box.cachedImmediateArticle) a = nullptr;
    // Destroyed here by hand, while the aspect ratio and primary scene are still set, not at the
    // end of the scope after both are reset.
    images.clear();
    boxes.clear();
    zUI::aspect_ratio = 0.0f;
    World::WorldPrivate::primaryScene = nullptr;
}
BENCHMARK(BM_UIQuadFrame)->Unit(benchmark::kMicrosecond);

} // namespace
