#pragma once
// Builds effects for tests from short descriptions: shader references, then techniques whose stages
// hold levels of detail of features of passes (each pass a shader reference index).

#include "Source/Engine/Graphics/Effect.h"
#include "Source/Engine/Graphics/RenderMode.h"

#include <cassert>
#include <initializer_list>
#include <vector>

namespace Graphics {

struct FeaturePlan {
    uint32_t flags;
    std::vector<int> passes; ///< shader reference indices
};
using LodPlan = std::vector<FeaturePlan>;
struct StagePlan {
    RenderStage stage;
    std::vector<LodPlan> lods; ///< lodMax + 1 of them
};

/// A feature of one pass of shader reference `ref`, for every feature set.
inline LodPlan OnePass(int ref) { return {FeaturePlan{0, {ref}}}; }

class EffectBuilder {
public:
    EffectBuilder() {
        passes_.reserve(kRoom);
        features_.reserve(kRoom);
        lods_.reserve(kRoom);
    }
    /// A shader reference drawn by `shader` with `mode` (may be null).
    EffectBuilder& Ref(const Shader* shader, const RenderMode* mode) {
        Effect::ShaderRef r;
        r.shader = shader;
        r.renderMode = mode;
        refs_.push_back(r);
        return *this;
    }
    EffectBuilder& Tech(const char* name, int lodMax, std::initializer_list<StagePlan> stages) {
        techPlans_.push_back({name, lodMax, stages});
        return *this;
    }
    EffectBuilder& Params(int exposure, std::initializer_list<Effect::ParamFormat> formats) {
        formats_[exposure].assign(formats);
        return *this;
    }
    /// Creates the effect; the builder keeps its arrays for the effect's life.
    void Build(Effect& fx, uint16_t flags = 0) {
        techs_.clear();
        for (const TechPlan& tech : techPlans_) {
            Effect::Technique t;
            t.name = tech.name;
            t.lodMax = static_cast<uint8_t>(tech.lodMax);
            for (const StagePlan& stage : tech.stages) {
                t.renderStageFlags = static_cast<uint8_t>(t.renderStageFlags | (1u << stage.stage));
                Effect::Lod* first = nullptr;
                for (const LodPlan& lodPlan : stage.lods) {
                    Effect::Feature* firstFeature = nullptr;
                    for (const FeaturePlan& f : lodPlan) {
                        const Effect::ShaderRef** firstPass = nullptr;
                        for (int p : f.passes) {
                            passes_.push_back(&refs_[static_cast<size_t>(p)]);
                            if (!firstPass) firstPass = &passes_.back();
                        }
                        features_.push_back({firstPass, static_cast<int>(f.passes.size()), f.flags});
                        if (!firstFeature) firstFeature = &features_.back();
                    }
                    lods_.push_back({firstFeature, static_cast<int>(lodPlan.size())});
                    if (!first) first = &lods_.back();
                }
                t.stageLods[stage.stage] = first;
            }
            techs_.push_back(t);
        }
        Effect::ParamTable tables[Effect::PARAM_LevelCount];
        for (int x = 0; x < Effect::PARAM_LevelCount; ++x) {
            tables[x].formats = formats_[x].data();
            tables[x].count = static_cast<int>(formats_[x].size());
        }
        assert(passes_.size() <= kRoom && features_.size() <= kRoom && lods_.size() <= kRoom);
        fx.Create(refs_.data(), static_cast<int>(refs_.size()), tables, techs_.data(), static_cast<int>(techs_.size()), flags);
    }

private:
    struct TechPlan {
        const char* name;
        int lodMax;
        std::vector<StagePlan> stages;
    };
    std::vector<Effect::ShaderRef> refs_;
    std::vector<TechPlan> techPlans_;
    std::vector<Effect::ParamFormat> formats_[Effect::PARAM_LevelCount];
    // Runs of these are what features, levels and stages point at: reserved so they never move.
    static constexpr size_t kRoom = 1024;
    std::vector<const Effect::ShaderRef*> passes_;
    std::vector<Effect::Feature> features_;
    std::vector<Effect::Lod> lods_;
    std::vector<Effect::Technique> techs_;
};

} // namespace Graphics
