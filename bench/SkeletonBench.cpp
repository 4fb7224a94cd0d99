// Skeleton evaluation's frame cost: 50 skinned skeletons of 60 bones, each pose the blend of two
// layers (rotations slerped, positions mixed by the second layer's weight), chained into joint
// matrices and multiplied by the inverse bind matrices, against the goal of 1 ms per frame on one
// core.

#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/Math/Quaternion.h"

#include <benchmark/benchmark.h>

#include <cmath>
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

} // namespace

BENCHMARK(BM_FiftySkeletonsOfSixtyBonesWithTwoLayers)->Unit(benchmark::kMicrosecond);
