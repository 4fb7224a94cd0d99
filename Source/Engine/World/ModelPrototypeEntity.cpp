/*
 * Builds the renderer's model prototype from a big-endian record, in one heap block that starts
 * with the entity and also holds the arrays the prototype points to. Create finds and checks the
 * record's tables, then activates the reference models, because their sizes decide how large the
 * block must be. With the block in place it takes the skeleton, collision mesh and geometries,
 * copies the record's own tables in native form and appends what the reference instances draw.
 * From then on ReleaseAndFree gives everything back, both for a creation that fails and for
 * Deactivate.
 */
#include "Source/Engine/World/ModelPrototypeEntity.h"

#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Engine/Memory/StackAllocator.h"
#include "Source/Engine/World/BlobSpan.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/EntityCreate.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/EntityTypes.h"
#include "Source/Engine/World/SkeletonBlobEntity.h"
#include "Source/Engine/World/SkinGeometryEntity.h"
#include "Source/Engine/World/StaticGeometryEntity.h"

#include <new>

namespace World {

namespace {

constexpr Util::Referrer kPrototype{};

// The %llX format needs an unsigned long long, which uint64_t is not on every platform.
unsigned long long PrototypeId(uint64_t v) { return static_cast<unsigned long long>(v); }

// The record's tables, found one after the other from the tables offset, each checked against the
// blob.
struct Tables {
    const unsigned char* transforms;
    const BE<uint64_t>* geomIds;
    const BE<uint64_t>* refIds;
    const BE<uint64_t>* keys;
    const ModelInstanceParamData* slots;
    const BE<uint16_t>* rendToGeom;
    // Counts from one: 0 means no parent, and n means transform n - 1. The renderable and
    // reference-model transform tables use the same numbering.
    const BE<uint16_t>* parents;
    const BE<uint16_t>* rendToTransform;
    const BE<uint16_t>* refTransformMap;
    const BE<uint16_t>* refFilters;
    const ModelPartDefinition* parts;
    const uint8_t* refCollisionOnly;
};

// Walks the tables in record order, since each one starts where the one before it ends. It keeps a
// reference to the span, which must outlive it.
class TableCursor {
public:
    TableCursor(const BlobSpan& blob, const unsigned char* at) : blob_(blob), at_(at) {}
    template <typename T>
    const T* Take(uint64_t count, uint64_t size, const char* name) {
        // After the first table that does not fit, later calls return null without another check,
        // so one fault gives one report.
        if (!ok_) return nullptr;
        const unsigned char* p = at_;
        ok_ = blob_.Check(p, count, size, name);
        // With two child transforms, no sectors and three geometries, the transforms take bytes 96
        // to 191, the geometry ids 192 to 215, and the reference ids start at 216.
        at_ += count * size;
        return reinterpret_cast<const T*>(p);
    }
    bool Ok() const { return ok_; }

private:
    const BlobSpan& blob_;
    const unsigned char* at_;
    bool ok_ = true;
};

// The pointers in `t` may be used only when this returns true. Create relies on these checks and
// later indexes the record's own tables without testing again.
bool FindTables(const ModelPrototypeAsset& a, const BlobSpan& blob, Tables& t) {
    const int T = a.childTransformCount, R = a.rendCount, N = a.refModelInstanceCount;
    const uint32_t P = a.instanceParamCount;
    TableCursor c(blob, reinterpret_cast<const unsigned char*>(&a) + a.TablesOffset());
    t.transforms = c.Take<unsigned char>(T, ModelPrototypeAsset::kTransformBytes, "child transforms");
    // The sector bounds are not kept, but they have to be stepped over, as the place of the
    // geometry ids depends on their size.
    c.Take<unsigned char>(a.sectorPointCount, ModelPrototypeAsset::kPointBoundBytes, "light-sector points");
    c.Take<unsigned char>(a.sectorSpotCount, ModelPrototypeAsset::kSpotBoundBytes, "light-sector spots");
    t.geomIds = c.Take<BE<uint64_t>>(a.geomCount, 8, "geometry ids");
    t.refIds = c.Take<BE<uint64_t>>(N, 8, "reference-model ids");
    t.keys = c.Take<BE<uint64_t>>(P, 8, "instance parameter keys");
    t.slots = c.Take<ModelInstanceParamData>(P, 8, "instance parameter slots");
    t.rendToGeom = c.Take<BE<uint16_t>>(R, 2, "renderable geometries");
    t.parents = c.Take<BE<uint16_t>>(T, 2, "transform parents");
    t.rendToTransform = c.Take<BE<uint16_t>>(R, 2, "renderable transforms");
    t.refTransformMap = c.Take<BE<uint16_t>>(N, 2, "reference-model transforms");
    t.refFilters = c.Take<BE<uint16_t>>(N, 2, "reference-model collision filters");
    t.parts = c.Take<ModelPartDefinition>(a.modelPartCount, 8, "model parts");
    t.refCollisionOnly = c.Take<uint8_t>(N, 1, "reference-model collision-only flags");
    // This has to come before the index checks, which read the tables just found.
    if (!c.Ok()) return false;
    // Indices that address tables of the prototype itself; transforms name only earlier ones, so
    // that one pass in order places them.
    bool ok = true;
    // Geometry numbers start at zero and must stay below the count, while transform numbers start
    // at one, so the count itself is still valid.
    for (int r = 0; ok && r < R; ++r) ok = t.rendToGeom[r] < a.geomCount && t.rendToTransform[r] <= T;
    // Transform 0 can only have parent 0, which is none; transform 2 can have 0, 1 or 2, which is
    // none, transform 0 or transform 1.
    for (int i = 0; ok && i < T; ++i) ok = t.parents[i] <= i;
    for (int n = 0; ok && n < N; ++n) ok = t.refTransformMap[n] <= T;
    // Keys must not descend from one slot to the next; equal neighbours are accepted.
    for (uint32_t p = 0; ok && p < P; ++p) ok = t.slots[p].rendIndex < R && t.slots[p].geomIndex < a.geomCount && (p == 0 || t.keys[p - 1] <= t.keys[p]);
    if (!ok) OSReport("blob 0x%016llX: a model table names an entry it does not have\n", PrototypeId(blob.uid));
    return ok;
}

// The handle must already have its entity. Whatever is not a skin geometry is taken to be a static
// one, without a further test.
Graphics::Builder* BuilderOf(EntityHandleBase* h) {
    if (h->typeID == kSkinGeometryTid) return static_cast<SkinGeometryEntity*>(h->entity)->GetBuilder();
    return static_cast<StaticGeometryEntity*>(h->entity)->GetBuilder();
}

const ModelPrototypeEntity& Referenced(EntityHandleBase* h) { return *static_cast<ModelPrototypeEntity*>(h->entity); }

} // namespace

// Works in two passes over the reference instances: the first activates the models and adds up the
// sizes, the second fills the arrays. Both must count in the same way, or the second would write
// beyond what the first reserved.
Entity* ModelPrototypeEntity::Create(EntityHandleBase* handle, void* blobData) {
    const BlobSpan blob = BlobSpan::Of(handle);
    if (!blob.Check(blobData, 1, sizeof(ModelPrototypeAsset), "model record")) return nullptr;
    const auto& a = *static_cast<const ModelPrototypeAsset*>(blobData);
    Tables t{};
    if (!FindTables(a, blob, t)) return nullptr;
    const int refCount = a.refModelInstanceCount;

    // Sizing: one reference per run of equal ids; collision-only instances add no drawing.
    int G = a.geomCount, T = a.childTransformCount, R = a.rendCount, runs = 0;
    EntityHandleBase* run = nullptr;
    bool runHasGeometry = false;
    for (int n = 0; n < refCount; ++n) {
        // Only neighbouring equal ids form a run. The ids A, A, B, A make three runs, so A is
        // activated twice and has to be released twice.
        if (n == 0 || t.refIds[n] != t.refIds[n - 1]) {
            run = ActivateDependency(handle, t.refIds[n], kModelTid, "reference model");
            if (!run) {
                // No entity exists yet to remember the holds, so the earlier runs are walked
                // backwards and each is released once, at its first instance.
                for (int k = n - 1; k >= 0; --k) {
                    if (k == 0 || t.refIds[k] != t.refIds[k - 1]) GetEntityManager()->FindHandle(t.refIds[k])->Release(kPrototype);
                }
                return nullptr;
            }
            ++runs;
            runHasGeometry = false;
        }
        if (t.refCollisionOnly[n]) continue;
        const Graphics::ModelPrototype::Desc& ref = Referenced(run).modelProto.desc;
        // Geometries count once per run, at its first drawing instance, whereas transforms and
        // renderables count for every drawing instance. A model with 2 geometries and 3
        // transforms, drawn twice in a run, adds 2 and 6.
        if (!runHasGeometry) G += ref.geomCount;
        runHasGeometry = true;
        T += ref.transformCount;
        R += ref.rendCount;
    }
    const int P = static_cast<int>(a.instanceParamCount.Get()), M = a.modelPartCount;
    const size_t ptr = sizeof(void*);
    // Follows the allocations below: two arrays of G pointers (handles and builders), one of
    // `runs`, then the rest. The extra 16s and 8s leave room for the padding that aligned
    // allocations may insert.
    const size_t size = sizeof(ModelPrototypeEntity) + ptr * (2 * G + runs) + 16 + sizeof(Graphics::ModelPrototype::ReferenceModelEntry) * runs +
                        sizeof(Graphics::ModelPrototype::PerInstanceData) * refCount + 16 + sizeof(Math::Matrix43) * T +
                        2 * (2 * R + T) + 8 + (8 + sizeof(Graphics::InstanceParamSlot)) * P + 8 + sizeof(Graphics::ModelPart) * M;
    void* block = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, 16, eMemMgrTag_Model, false);
    Memory::StackAllocator alloc(block, block ? size : 0);
    // The entity has to be the first allocation, because ReleaseAndFree passes its own address to
    // the heap to free the whole block.
    auto* e = block ? new (alloc.Alloc(sizeof(ModelPrototypeEntity), 16)) ModelPrototypeEntity : nullptr;
    if (!e) {
        OSReport("entity 0x%016llX Model: no memory for %zu bytes\n", PrototypeId(handle->blobUID), size);
        for (int n = 0; n < refCount; ++n) {
            if (n == 0 || t.refIds[n] != t.refIds[n - 1]) GetEntityManager()->FindHandle(t.refIds[n])->Release(kPrototype);
        }
        return nullptr;
    }
    e->handle = handle;
    e->typeID = handle->typeID;
    e->memSize = static_cast<int>(size);
    e->asset = &a;
    e->geomHandles = static_cast<EntityHandleBase**>(alloc.Alloc(ptr * G, ptr));
    e->refHandles = static_cast<EntityHandleBase**>(alloc.Alloc(ptr * runs, ptr));
    auto* builders = static_cast<Graphics::Builder**>(alloc.Alloc(ptr * G, ptr));
    auto* entries = static_cast<Graphics::ModelPrototype::ReferenceModelEntry*>(alloc.Alloc(sizeof(Graphics::ModelPrototype::ReferenceModelEntry) * runs, 16));
    auto* perInstance = static_cast<Graphics::ModelPrototype::PerInstanceData*>(alloc.Alloc(sizeof(Graphics::ModelPrototype::PerInstanceData) * refCount, 4));
    auto* transforms = static_cast<Math::Matrix43*>(alloc.Alloc(sizeof(Math::Matrix43) * T, 16));
    auto* rendToGeom = static_cast<uint16_t*>(alloc.Alloc(2 * R, 2));
    auto* parents = static_cast<uint16_t*>(alloc.Alloc(2 * T, 2));
    auto* rendToTransform = static_cast<uint16_t*>(alloc.Alloc(2 * R, 2));
    auto* keys = static_cast<uint64_t*>(alloc.Alloc(8 * P, 8));
    auto* slots = static_cast<Graphics::InstanceParamSlot*>(alloc.Alloc(sizeof(Graphics::InstanceParamSlot) * P, 2));
    auto* parts = static_cast<Graphics::ModelPart*>(alloc.Alloc(sizeof(Graphics::ModelPart) * M, 4));
    for (int n = 0, r = 0; n < refCount; ++n) {
        // The sizing pass had no place to store the handles, so they are looked up again; their
        // holds were already taken there.
        if (n == 0 || t.refIds[n] != t.refIds[n - 1]) e->refHandles[r++] = GetEntityManager()->FindHandle(t.refIds[n]);
    }
    // Set before the next step that can fail, so that ReleaseAndFree lets go of the reference
    // models too.
    e->refModelActivated = runs;
    int geomTaken = 0;
    e->modelProto.desc.geomCount = 0;

