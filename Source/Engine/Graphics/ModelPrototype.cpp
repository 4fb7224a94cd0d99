/*
 * Computes how much memory a model needs, builds models inside one caller-supplied block and
 * answers queries about the shared definition. ModelPrototype::Create copies the description and
 * records the block's size and alignment; CreateModel repeats the same layout calculation and
 * constructs the records, buffers, geometries and renderables at the resulting offsets, then
 * passes them to Model::Create. The description must therefore not change in between, or the
 * offsets would no longer fit the recorded size. The lookups at the end read the description and
 * the instance count without changing them.
 */
#include "Source/Engine/Graphics/ModelPrototype.h"

#include "Source/Engine/Graphics/SceneGraph.h"
#include "Source/Engine/Graphics/Skeleton.h"
#include "Platform/Console/OS/OS.h"

#include <cassert>
#include <cstdint>
#include <new>

namespace Graphics {

namespace {

// Where each region of a model's block starts, from the block's start (aligned to 16).
struct ModelLayout {
    // Offsets of optional regions stay 0 when the region is absent. Since 0 is also where the
    // records start, children, joints and morphs may be used only under the condition that
    // reserved them.
    size_t xforms, refXforms, children, joints, jointHeader, morphs, morphHeader, xformHeader, geomPtrs, rendPtrs;
    size_t geometries, renderables, dirtyBits, size, align;
};

// Hands out consecutive regions and remembers the strictest alignment requested, which becomes the
// alignment of the whole block.
class LayoutCursor {
public:
    size_t Take(size_t bytes, size_t align) {
        // Rounds up to the next multiple of align, which must not be zero. At 20, a request for 8
        // bytes aligned to 16 starts at 32 and leaves the cursor at 40.
        at_ = (at_ + align - 1) / align * align;
        const size_t start = at_;
        at_ += bytes;
        if (align > align_) align_ = align;
        return start;
    }
    size_t End() const { return at_; }
    size_t Align() const { return align_; }

private:
    size_t at_ = 0;
    size_t align_ = 16;
};

// Bytes of the geometries of a model, each at its builder's alignment, from a 16-aligned start.
size_t GeometryRegionBytes(const ModelPrototype::Desc& d) {
    // Sizes of 20 bytes aligned to 4 and 8 bytes aligned to 16 give 20, then 32 + 8 = 40.
    // CreateModel gives its allocator exactly this many bytes, so a builder must report the size
    // and alignment its geometry really takes.
    size_t at = 0;
    for (int g = 0; g < d.geomCount; ++g) {
        int align = 1;
        const size_t bytes = static_cast<size_t>(d.builders[g]->GetCreateGeometrySize(align));
        assert(align <= 16 && "a geometry's alignment fits the model block's");
        at = (at + static_cast<size_t>(align) - 1) / static_cast<size_t>(align) * static_cast<size_t>(align) + bytes;
    }
    return at;
}

// Reads refTransformCount as well as the description, so that count has to be set first. The
// result depends on nothing else but the builders' sizes and the skeleton's counts, which must
// stay the same between calls.
ModelLayout LayOutModel(const ModelPrototype& p) {
    const ModelPrototype::Desc& d = p.desc;
    const size_t own = d.ownTransformCount, refs = p.refTransformCount, n = d.transformCount;
    ModelLayout l{};
    LayoutCursor c;
    // One record more than the own children, because record 0 is the root's.
    l.xforms = c.Take(sizeof(Renderable3DTransform) * (own + 1), 16);
    l.refXforms = c.Take(sizeof(Renderable3DTransform) * refs, 16);
    if (d.segmented) l.children = c.Take(sizeof(Math::Matrix43) * n, 16);
    if (d.skeleton) {
        l.joints = c.Take(sizeof(Math::Matrix43) * static_cast<size_t>(d.skeleton->skinJointTotal), 16);
        l.jointHeader = c.Take(sizeof(ModelJointBuffer), alignof(ModelJointBuffer));
        l.morphs = c.Take(sizeof(float) * static_cast<size_t>(d.skeleton->morphWeightTotal), alignof(float));
        // The header is reserved even when the skeleton has no morph weights; CreateModel then
        // leaves it unused.
        l.morphHeader = c.Take(sizeof(ModelMorphWeightBuffer), alignof(ModelMorphWeightBuffer));
    }
    l.xformHeader = c.Take(sizeof(ModelXformBuffer), alignof(ModelXformBuffer));
    l.geomPtrs = c.Take(sizeof(Geometry*) * static_cast<size_t>(d.geomCount), alignof(Geometry*));
    l.rendPtrs = c.Take(sizeof(Renderable3D*) * static_cast<size_t>(d.rendCount), alignof(Renderable3D*));
    l.geometries = c.Take(GeometryRegionBytes(d), 16);
    l.renderables = c.Take(sizeof(Renderable3D) * static_cast<size_t>(d.rendCount), alignof(Renderable3D));
    // One bit for each child and one for the root. The word count has to agree with the one Model
    // uses to fill and clear the bits, or those writes would leave the region.
    l.dirtyBits = c.Take(sizeof(uint32_t) * ((n + 1 + 31) / 32), alignof(uint32_t));
    l.size = c.End();
    l.align = c.Align();
    return l;
}

template <typename T>
T* ModelBlockAt(unsigned char* block, size_t offset) {
    return reinterpret_cast<T*>(block + offset);
}

} // namespace

// The arrays behind the description are not copied, so they must live as long as the prototype and
// its models.
void ModelPrototype::Create(const Desc& d) {
    desc = d;
    refInstanceCount = 0;
    for (int e = 0; e < d.refEntryCount; ++e) refInstanceCount += d.refEntries[e].numInstances;
    // Must be known before the layout is computed, which reserves the reference records by it.
    refTransformCount = d.transformCount - d.ownTransformCount;
    const ModelLayout l = LayOutModel(*this);
    createSize = static_cast<int>(l.size);
    createAlign = static_cast<int>(l.align);
}

bool ModelPrototype::CreateModel(Model* model, void* memory, int size, const Math::Matrix43& root, bool temporary, Math::Matrix43* childSource) const {
    // Checked before anything is written, so a refused call leaves both the model and the memory
    // untouched.
    if (!memory || size < createSize) {
        OSReport("model: %d bytes where its prototype needs %d; no model is made\n", memory ? size : 0, createSize);
        return false;
    }
    assert(reinterpret_cast<uintptr_t>(memory) % static_cast<uintptr_t>(createAlign) == 0 && "a model's block is aligned as its prototype asks");
    const ModelLayout l = LayOutModel(*this);
    auto* block = static_cast<unsigned char*>(memory);
    const int own = desc.ownTransformCount, n = desc.transformCount;

    auto* records = ModelBlockAt<Renderable3DTransform>(block, l.xforms);
    // Runs to own inclusive, to cover the root. The identity is only a valid starting value:
    // Model::Create marks everything dirty, so the first commit overwrites these records.
    for (int t = 0; t <= own; ++t) new (&records[t]) Renderable3DTransform(Renderable3DTransform::g_identity);
    auto* refRecords = ModelBlockAt<Renderable3DTransform>(block, l.refXforms);
    for (int t = 0; t < refTransformCount; ++t) new (&refRecords[t]) Renderable3DTransform(Renderable3DTransform::g_identity);

    // A segmented prototype takes precedence over childSource, which is then ignored: the model
    // gets a private copy, and changing its child transforms leaves the prototype's alone.
    Math::Matrix43* children = childSource ? childSource : desc.transforms;
    if (desc.segmented) {
        children = ModelBlockAt<Math::Matrix43>(block, l.children);
        for (int t = 0; t < n; ++t) children[t] = desc.transforms[t];
    }

    ModelJointBuffer* joints = nullptr;
    ModelMorphWeightBuffer* morphs = nullptr;
    if (desc.skeleton) {
        auto* jointData = ModelBlockAt<Math::Matrix43>(block, l.joints);
        for (int j = 0; j < desc.skeleton->skinJointTotal; ++j) jointData[j] = Math::_matIdentity;
        // The stamp -1 means not yet updated, so the first request in a frame with another number
        // counts as an advance.
        joints = new (block + l.jointHeader) ModelJointBuffer{jointData, nullptr, -1};
        // A ring of one buffer that is its own successor, so moving on to next needs no special
        // case.
        joints->next = joints;
        const int weights = desc.skeleton->morphWeightTotal;
        // Without weights morphs stays null, and the model must not be asked for morph weights.
        if (weights > 0) {
            auto* w = ModelBlockAt<float>(block, l.morphs);
            // The weights start as a ramp from 0: four of them begin at 0, 0.25, 0.5 and 0.75.
            for (int i = 0; i < weights; ++i) w[i] = static_cast<float>(i) / static_cast<float>(weights);
            morphs = new (block + l.morphHeader) ModelMorphWeightBuffer{w, nullptr, -1};
            morphs->next = morphs;
        }
    }
    auto* xforms = new (block + l.xformHeader) ModelXformBuffer{records, nullptr, -1};
    xforms->next = xforms;

    auto** geoms = ModelBlockAt<Geometry*>(block, l.geomPtrs);
    auto** rends = ModelBlockAt<Renderable3D*>(block, l.rendPtrs);
    // The geometries are created in the order in which GeometryRegionBytes summed them, so the
    // padding between them comes out as it was counted.
    Memory::StackAllocator geometrySpace(block + l.geometries, GeometryRegionBytes(desc));
    for (int g = 0; g < desc.geomCount; ++g) {
        geoms[g] = desc.builders[g]->CreateGeometry(geometrySpace);
        assert(geoms[g] && "the geometry region holds every builder's geometry");
        if (temporary) SceneGraph::AttachTemporaryNode(geoms[g], nullptr);
        geoms[g]->AttachForRendering();
    }
    // Runs after the geometries, whose pointers it needs. Several renderables may name the same
    // geometry through rendToGeom.
    for (int r = 0; r < desc.rendCount; ++r) {
        rends[r] = new (block + l.renderables + sizeof(Renderable3D) * static_cast<size_t>(r)) Renderable3D;
        const int g = desc.rendToGeom[r];
        rends[r]->Create(geoms[g], desc.builders[g]->common.rendParamData, nullptr);
        // The spaces that draw it are the builder's.
        rends[r]->SetViewAttrib(desc.builders[g]->common.viewAttrib);
        rends[r]->transformIndex = desc.rendToTransform[r];
    }
    // Comes last because Model::Create writes to the renderables, which have to be constructed by
    // then.
    model->Create(this, geoms, rends, root, xforms, refRecords, joints, morphs, ModelBlockAt<uint32_t>(block, l.dirtyBits), children);
    return true;
}

// Finds the first position whose key is not below the wanted one, then counts equal keys from
// there. Keys 3, 5, 5, 9 and key 5 end at position 1 with a count of 2; key 6 ends at position 3
// with none. Ascending keys are required, and slots run parallel to them.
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

const ModelPrototype::ReferenceModelEntry* ModelPrototype::GetReferenceModelEntry(int index) const {
    if (!desc.refEntries || index < 0 || index >= desc.refEntryCount) return nullptr;
    return &desc.refEntries[index];
}

void ModelPrototype::GetReferenceModelInfoFromInstanceNumber(int instance, const ReferenceModelEntry*& entry, int& localIndex) const {
    entry = nullptr;
    localIndex = 0;
    if (instance < 0 || instance >= refInstanceCount) return;
    // Number of instances in the entries already passed. With entries of 2 and 3 instances,
    // instance 3 is not below 2, then is below 5, so it is index 3 - 2 = 1 of the second entry. An
    // entry without instances is passed over.
    int firstOfEntry = 0;
    for (int e = 0; e < desc.refEntryCount; ++e) {
        const int count = desc.refEntries[e].numInstances;
        if (instance < firstOfEntry + count) {
            entry = &desc.refEntries[e];
            localIndex = instance - firstOfEntry;
            return;
        }
        firstOfEntry += count;
    }
}

void ModelPrototype::GetInstanceMatrix(int instance, Math::Matrix43& out) const {
    const ReferenceModelEntry* entry = nullptr;
    int local = 0;
    GetReferenceModelInfoFromInstanceNumber(instance, entry, local);
    out = Math::_matIdentity;
    // A negative index stands for the root, and also for an unknown instance or an entry without
    // instance data; the loop is then skipped and the identity remains.
    int index = entry && entry->instances ? entry->instances[local].rootTransformIndex : -1;
    // Parents precede their children, so the walk ends within the transform count.
    for (int steps = 0; index >= 0 && index < desc.transformCount && steps < desc.transformCount; ++steps) {
        Math::Matrix43 placed;
        Math::Mul(placed, out, desc.transforms[index]);
        out = placed;
        // Parents are stored as 1 + index with 0 for the root, so a stored 3 leads to transform 2
        // and a stored 0 gives -1, which ends the walk.
        index = desc.transformParents ? static_cast<int>(desc.transformParents[index]) - 1 : -1;
    }
}

} // namespace Graphics
