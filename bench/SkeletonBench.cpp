// Skeleton evaluation's frame cost: 50 skinned skeletons of 60 bones, each pose the blend of two
// layers (rotations slerped, positions mixed by the second layer's weight), chained into joint
// matrices and multiplied by the inverse bind matrices, against the goal of 1 ms per frame on one
// core. Measured twice: the skeleton's own chaining of a pose made here, and end to end through
// the animation player (two compressed clips decoded and cross-faded per model, the joints written
// into each model).

#include "Engine/Core/x/AnimDAE.h"
#include "Engine/Core/x/xAnim.h"
#include "Engine/Core/x/xAnimFile.h"
#include "Engine/Core/x/xAnimPlay.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Math/Quaternion.h"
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

using Math::Vector4;

constexpr int kSkeletons = 50;
constexpr int kBones = 60;
constexpr double kGoalSeconds = 0.001;

// A turn of `angle` about a unit axis leaning by `lean`.
Vector4 Turn(float angle, float lean) {
    const float s = std::sin(angle * 0.5f), c = std::cos(angle * 0.5f);
    const float n = 1.0f / std::sqrt(1.0f + lean * lean);
    return Vector4(s * lean * n, s * n, 0.0f, c);
}

// One skeleton: a single cluster of kBones joints from evaluated transforms 0.., each bone the
// child of the one before except every tenth, which hangs from the root (a branching body).
struct BenchSkeleton {
    BenchSkeleton() : parents(kBones), sections(1), invBind(12 * kBones, BE<float>(0.0f)) {
        for (int b = 0; b < kBones; ++b) {
            parents[b] = b == 0 ? Graphics::kRootJoint : static_cast<uint8_t>(b % 10 == 0 ? 0 : b - 1);
            for (int row = 0; row < 3; ++row) invBind[12 * b + 5 * row] = 1.0f;
            invBind[12 * b + 7] = -0.1f * static_cast<float>(b);
        }
        sections[0].start = 0;
        sections[0].size = kBones;
        cluster.parentIndices.Set(parents.data());
        cluster.sections.Set(sections.data());
        cluster.invBindMat.Set(invBind.data());
        cluster.sectionCount = 1;
        cluster.jointCount = kBones;
        evaluator.transformCount = kBones;
        skeleton.Create(&evaluator, 1, &callback, nullptr, 0, &cluster, 1, kBones, nullptr, 0, 0);
    }

    std::vector<uint8_t> parents;
    std::vector<Graphics::EvaluatorSkinSection> sections;
    std::vector<BE<float>> invBind;
    Graphics::SkinCluster cluster{};
    Graphics::Skeleton::EvaluatorInfo evaluator{};
    Graphics::Skeleton::EvaluatorCallback callback{false};
    Graphics::Skeleton skeleton;
};

// Two layers' poses of every bone.
struct Layers {
    Layers() : rotations{std::vector<Vector4>(kBones), std::vector<Vector4>(kBones)}, positions{std::vector<Vector4>(kBones), std::vector<Vector4>(kBones)} {
        for (int layer = 0; layer < 2; ++layer) {
            for (int b = 0; b < kBones; ++b) {
                rotations[layer][b] = Turn(0.05f * static_cast<float>(b + layer * 7), 0.3f * static_cast<float>(layer + 1));
                positions[layer][b] = Vector4(0.0f, 0.1f, 0.01f * static_cast<float>(layer), 0.0f);
            }
        }
    }
    std::vector<Vector4> rotations[2];
    std::vector<Vector4> positions[2];
};

// The pose of the two layers, the second weighing `w`.
void BlendPose(const Layers& l, float w, Vector4* rotations, Vector4* positions) {
    for (int b = 0; b < kBones; ++b) {
        Math::Quaternion q;
        Math::Slerp(q, reinterpret_cast<const Math::Quaternion&>(l.rotations[0][b]), reinterpret_cast<const Math::Quaternion&>(l.rotations[1][b]), w);
        rotations[b] = q.v;
        const Vector4& a = l.positions[0][b];
        const Vector4& c = l.positions[1][b];
        positions[b] = Vector4(a.data.x + (c.data.x - a.data.x) * w, a.data.y + (c.data.y - a.data.y) * w, a.data.z + (c.data.z - a.data.z) * w, 0.0f);
    }
}

void BM_FiftySkeletonsOfSixtyBonesWithTwoLayers(benchmark::State& state) {
    {
        std::vector<BenchSkeleton> skeletons(kSkeletons);
        const Layers layers;
        std::vector<Vector4> rotations(kBones), positions(kBones);
        std::vector<Math::Matrix43> joints(static_cast<size_t>(kSkeletons) * kBones);
        float weight = 0.0f;
        for (auto _ : state) {
            for (int s = 0; s < kSkeletons; ++s) {
                BlendPose(layers, weight, rotations.data(), positions.data());
                Math::Matrix43* out = joints.data() + static_cast<size_t>(s) * kBones;
                skeletons[s].skeleton.EvaluatePose(nullptr, out, positions.data(), rotations.data(), nullptr);
                skeletons[s].skeleton.ApplyInverseBind(out);
            }
            weight = weight >= 1.0f ? 0.0f : weight + 0.01f;
            benchmark::DoNotOptimize(joints.data());
            benchmark::ClobberMemory();
        }
        state.counters["goal_s"] = kGoalSeconds;
    }
}

