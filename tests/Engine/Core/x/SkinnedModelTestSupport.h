#pragma once
// A clip the content tool builds from its readable description, placed as a pack places it, and a
// model whose prototype has a skeleton of chained joints with identity inverse binds: what the
// animation evaluation needs to build bone matrices a test can read.

#include "Engine/Core/x/xAnimFile.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"
#include "Source/Engine/World/xOGModel.h"
#include "tests/Source/Engine/World/AnimBlobBytes.h"
#include "tools/AnimBlobWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct DescribedAnimClip {
    explicit DescribedAnimClip(const std::string& text) {
        AnimTool::AnimDescription d;
        std::string error;
        EXPECT_TRUE(AnimTool::ParseAnimDescription(text, "clip", d, error)) << error;
        AnimBlobBytes bytes;
        EXPECT_TRUE(AnimTool::WriteAnimBlob(d, bytes.b, error)) << error;
        placed = std::make_unique<PlacedAnimBlob>(bytes);
        xAnimFileNewBilinearPrealloc(&box.file, &blob(), "clip", 0, 0, nullptr, 1, 1, 1, nullptr);
    }
    void*& blob() {
        data = placed->data;
        return data;
    }
    struct Box {
        xAnimFile file;
        void* raw[1];
    };
    std::unique_ptr<PlacedAnimBlob> placed;
    void* data = nullptr;
    Box box{};
};

/// The model over a skeleton whose joint j hangs from `parents[j]` (Graphics::kRootJoint for none),
/// one skin section over every joint, with `morphs` morph weights.
struct SkinnedTestModel {
    bool Make(const std::vector<uint8_t>& jointParents, int morphs = 0) {
        parents = jointParents;
        const int joints = static_cast<int>(parents.size());
        section.start = 0;
        section.size = static_cast<uint8_t>(joints);
        invBind.assign(static_cast<size_t>(12 * joints), BE<float>{});
        for (int j = 0; j < joints; ++j)
            for (int row = 0; row < 3; ++row) invBind[static_cast<size_t>(12 * j + 5 * row)] = 1.0f;
        cluster.parentIndices.Set(parents.data());
        cluster.sections.Set(&section);
        cluster.invBindMat.Set(invBind.data());
        cluster.sectionCount = 1;
        cluster.jointCount = static_cast<uint8_t>(joints);
        evaluator.transformCount = static_cast<uint8_t>(joints);
        skeleton.Create(&evaluator, 1, &callback, nullptr, 0, &cluster, 1, joints, nullptr, morphs, 0);
        Graphics::ModelPrototype::Desc d;
        d.skeleton = &skeleton;
        proto.modelProto.Create(d);
        block.resize(static_cast<size_t>(proto.modelProto.createSize) + 64);
        void* at = block.data() + (64 - reinterpret_cast<uintptr_t>(block.data()) % 64) % 64;
        if (!proto.modelProto.CreateModel(&model.mModelArt.model, at, proto.modelProto.createSize, Math::_matIdentity, false)) return false;
        model.mModelArt.protoEnt = &proto;
        return true;
    }

    std::vector<uint8_t> parents;
    Graphics::EvaluatorSkinSection section{};
    std::vector<BE<float>> invBind;
    Graphics::SkinCluster cluster{};
    Graphics::Skeleton::EvaluatorInfo evaluator{};
    Graphics::Skeleton::EvaluatorCallback callback{false};
    Graphics::Skeleton skeleton;
    World::ModelPrototypeEntity proto;
    std::vector<unsigned char> block;
    World::xOGModel model;
};
