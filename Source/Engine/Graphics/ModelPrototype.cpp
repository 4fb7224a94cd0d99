#include "Source/Engine/Graphics/ModelPrototype.h"

#include "Source/Engine/Graphics/SceneGraph.h"

#include <cassert>
#include <new>

namespace Graphics {

int g_modelUpdateFrame = 0;

namespace {

constexpr int Align16(int v) { return (v + 15) & ~15; }

// A model's block: its geometries, its renderables, then its world transforms.
struct ModelLayout {
    int renderables;
    int transforms;
    int size;
};

ModelLayout LayOutModel(int geoms, int rends, int transforms) {
    ModelLayout l{};
    l.renderables = Align16(geoms * static_cast<int>(sizeof(Geometry)));
    l.transforms = l.renderables + Align16(rends * static_cast<int>(sizeof(Renderable3D)));
    l.size = l.transforms + (transforms + 1) * static_cast<int>(sizeof(Math::Matrix43));
    return l;
}

} // namespace

void ModelPrototype::Create(const Desc& d) {
    desc = d;
    modelCreateSize = LayOutModel(d.geomCount, d.rendCount, d.transformCount).size;
    modelCreateAlign = 16;
}

void ModelPrototype::CreateModel(Model* model, void* buffer, int size, const Math::Matrix43& root, bool temporary) const {
    const ModelLayout l = LayOutModel(desc.geomCount, desc.rendCount, desc.transformCount);
    assert(size >= l.size && "a model's block is the size its prototype computed");
    (void)size;
    auto* bytes = static_cast<unsigned char*>(buffer);
    model->proto = this;
    model->temporary = temporary;
    model->geometryCount = desc.geomCount;
    model->renderableCount = desc.rendCount;
    model->transformCount = desc.transformCount;
    model->geometries = reinterpret_cast<Geometry*>(bytes);
    model->renderables = reinterpret_cast<Renderable3D*>(bytes + l.renderables);
    model->worldTransforms = reinterpret_cast<Math::Matrix43*>(bytes + l.transforms);
    for (int g = 0; g < desc.geomCount; ++g) desc.builders[g]->InitGeometry(*new (&model->geometries[g]) Geometry);
    for (int r = 0; r < desc.rendCount; ++r) {
        auto* rend = new (&model->renderables[r]) Renderable3D;
        const int g = desc.rendToGeom[r];
        rend->Create(&model->geometries[g], desc.builders[g]->common.rendParamData, nullptr);
        rend->transformIndex = desc.rendToTransform[r];
    }
    model->worldTransforms[0] = root;
    for (int t = 0; t < desc.transformCount; ++t) model->worldTransforms[t + 1] = desc.transforms[t];
}

int ModelPrototype::InstanceParamLookup(uint64_t key, const InstanceParamSlot*& first) const {
    int lo = 0, hi = desc.instanceParamCount;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (desc.keys[mid] < key) lo = mid + 1;
        else hi = mid;
    }
    int n = 0;
    while (lo + n < desc.instanceParamCount && desc.keys[lo + n] == key) ++n;
    first = n ? &desc.slots[lo] : nullptr;
    return n;
}

void Model::AttachRenderables() {
    for (int r = 0; r < renderableCount; ++r) renderables[r].AttachForRendering();
}

void Model::AttachTemporaryRenderables(void (*detach)(Node*)) {
    for (int r = 0; r < renderableCount; ++r) {
        SceneGraph::AttachTemporaryNode(&renderables[r], detach);
        renderables[r].AttachForRendering();
    }
}

void Model::CommitWorldTransformDetached() {
    // Parents come before their children, so one pass in order places every transform.
    const ModelPrototype::Desc& d = proto->desc;
    for (int t = 0; t < transformCount; ++t) {
        const int parent = d.transformParents[t];
        Math::Mul(worldTransforms[t + 1], worldTransforms[parent <= t ? parent : 0], d.transforms[t]);
    }
}

void Model::InvalidateUpdateFrame() { updateFrame = g_modelUpdateFrame - 2; }

void Model::Destroy() {
    for (int r = 0; r < renderableCount; ++r) renderables[r].~Renderable3D();
    for (int g = 0; g < geometryCount; ++g) geometries[g].~Geometry();
    renderableCount = 0;
    geometryCount = 0;
}

} // namespace Graphics
