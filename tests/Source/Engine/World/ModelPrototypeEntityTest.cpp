/*
 * Checks how model prototypes are built from their records, and how placed Basic3D instances draw
 * on them. GeometryChain registers three linked blobs at uid to uid + 2 and returns the last, the
 * geometry; the tests add a model and often a Basic3D above it, then activate the top one and let
 * it pull in the rest. Success is read from the entity and its counts, failure from a null entity
 * and the captured log. Either way the reference counts must return to what they were, also when
 * memory runs out halfway.
 */
#include "RenderChainSupport.h"

#include "Source/Engine/Util/RecordCheck.h"

namespace {

using ModelPrototypeEntityTest = RenderChainTest;

// Valid only for a handle registered as a Model, as the cast checks nothing; the result is null
// while the model is not active.
World::ModelPrototypeEntity* PrototypeOf(World::EntityHandleBase* h) { return static_cast<World::ModelPrototypeEntity*>(h->entity); }

TEST_F(ModelPrototypeEntityTest, ConsecutiveReferenceInstancesMergeIntoOneEntryAndShareTheirGeometries) {
    // The referenced prototype: two transforms and one renderable.
    struct Case {
        // One value for each instance. Each drawn instance adds the leaf's 2 transforms and 1
        // renderable, so three give 6 and 3 and two give 4 and 2. The geometry is counted once
        // however many instances use it, and not at all when none is drawn.
        std::vector<uint8_t> collisionOnly;
        int transforms, renderables, geometries;
    } cases[] = {
        {{0, 0, 0}, 6, 3, 1},
        {{0, 1, 0}, 4, 2, 1}, // a collision-only instance adds nothing drawn
        {{1, 1, 1}, 0, 0, 0},
    };
    uint64_t uid = 0x100;
    for (const Case& c : cases) {
        const uint64_t geometry = GeometryChain(uid);
        const uint64_t leaf = uid + 3, whole = uid + 4;
        Put(leaf, "Model", Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 2}));
        Put(whole, "Model", Model({.references = {leaf, leaf, leaf}, .collisionOnly = c.collisionOnly}));
        World::EntityHandleBase* h = Mgr().FindHandle(whole);
        h->Activate(Util::Referrer{});
        ASSERT_NE(h->entity, nullptr);
        const Graphics::ModelPrototype::Desc& d = PrototypeOf(h)->modelProto.desc;
        ASSERT_EQ(d.refEntryCount, 1);
        EXPECT_EQ(d.refEntries[0].id, leaf);
        // Collision-only instances still count here; they are left out of the drawn totals alone.
        EXPECT_EQ(d.refEntries[0].numInstances, 3);
        EXPECT_EQ(d.transformCount, c.transforms);
        EXPECT_EQ(d.rendCount, c.renderables);
        EXPECT_EQ(d.geomCount, c.geometries);
        for (int n = 0; n < 3; ++n) EXPECT_EQ(d.refEntries[0].instances[n].collFilter, 7 + n); // every instance keeps its own
        // Three instances of the leaf share one reference, because they were merged into one
        // entry.
        EXPECT_EQ(Count(leaf), 1);
        // The leaf holds the geometry once, and the whole model holds it once more if it draws any
        // of it.
        EXPECT_EQ(Count(geometry), 1 + c.geometries);
        h->Release(Util::Referrer{});
        for (uint64_t id : {uid, uid + 1, geometry, leaf, whole}) EXPECT_EQ(Count(id), 0) << std::hex << id;
        uid += 0x10;
    }
}

// Each record has one bad dependency behind a valid geometry, so the refusal comes with something
// to give back. The wrong-type cases reuse ids of the chain: 0x202 is its geometry and 0x201 its
// material.
TEST_F(ModelPrototypeEntityTest, AMissingDependencyRefusesTheCreateAndGivesBackWhatItTook) {
    const uint64_t geometry = GeometryChain(0x200);
    struct Case {
        uint64_t uid;
        std::vector<uint64_t> geometries;
        std::vector<uint64_t> references;
        uint64_t skeleton;
        const char* message;
    } cases[] = {
        {0x210, {geometry, 0x2FF}, {}, 0, "geometry 0x00000000000002FF is not loaded"},
        {0x211, {geometry}, {0x2FE}, 0, "reference model 0x00000000000002FE is not loaded"},
        {0x212, {geometry}, {geometry}, 0, "reference model 0x0000000000000202 is a StaticGeometry, not a Model"},
        {0x213, {geometry}, {}, 0x201, "skeleton 0x0000000000000201 is a Material, not a SkeletonBlob"},
    };
    for (const Case& c : cases) {
        ClearCaptured();
        World::EntityHandleBase* h = Put(c.uid, "Model", Model({.geometries = c.geometries, .rendCount = 1, .references = c.references, .skeleton = c.skeleton}));
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
        for (uint64_t id : {uint64_t{0x200}, uint64_t{0x201}, geometry}) EXPECT_EQ(Count(id), 0) << std::hex << id;
    }
}

