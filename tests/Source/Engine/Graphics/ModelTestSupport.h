#pragma once
// A model prototype over one plain geometry, its transform tree, renderables and reference entries
// given by the test, and the blocks of the models made from it.

#include "Source/Engine/Graphics/Builder.h"
#include "Source/Engine/Graphics/Material.h"
#include "Source/Engine/Graphics/Model.h"
#include "Source/Engine/Graphics/ModelPrototype.h"
#include "TestSupport.h"

#include <vector>

inline Math::Matrix43 Translation(float x, float y, float z) {
    Math::Matrix43 m = Math::_matIdentity;
    m.SetPos(x, y, z);
    return m;
}

/// On `Base`: a fixture whose meshes are made of blobs takes WorldTest.
template <class Base = EngineTest>
class ModelFixtureOn : public Base {
protected:
    struct Tree {
        std::vector<uint16_t> parents;        ///< per child, its parent in the transform numbering
        int own = 0;                          ///< the prototype's own children; the rest are references
        std::vector<uint16_t> rendTransforms; ///< per renderable, the transform that places it
    };

    void SetUp() override {
        Base::SetUp();
        effect.params[Graphics::Effect::PARAM_Renderable].dataSize = 16;
        material.effect = &effect;
        builder.common.material = &material;
        builder.common.rendParamData = reinterpret_cast<Graphics::Effect::ParamData*>(&white);
        builders[0] = &builder;
    }

    /// Makes the prototype; each child's local transform a translation by (0, i + 1, 0).
    void MakePrototype(const Tree& tree, Graphics::Skeleton* skeleton = nullptr) {
        parents = tree.parents;
        rendTransforms = tree.rendTransforms;
        rendGeoms.assign(rendTransforms.size(), 0);
        locals.clear();
        for (size_t i = 0; i < parents.size(); ++i) locals.push_back(Translation(0.0f, static_cast<float>(i + 1), 0.0f));
        desc.builders = builders;
        desc.rendToGeom = rendGeoms.data();
        desc.transforms = locals.data();
        desc.transformParents = parents.data();
        desc.rendToTransform = rendTransforms.data();
        desc.geomCount = 1;
        desc.rendCount = static_cast<int>(rendTransforms.size());
        desc.transformCount = static_cast<int>(parents.size());
        desc.ownTransformCount = tree.own;
        desc.skeleton = skeleton;
        proto.Create(desc);
    }

    /// A model of the prototype with the given root, its transforms committed once.
    Graphics::Model& MakeModel(const Math::Matrix43& root = Math::_matIdentity) {
        block.assign(static_cast<size_t>(proto.createSize) / sizeof(Chunk) + 1, Chunk{});
        EXPECT_TRUE(proto.CreateModel(&model, block.data(), proto.createSize, root, false));
        model.CommitWorldTransformDetached();
        return model;
    }

    /// The world position the renderable is drawn at.
    static Math::Vector PositionOf(const Graphics::Renderable3D& r) { return r.xform->worldMat.GetPos(); }

    struct alignas(64) Chunk {
        unsigned char bytes[64];
    };
    Graphics::Effect effect;
    Graphics::Material material;
    Graphics::StaticBuilder builder;
    Graphics::Builder* builders[1] = {};
    Math::Vector4 white{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<uint16_t> parents, rendTransforms, rendGeoms;
    std::vector<Math::Matrix43> locals;
    Graphics::ModelPrototype::Desc desc;
    Graphics::ModelPrototype proto;
    std::vector<Chunk> block;
    Graphics::Model model;
};
using ModelFixture = ModelFixtureOn<>;
