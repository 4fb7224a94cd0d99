// Reference-model animation's frame cost: 1,000 instances (20 models of a flock of 50 birds, each
// bird 4 child transforms) sharing 50 unique animations, each frame advancing every instance's time,
// running the level-of-detail step of every model, posing every instance from its shared clip and
// committing each model's world transforms, against the goal of 1 ms per frame on one core.

#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xMemMgr.h"
#include "Engine/Core/x/xModel.h"
#include "Engine/Core/x/xModelRefAnim.h"
#include "Engine/Game/zCamera.h"
#include "Engine/Game/zViewport.h"
#include "Platform/Host/Harness.h"
#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Memory/ThreadStack.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tools/AnimBlobWriter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kFlockModels = 20;
constexpr int kBirdsPerFlock = 50;
constexpr int kBirdJoints = 4;
constexpr int kUniqueClips = 50;
constexpr uint64_t kFlockEntryId = 0xB1;
constexpr uint64_t kFirstClipId = 0xC100;
constexpr double kRefGoalSeconds = 0.001;

// One wing-beat clip of the bird's joints over 20 frames at 30 fps, its phase set by `variant`,
// placed on a 16-byte boundary as a pack places it.
struct FlockClip {
    explicit FlockClip(int variant) {
        AnimTool::AnimDescription d;
        d.frames = 20;
        d.fps = 30;
        d.joints = kBirdJoints;
        const double phase = 0.1 * variant;
        for (uint32_t j = 0; j < kBirdJoints; ++j) {
            for (uint32_t f : {0u, 5u, 10u, 15u, 20u}) {
                const double a = 0.5 * std::sin(phase + 0.3 * (j + f));
                d.jointKeys[j].rotation[f] = {std::sin(a * 0.5), 0.0, 0.0, std::cos(a * 0.5)};
                d.jointKeys[j].translation[f] = {0.0, 0.2 * j, 0.05 * std::cos(phase + f)};
            }
        }
        std::vector<unsigned char> bytes;
        std::string error;
        if (!AnimTool::WriteAnimBlob(d, bytes, error)) return;
        storage.resize(bytes.size() + 16);
        data = storage.data() + (16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16;
        std::memcpy(data, bytes.data(), bytes.size());
    }
    std::vector<unsigned char> storage;
    unsigned char* data = nullptr;
};

// A flock prototype: one reference entry of kBirdsPerFlock birds placed along a line, each bird a
// body transform and a chain of wing transforms under it, drawn by one renderable that is never too
// far to animate.
struct FlockPrototype {
    FlockPrototype() {
        effect.params[Graphics::Effect::PARAM_Renderable].dataSize = 16;
        material.effect = &effect;
        builder.common.material = &material;
        builder.common.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(&white);
        builders[0] = &builder;
        for (int b = 0; b < kBirdsPerFlock; ++b) {
            for (int j = 0; j < kBirdJoints; ++j) {
                Math::Matrix43 m = Math::_matIdentity;
                m.SetPos(j == 0 ? 2.0f * static_cast<float>(b) : 0.0f, 0.2f * static_cast<float>(j), 0.0f);
                transforms.push_back(m);
                const int index = b * kBirdJoints + j;
                parents.push_back(static_cast<uint16_t>(j == 0 ? 0 : index)); // 1 + the previous joint
            }
            instances.push_back({b * kBirdJoints, 0});
        }
        entry = {kFlockEntryId, nullptr, instances.data(), kBirdJoints, kBirdsPerFlock, 0, 1, 0};
        desc.builders = builders;
        desc.rendToGeom = &rendGeom;
        desc.transforms = transforms.data();
        desc.transformParents = parents.data();
        desc.rendToTransform = &rendTransform;
        desc.refEntries = &entry;
        desc.geomCount = 1;
        desc.rendCount = 1;
        desc.transformCount = static_cast<int>(transforms.size());
        desc.refEntryCount = 1;
        protoEnt.modelProto.Create(desc);
    }
    Graphics::Effect effect;
    Graphics::Material material;
    Graphics::StaticBuilder builder;
    Graphics::Builder* builders[1] = {};
    Math::Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    uint16_t rendGeom = 0, rendTransform = 1;
    std::vector<Math::Matrix43> transforms;
    std::vector<uint16_t> parents;
    std::vector<Graphics::ModelPrototype::PerInstanceData> instances;
    Graphics::ModelPrototype::ReferenceModelEntry entry{};
    Graphics::ModelPrototype::Desc desc;
    World::ModelPrototypeEntity protoEnt;
};

struct FlockModel {
    FlockModel(FlockPrototype& p, float z) : block(static_cast<size_t>(p.protoEnt.modelProto.createSize) + 64) {
        void* at = block.data() + (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
        Math::Matrix43 root = Math::_matIdentity;
        root.SetPos(0.0f, 10.0f, z);
        p.protoEnt.modelProto.CreateModel(&model.mModelArt.model, at, p.protoEnt.modelProto.createSize, root, false);
        model.mModelArt.model.CommitWorldTransformDetached();
        model.mModelArt.protoEnt = &p.protoEnt;
    }
    std::vector<unsigned char> block;
    World::xOGModel model;
};

// Bird b of every flock plays clip b, looping from a random point. Nothing has loaded the clips as
// assets here (the binds' reports of that are kept out of the output), so each shared file is then
// built over its clip's bytes as a loaded asset's would be.
bool BindFlocks(std::vector<std::unique_ptr<FlockModel>>& flocks, const std::vector<std::unique_ptr<FlockClip>>& clips) {
    Host::Harness& harness = Host::GetHarness();
    harness.SetCapture(true);
    bool bound = true;
    for (auto& flock : flocks) {
        for (int b = 0; b < kBirdsPerFlock && bound; ++b) {
            const xRefModelAnimationData request{kFirstClipId + static_cast<uint64_t>(b % kUniqueClips), kFlockEntryId, static_cast<uint32_t>(b), 1, true, true};
            bound = flock->model.BindRefModelAnimation(request) == 1;
        }
    }
    harness.ClearCaptured();
    harness.SetCapture(false);
    if (!bound) return false;
    for (xModelInstance::RefUniqueAnimation* u = xModelRefAnim::uniqueRefAnimationsUsed; u; u = u->next) {
        u->animFileRawDataPtr = clips[static_cast<size_t>(u->animID - kFirstClipId)]->data;
        xAnimFileNewBilinearPrealloc(&u->animFile, &u->animFileRawDataPtr, "", 0, 0, nullptr, 1, 1, 1, nullptr);
    }
    return true;
}

void BM_ThousandReferenceInstancesOfFiftyAnimations(benchmark::State& state) {
    static bool started = false;
    if (!started) {
        xMemInitAllocList();
        started = true;
    }
    Memory::CreateThreadStack(0x80000, 0);
    xAnimBlobEval = &AnimDAE::EvalForFile;
    const int level = xMemPushBase();
    xModelUniqueRefAnimationPoolInit(kRefUniqueAnimations);
    if (!xModelRefAnimNodePoolInit(kRefInstanceNodes)) state.SkipWithError("no memory for the node pool");
    else {
        zCam camera;
        camera.camGroup.mat.pos = {0.0f, 0.0f, 0.0f};
        const zViewport saved = zViewportNS::viewports[0];
        zViewportNS::viewports[0].zcam = &camera;
        zViewportNS::viewports[0].isActive = true;

        std::vector<std::unique_ptr<FlockClip>> clips;
        for (int c = 0; c < kUniqueClips; ++c) clips.push_back(std::make_unique<FlockClip>(c));
        FlockPrototype proto;
        std::vector<std::unique_ptr<FlockModel>> flocks;
        for (int m = 0; m < kFlockModels; ++m) flocks.push_back(std::make_unique<FlockModel>(proto, 3.0f * static_cast<float>(m)));
        if (!BindFlocks(flocks, clips)) state.SkipWithError("a bind was refused");

        const float dt = 1.0f / 60.0f;
        for (auto _ : state) {
            for (auto& flock : flocks) {
                xModelUpdate(&flock->model, dt);
                xModelEval(&flock->model);
            }
            benchmark::ClobberMemory();
        }
        uint32_t animated = 0;
        for (auto& flock : flocks) animated += flock->model.numAnimationsEnabled;
        state.counters["animated"] = animated;
        state.counters["goal_s"] = kRefGoalSeconds;
        for (auto& flock : flocks) flock->model.ReleaseReferenceAnimations();
        zViewportNS::viewports[0] = saved;
    }
    xMemPopBase(level);
    xAnimBlobEval = nullptr;
    Memory::DestroyThreadStack();
}

} // namespace

BENCHMARK(BM_ThousandReferenceInstancesOfFiftyAnimations)->Unit(benchmark::kMicrosecond);