// Two shapes of loop: 0x250 refers to itself, while 0x251 stands outside the loop and leads into
// 0x252 and 0x253, which refer to each other. Activating either must end with a refusal and not
// recurse forever.
TEST_F(ModelPrototypeEntityTest, RecordsWhoseDependenciesLeadBackToThemAreRefused) {
    Put(0x250, "Model", Model({.references = {0x250}}));
    Put(0x251, "Basic3D", Basic3D({.model = 0x252}));
    Put(0x252, "Model", Model({.references = {0x253}}));
    Put(0x253, "Model", Model({.references = {0x252}}));
    for (uint64_t id : {0x250, 0x251}) {
        ClearCaptured();
        World::EntityHandleBase* h = Mgr().FindHandle(id);
        h->Activate(Util::Referrer{});
        EXPECT_EQ(h->entity, nullptr);
        EXPECT_NE(Captured().find("its dependencies lead back to it"), std::string::npos) << Captured();
        for (uint64_t other : {0x250, 0x251, 0x252, 0x253}) EXPECT_EQ(Count(other), 0) << std::hex << other;
    }
}

TEST_F(ModelPrototypeEntityTest, StaticGeometryWithoutUpdateFrameMemoryFailsWithAMessage) {
    const uint64_t geometry = GeometryChain(0x300);
    // Moving the position to the end makes the update frame look full without allocating. The
    // chain is registered beforehand, so only the geometry's builder meets the shortage.
    Memory::updateFrameAllocator.pos = Memory::updateFrameAllocator.bufferSize;
    World::EntityHandleBase* h = Mgr().FindHandle(geometry);
    h->Activate(Util::Referrer{});
    EXPECT_EQ(h->entity, nullptr);
    EXPECT_NE(Captured().find("StaticGeometry: no memory for the builder (update frame full)"), std::string::npos) << Captured();
    EXPECT_EQ(Count(0x301), 0); // the material given back
    // A failed request must leave the position where it was.
    EXPECT_EQ(Memory::updateFrameAllocator.pos, Memory::updateFrameAllocator.bufferSize);
    // Resetting also frees the shared allocator for later tests. The same handle then activates,
    // so the earlier failure has not marked it as bad.
    Memory::updateFrameAllocator.Reset();
    h->Activate(Util::Referrer{});
    EXPECT_NE(h->entity, nullptr);
    h->Release(Util::Referrer{});
}

TEST_F(ModelPrototypeEntityTest, AnInstanceTakesItsShadowAndLightGroupFromItsOverridesOrItsPrototype) {
    struct Case {
        // Group 0 gives the mask 0xF; otherwise group n gives the single bit n - 1, so 3 becomes
        // 0x4 and 1 becomes 0x1.
        uint16_t lightMask;
        uint32_t protoColour, overrideColour;
        // The override wins unless it is 0, then the prototype's depth, and 10 when both are 0.
        // The colour is chosen by the override's alpha: 0x00FF0000 has alpha 0 and is ignored,
        // while 0x80000001, with alpha 1, is used.
        float protoDepth, overrideDepth;
        uint16_t wantMask;
        float wantRed, wantAlpha, wantDepth;
    } cases[] = {
        {3, 0xFF000080, 0x00FF0000, 0.0f, 0.0f, 0x4, 1.0f, 128 / 255.0f, 10.0f}, // alpha 0: the prototype's colour
        {0, 0xFF000080, 0x00FF0040, 5.0f, 0.0f, 0xF, 0.0f, 64 / 255.0f, 5.0f},
        {1, 0x00000000, 0x80000001, 5.0f, 7.0f, 0x1, 128 / 255.0f, 1 / 255.0f, 7.0f},
    };
    uint64_t uid = 0x400;
    for (const Case& c : cases) {
        const uint64_t geometry = GeometryChain(uid);
        Put(uid + 3, "Model",
            Model({.lightMask = c.lightMask, .shadowColor = c.protoColour, .shadowMaxDepth = c.protoDepth, .geometries = {geometry}, .rendCount = 1,
                   .transformCount = 1}));
        World::EntityHandleBase* h =
            Put(uid + 4, "Basic3D", Basic3D({.model = uid + 3, .shadowColorOverride = c.overrideColour, .shadowMaxDepthOverride = c.overrideDepth}));
        h->Activate(Util::Referrer{});
        ASSERT_NE(h->entity, nullptr);
        Graphics::Model& m = static_cast<World::Basic3DEntity*>(h->entity)->modelArt.model;
        ASSERT_EQ(m.GetRenderableCount(), 1);
        const Graphics::Renderable3D& r = m.GetRenderable(0);
        EXPECT_EQ(r.GetLightMask(), c.wantMask);
        EXPECT_FLOAT_EQ(r.shadowColor.data.x, c.wantRed);
        EXPECT_FLOAT_EQ(r.shadowColor.data.w, c.wantAlpha);
        EXPECT_FLOAT_EQ(r.shadowCastDepth, c.wantDepth);
        h->Release(Util::Referrer{});
        for (uint64_t id = uid; id <= uid + 4; ++id) EXPECT_EQ(Count(id), 0) << std::hex << id;
        uid += 0x10;
    }
}

