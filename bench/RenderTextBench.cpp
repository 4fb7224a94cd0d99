// One line of 64 characters drawn with a texture font: counted, copied into the frame's memory, built
// into 64 quads and written into one immediate quad list of the font prototype.

#include "Source/Engine/AssetManager/Domains/Blobloid.h"
#include "Source/Engine/AssetManager/Memory/DynaMemModule.h"
#include "Source/Engine/AssetManager/Memory/MemHandleList.h"
#include "Source/Engine/Graphics/BuildBuffer.h"
#include "Source/Engine/Graphics/Renderable3D.h"
#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Memory/FrameAllocator.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/System/ModuleManager.h"
#include "Source/Engine/UI/FontAssetBlobEntity.h"
#include "Source/Engine/UI/FontModule.h"
#include "Source/Engine/UI/Text.h"
#include "Source/Engine/UI/TextureFont.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ImmediateGeometry.h"
#include "Source/Engine/World/EntityMgrModule.h"
#include "Source/Engine/World/WorldModule.h"
#include "Source/Shared/ByteOrder.h"
#include "bench/ImmediateModelBenchRig.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times UI::RenderText by drawing a fixed line again and again through a hand-made font. Setup
// starts the heap, modules, frame allocators and scene lists, then registers the rig's prototype
// entity under an ID that FontModule::prototypeID names. One draw before the clock proves that the
// line reaches the rig's geometry, and one after it supplies the quad count. Each timed pass
// draws, ends the frame and gives the frame's memory back. Teardown undoes the setup in reverse.
constexpr uint64_t kRenderTextBenchPrototype = 0x00000046000F0400;

// A glyph asset of 16-pixel glyphs for 0x20 to 0x7E, the space drawing nothing.
std::vector<unsigned char> RenderTextBenchGlyphs() {
    constexpr uint16_t kMap = 0x7F, kGlyphs = 0x7F - 0x20;
    // The code point map starts at byte 16 and takes 2 * 127 = 254 bytes, ending at 270; rounding
    // up to a multiple of four puts the glyph records at 272.
    const uint32_t glyphArray = (16u + 2u * kMap + 3u) & ~3u;
    // 272 + 95 * 28 = 2932 bytes, zero-filled. The loop below fills 12 bytes per glyph, so the
    // other 16 per glyph stay zero.
    std::vector<unsigned char> b(glyphArray + kGlyphs * 28u, 0);
    const auto put16 = [&](size_t at, uint16_t v) { Shared::StoreBE<uint16_t>(b.data() + at, v); };
    put16(0, kMap);
    put16(2, kGlyphs);
    Shared::StoreBE<uint32_t>(b.data() + 4, glyphArray);
    put16(8, 16);
    put16(10, 16);
    // Code points below 0x20 map to 0xFFFF, the mark for no glyph; 'A' (0x41) maps to glyph 33.
    for (uint16_t cp = 0; cp < kMap; ++cp) put16(16 + 2u * cp, cp >= 0x20 ? static_cast<uint16_t>(cp - 0x20) : 0xFFFF);
    for (uint16_t g = 0; g < kGlyphs; ++g) {
        const size_t at = glyphArray + 12u * g;
        // Glyph 0 is the space, so it gets zero here and 16 in the next field, where the others
        // have 16 and 2.
        put16(at + 2, g == 0 ? 0 : 16);
        put16(at + 4, g == 0 ? 16 : 2);
        put16(at + 6, 16);
    }
    return b;
}

