#pragma once
// Small collision trees laid out in console memory as a loaded and fixed geometry's tree is: the
// header, the branches, the triangles, then the big-endian corner positions they point at.

#include "Source/Engine/Math/CollKDTree.h"
#include "Source/Engine/Memory/GlobalHeap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

struct TestTreeBranch {
    uint32_t left, right; ///< TestTree::BranchRef / LeafRef
    int axis;             ///< 0 x, 1 y, 2 z
    float leftValue, rightValue;
};

struct TestTreeTriangle {
    int v0, v1, v2;    ///< corner indices
    bool more = false; ///< another triangle of the same leaf follows
};

class TestTree {
public:
    static uint32_t BranchRef(uint32_t i) { return (i * 16) << 4; }
    static uint32_t LeafRef(uint32_t firstTriangle) { return ((firstTriangle * 16) << 4) | 1; }

    TestTree(const std::vector<TestTreeBranch>& branches, const std::vector<TestTreeTriangle>& triangles,
             const std::vector<Math::Vector3>& corners) {
        const size_t bytes = 16 + 16 * (branches.size() + triangles.size()) + 12 * corners.size();
        block_ = static_cast<unsigned char*>(Memory::AllocGlobalHeap(bytes, Memory::GlobalHeapMain, 16, eMemMgrTag_Debug, false));
        EXPECT_NE(block_, nullptr);
        std::memset(block_, 0, bytes);
        tree_ = reinterpret_cast<Math::CollKDTree*>(block_);
        tree_->branchCount = static_cast<uint32_t>(branches.size());
        tree_->triangleCount = static_cast<uint32_t>(triangles.size());
        auto* b = reinterpret_cast<Math::CollKDTree::Branch*>(block_ + 16);
        auto* t = reinterpret_cast<Math::CollKDTree::Triangle*>(b + branches.size());
        corners_ = reinterpret_cast<unsigned char*>(t + triangles.size());
        tree_->branchList.Set(b);
        tree_->triangleList.Set(t);
        for (size_t i = 0; i < branches.size(); ++i) {
            const TestTreeBranch& s = branches[i];
            b[i].leftInfo = s.left | static_cast<uint32_t>(s.axis) << 2;
            b[i].rightInfo = s.right;
            b[i].leftValue = s.leftValue;
            b[i].rightValue = s.rightValue;
        }
        for (size_t i = 0; i < triangles.size(); ++i) {
            const TestTreeTriangle& s = triangles[i];
            t[i].v0.SetWord(static_cast<uint32_t>(12 * s.v0)); // an offset, as stored on disc
            t[i].v1flags = static_cast<int32_t>(static_cast<uint32_t>(3 * (s.v1 - s.v0)) << 12 | (s.more ? 1u : 0u));
            t[i].v2flags = static_cast<int32_t>(static_cast<uint32_t>(3 * (s.v2 - s.v0)) << 12);
        }
        for (size_t i = 0; i < corners.size(); ++i) {
            auto* p = reinterpret_cast<BE<float>*>(corners_ + 12 * i);
            p[0] = corners[i].x, p[1] = corners[i].y, p[2] = corners[i].z;
        }
        cornerBytes_ = static_cast<uint32_t>(12 * corners.size());
    }
    ~TestTree() { Memory::FreeGlobalHeap(block_, Memory::GlobalHeapMain); }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    /// Turns the corner offsets into addresses, as the geometry's entity does.
    TestTree& Fixed() {
        tree_->FixVerts(reinterpret_cast<const Math::Vector3*>(corners_));
        return *this;
    }
    Math::CollKDTree& Tree() { return *tree_; }
    uint32_t CornerBytes() const { return cornerBytes_; }
    /// Index of a triangle handed to a leaf.
    int IndexOf(const Math::CollKDTree::Triangle* t) const { return static_cast<int>(t - tree_->triangleList.Get()); }

private:
    unsigned char* block_ = nullptr;
    unsigned char* corners_ = nullptr;
    Math::CollKDTree* tree_ = nullptr;
    uint32_t cornerBytes_ = 0;
};