// A model's 'FNIM' parameter prefix: the tag, one 56-byte record to skip, `entryBytes` bytes of
// parameter entries, then zero bytes up to a multiple of 16 (the record's start).
std::vector<unsigned char> ParamPrefix(uint32_t entryBytes, uint32_t claimedBytes) {
    // The header takes 20 bytes. With 12 entry bytes the prefix is 20 + 56 + 12 = 88 bytes long
    // and is padded to 96. `claimedBytes` goes into the header alone, so it can disagree with the
    // bytes really there.
    std::vector<unsigned char> b(20 + 56 + entryBytes, 0x11);
    Shared::StoreBE<uint32_t>(b.data(), 0x464E494D);
    Shared::StoreBE<uint32_t>(b.data() + 4, 1);
    Shared::StoreBE<uint32_t>(b.data() + 8, claimedBytes);
    std::fill(b.begin() + 12, b.begin() + 20, 0);
    b.resize((b.size() + 15) / 16 * 16, 0);
    return b;
}

TEST_F(ModelPrototypeEntityTest, AModelBehindAParameterPrefixLoadsAsTheSameModelWithout) {
    uint64_t uid = 0x500;
    for (bool prefixed : {false, true}) {
        SCOPED_TRACE(prefixed);
        const uint64_t geometry = GeometryChain(uid);
        // Without a prefix the vector is empty and the model starts at byte 0; with one it starts
        // at byte 96. The expectations below are the same for both, so the prefix must change
        // nothing in the model.
        std::vector<unsigned char> bytes = prefixed ? ParamPrefix(12, 12) : std::vector<unsigned char>{};
        const std::vector<unsigned char> model =
            Model({.lightMask = 1, .shadowColor = 0x80000001, .shadowMaxDepth = 5.0f, .geometries = {geometry}, .rendCount = 1, .transformCount = 2});
        bytes.insert(bytes.end(), model.begin(), model.end());
        Put(uid + 3, "Model", bytes);
        World::EntityHandleBase* h = Put(uid + 4, "Basic3D", Basic3D({.model = uid + 3}));
        h->Activate(Util::Referrer{});
        ASSERT_NE(h->entity, nullptr) << Captured();
        const Graphics::ModelPrototype::Desc& d = PrototypeOf(Mgr().FindHandle(uid + 3))->modelProto.desc;
        EXPECT_EQ(d.transformCount, 2);
        EXPECT_EQ(d.rendCount, 1);
        EXPECT_EQ(d.geomCount, 1);
        const Graphics::Renderable3D& r = static_cast<World::Basic3DEntity*>(h->entity)->modelArt.model.GetRenderable(0);
        EXPECT_EQ(r.GetLightMask(), 0x1);
        EXPECT_FLOAT_EQ(r.shadowColor.data.x, 128 / 255.0f);
        EXPECT_FLOAT_EQ(r.shadowCastDepth, 5.0f);
        h->Release(Util::Referrer{});
        uid += 0x10;
    }
}

// Occurrences of `text` in `captured`.
int Occurrences(const std::string& captured, const std::string& text) {
    int n = 0;
    // The search resumes one character after each hit, so overlapping matches count too: "aa"
    // occurs twice in "aaa".
    for (size_t at = captured.find(text); at != std::string::npos; at = captured.find(text, at + 1)) ++n;
    return n;
}