// A clip of kBones joints over 30 frames, every joint turning and moving by `phase`, built by the
// content tool's writer and placed on a 16-byte boundary as a pack places it.
struct BenchClip {
    explicit BenchClip(float phase) {
        AnimTool::AnimDescription d;
        d.frames = 30;
        d.fps = 30;
        d.joints = kBones;
        for (uint32_t j = 0; j < kBones; ++j) {
            for (uint32_t f : {0u, 15u, 30u}) {
                const Vector4 q = Turn(phase + 0.02f * static_cast<float>(j + f), 0.3f);
                d.jointKeys[j].rotation[f] = {q.data.x, q.data.y, q.data.z, q.data.w};
                d.jointKeys[j].translation[f] = {0.0, 0.1, 0.01 * phase * static_cast<double>(f)};
            }
        }
        std::vector<unsigned char> bytes;
        std::string error;
        if (!AnimTool::WriteAnimBlob(d, bytes, error)) return;
        storage.resize(bytes.size() + 16);
        data = storage.data() + (16 - reinterpret_cast<uintptr_t>(storage.data()) % 16) % 16;
        std::memcpy(data, bytes.data(), bytes.size());
        xAnimFileNewBilinearPrealloc(&box.file, &data, "bench", 0, 0, nullptr, 1, 1, 1, nullptr);
    }
    struct Box {
        xAnimFile file;
        void* raw[1];
    };
    std::vector<unsigned char> storage;
    void* data = nullptr;
    Box box{};
};

// One model of the shared skeleton's prototype with a player whose layer cross-fades from the
// first clip (in its blend layer) to the second.
struct BenchModel {
    BenchModel(const Graphics::ModelPrototype& proto, World::ModelPrototypeEntity& protoEnt, xAnimState& from, xAnimState& to)
        : block(static_cast<size_t>(proto.createSize) + 64) {
        void* at = block.data() + (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
        proto.CreateModel(&model.mModelArt.model, at, proto.createSize, Math::_matIdentity, false);
        model.mModelArt.protoEnt = &protoEnt;
        play.NumSingle = 1;
        play.Single = &layer;
        layer.Play = &play;
        blend.Play = &play;
        layer.Blend = &blend;
        xAnimPlaySetup(&play, nullptr, nullptr, &model);
        layer.SingleFlags = AnimSingle_Normal;
        layer.State = &to;
        blend.State = &from;
        tran.BlendRecip = 1.0f;
        layer.Tran = &tran;
    }
    std::vector<unsigned char> block;
    World::xOGModel model;
    xAnimPlay play{};
    xAnimSingle layer{}, blend{};
    xAnimTransition tran{};
};

void BM_FiftyModelsOfSixtyBonesThroughThePlayer(benchmark::State& state) {
    Memory::CreateThreadStack(0x80000, 0);
    xAnimBlobEval = &AnimDAE::EvalForFile;
    {
        BenchSkeleton skeleton;
        Graphics::ModelPrototype::Desc desc;
        desc.skeleton = &skeleton.skeleton;
        auto protoEnt = std::make_unique<World::ModelPrototypeEntity>();
        protoEnt->modelProto.Create(desc);
        const BenchClip walk(0.0f), run(0.5f);
        xAnimState from{}, to{};
        from.Data = const_cast<xAnimFile*>(&walk.box.file);
        to.Data = const_cast<xAnimFile*>(&run.box.file);
        std::vector<std::unique_ptr<BenchModel>> models;
        for (int m = 0; m < kSkeletons; ++m) models.push_back(std::make_unique<BenchModel>(protoEnt->modelProto, *protoEnt, from, to));
        float t = 0.0f;
        for (auto _ : state) {
            for (auto& m : models) {
                m->layer.Time = t;
                m->blend.Time = t;
                m->layer.BlendFactor = 0.5f * t;
                xAnimPlayEval(&m->play, &m->model.visModel);
            }
            t = t >= 1.0f ? 0.0f : t + 1.0f / 60.0f;
            benchmark::ClobberMemory();
        }
        state.counters["goal_s"] = kGoalSeconds;
    }
    xAnimBlobEval = nullptr;
    Memory::DestroyThreadStack();
}

} // namespace

BENCHMARK(BM_FiftySkeletonsOfSixtyBonesWithTwoLayers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiftyModelsOfSixtyBonesThroughThePlayer)->Unit(benchmark::kMicrosecond);