    bool ok = true;
    if (a.skeletonID != 0) {
        EntityHandleBase* h = ActivateDependency(handle, a.skeletonID, kSkeletonBlobTid, "skeleton");
        // Stored only when activation succeeded, as ReleaseAndFree treats a non-null pointer as a
        // hold to give back.
        e->skelBlob = h ? h->entity : nullptr;
        ok = h != nullptr;
    }
    if (ok && a.collmeshID != 0) {
        EntityHandleBase* h = ActivateDependency(handle, a.collmeshID, kCollisionMeshBlobTid, "collision mesh");
        e->collmeshBlob = h ? h->entity : nullptr;
        ok = h != nullptr;
    }
    for (int j = 0; ok && j < a.geomCount; ++j) {
        EntityHandleBase* h = ActivateDependency(handle, t.geomIds[j], kGeometryTid, "geometry");
        ok = h != nullptr;
        if (ok) {
            e->geomHandles[geomTaken++] = h;
            builders[j] = BuilderOf(h);
        }
    }
    // Geometries may have been taken only in part, so the count is set to those really stored
    // before ReleaseAndFree loops over it. This is the last failure exit; the copying and merging
    // below have none.
    if (!ok) {
        e->modelProto.desc.geomCount = geomTaken;
        e->ReleaseAndFree();
        return nullptr;
    }
    for (int i = 0; i < a.childTransformCount; ++i) {
        float m[12];
        // A transform is twelve big-endian floats, four to a row: row 1 comes from floats 4 to 7,
        // at bytes 16 to 31.
        for (int k = 0; k < 12; ++k) m[k] = Shared::LoadBE<float>(t.transforms + i * ModelPrototypeAsset::kTransformBytes + 4 * k);
        for (int row = 0; row < 3; ++row) transforms[i].v[row] = Math::Vector4(m[4 * row], m[4 * row + 1], m[4 * row + 2], m[4 * row + 3]);
        parents[i] = t.parents[i];
    }
    for (int r = 0; r < a.rendCount; ++r) {
        rendToGeom[r] = t.rendToGeom[r];
        rendToTransform[r] = t.rendToTransform[r];
    }
    for (int p = 0; p < P; ++p) {
        keys[p] = t.keys[p];
        slots[p] = {t.slots[p].rendIndex, t.slots[p].geomIndex, t.slots[p].paramIndex, t.slots[p].paramType};
    }
    for (int m = 0; m < M; ++m) parts[m] = {t.parts[m].partIndex, t.parts[m].rendStartIndex, t.parts[m].rendCount};