TEST_F(ModelPrototypeEntityTest, AModelRecordCutShortIsRefusedEveryTimeAndReportedOnceUntilTheScenesReportsAreForgotten) {
    // A model blob of 4 bytes, as a damaged pack leaves it: too short for the model's record.
    Put(0x530, "Model", {0xFF, 0xFF, 0xFF, 0xFF});
    World::EntityHandleBase* placed = Put(0x531, "Basic3D", Basic3D({.model = 0x530}));
    World::EntityHandleBase* model = Mgr().FindHandle(0x530);
    // Cut off before the record's size, so the test does not depend on how large the record is.
    const std::string report = "blob 0x0000000000000530: model record (1 of ";
    ClearCaptured();
    // Each round asks for the broken model twice, once directly and once through the Basic3D. All
    // requests fail, yet the three rounds together may log the report just once.
    for (int attempt = 0; attempt < 3; ++attempt) {
        model->Activate(Util::Referrer{});
        EXPECT_EQ(model->entity, nullptr) << attempt;
        placed->Activate(Util::Referrer{});
        EXPECT_EQ(placed->entity, nullptr) << attempt;
    }
    EXPECT_EQ(Occurrences(Captured(), report), 1) << Captured();
    EXPECT_NE(Captured().find("runs past the blob's 4 bytes\n"), std::string::npos) << Captured();
    // The next scene's records are reported afresh.
    Util::ForgetReportedFields();
    ClearCaptured();
    model->Activate(Util::Referrer{});
    EXPECT_EQ(model->entity, nullptr);
    EXPECT_EQ(Occurrences(Captured(), report), 1) << Captured();
    for (uint64_t id : {0x530, 0x531}) EXPECT_EQ(Count(id), 0) << std::hex << id;
}

TEST_F(ModelPrototypeEntityTest, AParameterPrefixRunningPastItsBlobRefusesTheBlob) {
    std::vector<unsigned char> bytes = ParamPrefix(12, 0x1000);
    const std::vector<unsigned char> model = Model({.rendCount = 0});
    bytes.insert(bytes.end(), model.begin(), model.end());
    // Set up by hand so that the result of InitForBlobloid can be read: this blob is refused when
    // it is added, before anything activates it. The claimed 0x1000 entry bytes alone exceed what
    // the blob holds.
    World::EntityHandleBase* h = Mgr().InsertHandle(0x520);
    Domains::BlobAddArg arg = Blob(xStrHash("Model"), bytes);
    EXPECT_FALSE(h->InitForBlobloid(&arg));
    EXPECT_NE(Captured().find("blob 0x0000000000000520 Model refused: its 'FNIM' prefix runs past its"), std::string::npos) << Captured();
}

} // namespace

namespace {

TEST_F(ModelPrototypeEntityTest, ABasic3DWithoutMemoryForItsBlockGivesBackWhatItsInstanceTook) {
    const uint64_t geometry = GeometryChain(0x500);
    Put(0x503, "Model", Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 1}));
    World::EntityHandleBase* model = Mgr().FindHandle(0x503);
    // With the model already active, the Basic3D's own block is what the full heap has to refuse.
    // This also leaves the test holding one reference on the model.
    model->Activate(Util::Referrer{}); // made while there is memory
    ASSERT_NE(model->entity, nullptr);
    World::EntityHandleBase* placed = Put(0x504, "Basic3D", Basic3D({.model = 0x503}));
    ClearCaptured();

    // Every block the main heap still has, taken (kept in a fixed table: the test's own containers
    // draw from that heap too).
    static void* taken[4096];
    int count = 0;
    // Sizes halve from 64 MiB down to 16 bytes, each taken until it fails, so the small gaps left
    // by the larger blocks are filled as well. The loop also stops when the table is full.
    for (unsigned long size = 64ul << 20; size >= 16; size /= 2) {
        while (count < 4096) {
            void* b = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, eMemMgrTag_BasicEnt, false);
            if (!b) break;
            taken[count++] = b;
        }
    }
    placed->Activate(Util::Referrer{});
    // Given back before the first check, because building a failure message may itself need this
    // heap.
    for (int i = 0; i < count; ++i) Memory::FreeGlobalHeap(taken[i], Memory::GlobalHeapMain);
    EXPECT_EQ(placed->entity, nullptr);
    EXPECT_NE(Captured().find("Basic3D: no memory for"), std::string::npos) << Captured();
    EXPECT_EQ(Count(0x503), 1) << "only the test's own reference is left";
    model->Release(Util::Referrer{});
    for (uint64_t id = 0x500; id <= 0x503; ++id) EXPECT_EQ(Count(id), 0) << std::hex << id;
}

} // namespace
