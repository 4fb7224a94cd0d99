// CPU skinning's cost per mesh: a 2000-vertex position-normal mesh of 40 joints, half its vertices
// on one joint and half on two, transformed into a float stream as every frame of a skinned
// character drawn on the processor does.

#include "Source/Engine/Graphics/SkinTransform.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Graphics;

constexpr int kVertices = 2000;
constexpr int kJoints = 40;
// Byte sizes of one input record, which covers two vertices: the constructor writes 500 records of
// each size, while each section counts 1000 vertices.
constexpr int kRigidBytes = 20, kWeightedBytes = 36;

struct BenchMesh {
    BenchMesh() : joints(kJoints, Math::_matIdentity), out(kVertices) {
        for (int j = 0; j < kJoints; ++j) joints[j].SetPos(0.01f * static_cast<float>(j), 0.0f, 0.0f);
        const int pairs = kVertices / 4;
        // 500 * (20 + 36) = 28000 bytes, zeroed first, so that bytes the loops below leave alone
        // hold 0.
        input.resize(static_cast<size_t>(pairs) * (kRigidBytes + kWeightedBytes), 0);
        for (int i = 0; i < pairs; ++i) {
            unsigned char* rigid = input.data() + kRigidBytes * i;
            // The modulo keeps both joint numbers inside the 40 matrices: record 39 names joints
            // 39 and 0.
            rigid[18] = static_cast<unsigned char>(i % kJoints);
            rigid[19] = static_cast<unsigned char>((i + 1) % kJoints);
            rigid[16] = rigid[17] = 127;
        }
        for (int i = 0; i < pairs; ++i) {
            // Weighted records start at byte 20 * 500 = 10000, right behind the rigid ones; the
            // two sections below must keep this order.
            unsigned char* weighted = input.data() + kRigidBytes * pairs + kWeightedBytes * i;
            weighted[16] = weighted[17] = 127;
            for (int b = 20; b < 24; ++b) weighted[b] = 128;
            weighted[31] = static_cast<unsigned char>(i % kJoints);
            weighted[30] = static_cast<unsigned char>((i + 3) % kJoints);
        }
        sections[0].size = static_cast<uint16_t>(kVertices / 2);
        sections[0].influenceCount = 1;
        sections[0].wiiGQRPosScale = 8;
        sections[1].size = static_cast<uint16_t>(kVertices / 2);
        sections[1].influenceCount = 2;
        sections[1].wiiGQRPosScale = 8;
    }
    std::vector<Math::Matrix43> joints;
    std::vector<unsigned char> input;
    std::vector<SkinOutputPosNorm> out;
    SkinSection sections[2]{};
};

void BM_SkinPosNorm(benchmark::State& state) {
    BenchMesh mesh;
    for (auto _ : state) {
        SkinPosNorm::Transform(mesh.out.data(), mesh.input.data(), mesh.joints.data(), nullptr, mesh.sections, 2);
        // The pointer escapes here, so the clobber that follows makes the compiler treat the
        // written vertices as read.
        benchmark::DoNotOptimize(mesh.out.data());
        benchmark::ClobberMemory();
    }
    // Adds a rate in vertices per second, because one iteration transforms 2000 of them.
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(BM_SkinPosNorm);

} // namespace