void BM_RenderText64(benchmark::State& state) {
    Memory::InitializePhysicalMemory();
    Util::RTTID_TableInit();
    Memory::CreateThreadStack(0x80000, 0);
    if (!System::ModuleManager::StartModules({Domains::dynaMemModule, World::entityMgrModule, World::worldModule})) {
        state.SkipWithError("the entity world did not start");
        return;
    }
    Memory::CreateFrameAllocators();
    Graphics::g_renderBuildBuffer.Create();
    Graphics::SceneGraph::CreateLists();
    {
        // The inner block destroys the rig, font and glyphs before the lists and allocators below
        // it go.
        ImmediateModelBenchRig rig(0);
        World::EntityHandleBase* proto = World::GetEntityManager()->InsertHandle(kRenderTextBenchPrototype);
        Domains::BlobAddArg arg{static_cast<int32_t>(Util::kRTTIDTypeRows[Util::RTTID_IndexOfName("ImmediateModel")].wmlType), 0,
                                &Domains::MemHandle::null, 0, 1, 0, nullptr};
        if (!proto || !proto->InitForBlobloid(&arg)) state.SkipWithError("the prototype's handle was refused");
        // The handle only borrows the rig's entity, and its count is set by hand; both are undone
        // before RemoveHandle.
        proto->entity = &rig.model.proto;
        proto->rc.count = 1;
        UI::FontModule::prototypeID = kRenderTextBenchPrototype;

        const std::vector<unsigned char> glyphBytes = RenderTextBenchGlyphs();
        UI::FontAssetBlobEntity glyphs;
        glyphs.Resolve(reinterpret_cast<const UI::FontAssetAssetHeader*>(glyphBytes.data()));
        World::EntityHandleBase glyphHandle{};
        glyphHandle.entity = &glyphs;
        UI::TextureFont font;
        font.assetHandle = &glyphHandle;

        UI::RenderTextArgs args{};
        args.font = &font;
        args.boundRect = {-0.9f, 0.5f, 0.0f, 0.0f};
        args.clipRect = {-1.0f, -1.0f, 2.0f, 2.0f};
        // 1.8 / 1152 = 0.0015625. At 18 units a character, 64 characters span 1.8, from -0.9 to
        // 0.9.
        args.xScale = 1.8f / (64 * 18);
        args.yScale = 1.0f / 64;
        args.color = {1.0f, 1.0f, 1.0f, 1.0f};
        static constexpr char kLine[] = "The quick brown fox jumps over the lazy dog; 0123456789 ABCDEFGH";
        // sizeof counts the closing null, so 65 means 64 characters.
        static_assert(sizeof kLine == 65);
        UI::RenderText(&rig.scene, args, kLine);
        // SkipWithError does not leave the function: the timed loop runs zero times and the
        // teardown below still happens.
        if (!rig.geometry.renderable) state.SkipWithError("the line was not drawn");
        Graphics::SceneGraph::RenderFrameEnd();
        for (auto _ : state) {
            UI::RenderText(&rig.scene, args, kLine);
            Graphics::SceneGraph::RenderFrameEnd();
            // The frame's vertex memory goes back, as the render's swap gives it.
            Graphics::g_renderBuildBuffer.Swap();
            // Without the reset, memory use would grow with the iteration count.
            Memory::updateFrameAllocator.Reset();
        }
        // Cleared first, so the counter can only report what the next draw sets, and zero if it
        // sets nothing.
        rig.geometry.renderable = nullptr;
        UI::RenderText(&rig.scene, args, kLine);
        state.counters["quads"] = rig.geometry.renderable ? static_cast<double>(static_cast<const World::ImmediateGeometry*>(rig.geometry.renderable->geom)->primCount) : 0.0;
        Graphics::SceneGraph::RenderFrameEnd();

        font.assetHandle = nullptr;
        UI::fontModule->Shutdown(0);
        UI::FontModule::prototypeID = 0;
        // The entity belongs to the rig, so the handle lets go of it before being removed.
        proto->entity = nullptr;
        proto->rc.count = 0;
        World::GetEntityManager()->RemoveHandle(proto);
        World::WorldPrivate::primaryScene = nullptr;
    }
    Graphics::SceneGraph::DestroyLists();
    Graphics::g_renderBuildBuffer.Destroy();
    Memory::DestroyFrameAllocators();
    System::ModuleManager::StopModules();
    Memory::DestroyThreadStack();
}
BENCHMARK(BM_RenderText64)->Unit(benchmark::kMicrosecond);

} // namespace