    // Merge the reference instances behind the prototype's own transforms, renderables and
    // geometries; the instances of one run share the run's geometries.
    int W = a.childTransformCount, rendBase = a.rendCount, geomBase = a.geomCount, entry = -1, runGeomBase = 0;
    runHasGeometry = false;
    for (int n = 0; n < refCount; ++n) {
        const bool startsRun = n == 0 || t.refIds[n] != t.refIds[n - 1];
        if (startsRun) {
            ++entry;
            runHasGeometry = false;
        }
        const ModelPrototypeEntity& ref = Referenced(e->refHandles[entry]);
        const Graphics::ModelPrototype::Desc& rd = ref.modelProto.desc;
        const bool draws = !t.refCollisionOnly[n];
        if (startsRun) {
            // W and rendBase have not moved for this instance yet, so they give the place where
            // the run's first instance begins.
            entries[entry] = {t.refIds[n], ref.collmeshBlob, &perInstance[n], static_cast<uint16_t>(draws ? rd.transformCount : 0), 1,
                              static_cast<uint16_t>(W), static_cast<uint16_t>(draws ? rd.rendCount : 0), static_cast<uint16_t>(rendBase)};
        } else {
            ++entries[entry].numInstances;
        }
        const int hangFrom = t.refTransformMap[n];
        // The hanging point turns zero-based here: 0, no transform, becomes -1, and 3 becomes
        // transform 2.
        perInstance[n] = {hangFrom - 1, t.refFilters[n]};
        // A collision-only instance keeps its per-instance record and its place in the run's
        // count, but takes no room in the drawing arrays.
        if (!draws) continue;
        if (!runHasGeometry) {
            runHasGeometry = true;
            runGeomBase = geomBase;
            for (int g = 0; g < rd.geomCount; ++g) {
                // The prototype takes its own hold on each borrowed geometry, so that
                // ReleaseAndFree can treat own and borrowed handles alike.
                ref.geomHandles[g]->Activate(kPrototype);
                e->geomHandles[geomTaken++] = ref.geomHandles[g];
                builders[geomBase + g] = rd.builders[g];
            }
            geomBase += rd.geomCount;
        }
        for (int i = 0; i < rd.transformCount; ++i) {
            transforms[W + i] = rd.transforms[i];
            // Moves the parent into the merged numbering. With W at 3, parent 1 becomes 4, which
            // is the transform at index 3, the first one of this instance. A root has parent 0 and
            // hangs from the instance's transform instead.
            parents[W + i] = static_cast<uint16_t>(rd.transformParents[i] ? W + rd.transformParents[i] : hangFrom);
        }
        for (int k = 0; k < rd.rendCount; ++k) {
            // Geometry numbers are zero-based and get the run's base, so later instances of the
            // run point at the same geometries.
            rendToGeom[rendBase + k] = static_cast<uint16_t>(runGeomBase + rd.rendToGeom[k]);
            rendToTransform[rendBase + k] = static_cast<uint16_t>(rd.rendToTransform[k] ? W + rd.rendToTransform[k] : hangFrom);
        }
        W += rd.transformCount;
        rendBase += rd.rendCount;
    }
    Graphics::ModelPrototype::Desc d;
    d.builders = builders;
    d.rendToGeom = rendToGeom;
    d.transforms = transforms;
    d.transformParents = parents;
    d.rendToTransform = rendToTransform;
    d.refEntries = entries;
    d.geomCount = G;
    d.rendCount = R;
    d.transformCount = T;
    d.ownTransformCount = a.childTransformCount;
    d.refEntryCount = runs;
    d.instanceParamCount = P;
    d.keys = keys;
    d.slots = slots;
    d.parts = parts;
    d.partCount = M;
    d.skeleton = e->skelBlob ? &static_cast<SkeletonBlobEntity*>(e->skelBlob)->skel : nullptr;
    d.segmented = a.segmentedModel != 0;
    e->modelProto.Create(d);
    return e;
}

// Expects desc.geomCount to match the handles stored in geomHandles and refModelActivated those in
// refHandles.
void ModelPrototypeEntity::ReleaseAndFree() {
    for (int g = 0; g < modelProto.desc.geomCount; ++g) geomHandles[g]->Release(kPrototype);
    for (int r = 0; r < refModelActivated; ++r) refHandles[r]->Release(kPrototype);
    if (skelBlob) skelBlob->handle->Release(kPrototype);
    if (collmeshBlob) collmeshBlob->handle->Release(kPrototype);
    // The handle arrays lie in the block being freed, so every release has to be done before this
    // point.
    this->~ModelPrototypeEntity();
    Memory::FreeGlobalHeap(this, Memory::GlobalHeapMain);
}

void ModelPrototypeEntity::Deactivate() { ReleaseAndFree(); }

// Takes no hold, so the pointer is good only while something else keeps the entity loaded.
const ModelPrototypeEntity* FindModelPrototype(uint64_t id) {
    const EntityManager* manager = GetEntityManager();
    if (id == 0 || !manager) return nullptr;
    const EntityHandleBase* h = manager->FindHandle(id);
    return h && h->entity && h->typeID == kModelTid ? static_cast<const ModelPrototypeEntity*>(h->entity) : nullptr;
}

// The type test comes before the cast, and like the lookup above it takes no hold for the caller.
const CollisionMeshBlobEntity* CollisionMeshOf(const ModelPrototypeEntity* proto) {
    const Entity* mesh = proto ? proto->collmeshBlob : nullptr;
    return mesh && mesh->typeID == kCollisionMeshBlobTid ? static_cast<const CollisionMeshBlobEntity*>(mesh) : nullptr;
}

} // namespace World
