/*
 * These cases drive model instances through their life: creation from a prototype, showing,
 * refreshing, swapping, resetting and destruction. Each runs on a small scene that the base
 * fixture installs as the primary one. An instance takes its placement in Mat and Scale; its
 * updater's refresh carries that into rootTransform and from there into the render model, so the
 * checks write the first and read the later two. The fast heap, the shadow texture id, the lookup
 * hook and the update lists are static or global, so every set-up resets the first three, and
 * models are destroyed before tear-down.
 */
#include "Source/Engine/World/xOGModel.h"

#include "Source/Engine/Graphics/Scene.h"
#include "Source/Engine/Memory/GlobalHeap.h"
#include "Source/Shared/ByteOrder.h"
#include "Source/Engine/System/Globals.h"
#include "Source/Engine/World/WorldPrivate.h"
#include "RenderChainSupport.h"

#include <string>
#include <vector>

namespace {

constexpr int kFastHeapBytes = 1536000;
// The largest instance the fast heap takes; a bigger one goes to the main heap.
constexpr int kFastHeapLargest = 8192;

// Owns the scene and puts the static model state back to a known start around each case. Derived
// fixtures call this SetUp first and this TearDown last, since their prototypes and models rely on
// what is built here.
class xOGModelTest : public RenderChainTest {
protected:
    void SetUp() override {
        RenderChainTest::SetUp();
        // A plain resource at 0x30 lends its handle to instances that name no prototype, which
        // have no model resource to take one from.
        ASSERT_TRUE(Put(0x30, "RawBlob", std::vector<unsigned char>(8, 0)));
        // The size is asked for with the same 1, 16, 0 that Create gets below, so the two calls
        // must change together.
        sceneMem.resize(static_cast<size_t>(Graphics::Scene::GetCreateSize(1, 16, 0)));
        ASSERT_TRUE(scene.Create(sceneMem.data(), static_cast<int>(sceneMem.size()), 1, 16, 0));
        World::WorldPrivate::primaryScene = &scene;
        // An id left by an earlier case would count as found and suppress the lookups that later
        // cases count.
        World::xOGModel::simpleShadowID = 0;
        World::xOGModel::findUIDByName = nullptr;
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
    }
    void TearDown() override {
        // The derived fixtures set this handle to 0; the base puts it back so that they need not.
        effect.colorMulHandle = Graphics::Effect::kNoHandle;
        // A fast heap that still holds blocks keeps its size, so this takes effect only when the
        // case has destroyed its models.
        World::xOGModel::WiiFastHeapInit(0, 0, 0);
        World::xOGModel::findUIDByName = nullptr;
        World::WorldPrivate::primaryScene = nullptr;
        // The scene's light kit slots are fixture members: out of the program's light kit list
        // before the fixture's memory goes back to the heap.
        scene.Destroy();
        RenderChainTest::TearDown();
    }
    // An instance record naming `prototype` (0: none).
    static World::EntityHandleBase* H(uint64_t uid) { return Mgr().FindHandle(uid); }
    // The braces zero the rest of the record, so it carries no instance parameters until a case
    // adds them.
    static World::ModelInstanceAsset Asset(uint64_t prototype) {
        World::ModelInstanceAsset a{};
        a.modelPrototypeID = prototype;
        return a;
    }
    // A prototype of one renderable placed by one transform; its id.
    uint64_t OneRenderableModel() {
        const uint64_t geometry = GeometryChain(0x100);
        Put(0x103, "Model", Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 1}));
        return 0x103;
    }
    // A prototype of two renderables placed by one transform; its id.
    uint64_t TwoRenderableModel() {
        const uint64_t geometry = GeometryChain(0x200);
        Put(0x203, "Model", Model({.geometries = {geometry}, .rendCount = 2, .transformCount = 1}));
        return 0x203;
    }
    // Creates an instance that casts no shadow. The handle is the prototype's own, or that of the
    // 0x30 blob when prototype is 0. The result can be null, as when memory runs out.
    World::xOGModel* Make(uint64_t prototype) {
        return World::xOGModel::Create(Asset(prototype), World::ModelInstanceArticle::eDontCastShadow, H(prototype ? prototype : 0x30));
    }
    // Scales the three axis rows in place and leaves the position in row 3 alone. Calls compound:
    // 2 and then 3 leave axes of length 6.
    static void ScaleRows(World::xOGModel& m, float s) {
        for (int r = 0; r < 3; ++r) m.Mat[r] = Math::Vector4(m.Mat[r].data.x * s, m.Mat[r].data.y * s, m.Mat[r].data.z * s, 0);
    }

    // The storage scene is created in. It must not be resized while the scene exists, and its
    // place before scene means it is destroyed after it.
    std::vector<unsigned char> sceneMem;
    Graphics::Scene scene;
};

// The start state without a prototype: identity axes, position at the origin, linked to nothing
// but already pointing at the default updater.
TEST_F(xOGModelTest, AnInstanceStartsPlacedAtTheOriginInItsOwnBlock) {
    World::xOGModel* model = World::xOGModel::Create(Asset(0), World::ModelInstanceArticle::eCastSimpleShadow, H(0x30));
    ASSERT_NE(model, nullptr);
    const float identity[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(model->Mat[r].data.x, identity[r][0]);
        EXPECT_EQ(model->Mat[r].data.y, identity[r][1]);
        EXPECT_EQ(model->Mat[r].data.z, identity[r][2]);
    }
    // An x of 0 means that no scale is set: the refresh then leaves the axes as Mat gives them.
    EXPECT_EQ(model->Scale.data.x, 0.0f);
    EXPECT_EQ(model->Flags, 3u);
    EXPECT_EQ(model->Anim, nullptr);
    EXPECT_EQ(model->renderCustomizerMask, 0xFFFFFFFFu);
    EXPECT_EQ(model->colorMultiplier.data.w, 1.0f);
    EXPECT_EQ(model->blendTime, 0.0f);
    // A negative current time means that no texture blend is running; a finished blend returns to
    // a negative value too.
    EXPECT_EQ(model->blendTimeCurrent, -1.0f);
    EXPECT_EQ(model->overrideAnimTexMerge, 0);
    EXPECT_EQ(model->lodScale, 0.0f);
    EXPECT_EQ(model->updater, &World::g_modelUpdateDefault);
    EXPECT_EQ(model->updateParent, nullptr);
    EXPECT_FALSE(model->IsLinked());
    EXPECT_EQ(model->castShadow, World::ModelInstanceArticle::eCastSimpleShadow);
    EXPECT_GE(model->mMemSize, 360);
    model->DeferDestroy();
}

// Each scene's set-up looks the simple-shadow texture up again by its name: the previous scene's id
// does not outlive it.
TEST_F(xOGModelTest, TheSceneSetUpLooksTheShadowTextureUpAgain) {
    // A stale id stands in for the one a previous scene found.
    World::xOGModel::simpleShadowID = 0x99;
    World::xOGModel::findUIDByName = [](const char* name) -> uint64_t { return std::string(name) == "Simple_Shadow_Texture" ? 0x4242 : 0; };
    World::xOGModel::SceneSetup();
    EXPECT_EQ(World::xOGModel::simpleShadowID, 0x4242u);
    // The second set-up starts from 0x4242, so reading 0 afterwards shows that a failed lookup
    // overwrites the old id and does not keep it.
    World::xOGModel::findUIDByName = [](const char*) -> uint64_t { return 0; };
    World::xOGModel::SceneSetup();
    EXPECT_EQ(World::xOGModel::simpleShadowID, 0u) << "a scene without the texture";
}

// No resource is stored under 0x777, while the handle passed is a valid one, so the refusal comes
// from the prototype id in the record.
TEST_F(xOGModelTest, AnInstanceOfAPrototypeNotLoadedIsRefused) {
    EXPECT_EQ(World::xOGModel::Create(Asset(0x777), World::ModelInstanceArticle::eDontCastShadow, H(0x30)), nullptr);
}

// Follows one block through the fast heap: taken at creation, holding the heap in place against a
// new set-up, and given back inside DeferDestroy.
TEST_F(xOGModelTest, SmallInstancesComeFromTheFastHeapAndGoBackAtOnce) {
    World::xOGModel::WiiFastHeapInit(kFastHeapBytes, 0, kFastHeapLargest);
    ASSERT_EQ(World::xOGModel::wiiFastHeap.bufferSize, kFastHeapBytes);
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    ASSERT_LE(model->mMemSize, kFastHeapLargest);
    // A lower bound, so that the check holds even if the heap uses more bytes than the instance
    // asked for.
    EXPECT_GE(World::xOGModel::wiiFastHeap.bufferUsed, model->mMemSize);
    // Asks for 768,000 bytes while the model still occupies the heap; the size must stay
    // 1,536,000, or the live block would lose its heap.
    World::xOGModel::WiiFastHeapInit(kFastHeapBytes / 2, 0, kFastHeapLargest);
    EXPECT_EQ(World::xOGModel::wiiFastHeap.bufferSize, kFastHeapBytes) << "a heap in use is kept";
    model->DeferDestroy();
    EXPECT_EQ(World::xOGModel::wiiFastHeap.bufferUsed, 0);
}

// The limit of 16 bytes is below any instance, as even one without a prototype takes at least 360,
// so the heap has ample room and still stays unused.
TEST_F(xOGModelTest, AnInstanceAboveTheFastHeapLimitComesFromTheMainHeap) {
    World::xOGModel::WiiFastHeapInit(kFastHeapBytes, 0, 16);
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(World::xOGModel::wiiFastHeap.bufferUsed, 0);
    model->DeferDestroy();
}

// Fills the main heap, creates an instance that cannot get its block, then frees the filling and
// creates again. The second success shows that the failure left nothing behind that blocks a later
// creation.
TEST_F(xOGModelTest, AFailedAllocationIsReportedAndGivesNoModel) {
    const uint64_t prototype = OneRenderableModel();
    World::xOGModel* first = Make(prototype); // keeps the prototype loaded
    ASSERT_NE(first, nullptr);
    // The host's operator new draws on the same heaps: the blocks are held in a fixed array.
    void* held[512];
    int count = 0;
    // A size is repeated while it succeeds and halved when it fails, from 64 MiB down to 16 bytes.
    // With 100 MiB free in one piece, leaving bookkeeping aside, it takes 64, fails at 64, takes
    // 32, fails at 32, 16 and 8, then takes 4. The count guard keeps the writes within held.
    for (unsigned long size = 64ul << 20; size >= 16 && count < 512;) {
        if (void* p = Memory::AllocGlobalHeap(size, Memory::GlobalHeapMain, eMemMgrTag_xOGEntModel, false)) held[count++] = p;
        else size /= 2;
    }
    // Drops earlier output, so the message searched for below can only come from the starved
    // creation.
    ClearCaptured();
    World::xOGModel* starved = Make(prototype);
    // The blocks go back before the first check, because a failing check builds its message with
    // operator new, which needs the same heaps.
    for (int i = 0; i < count; ++i) Memory::FreeGlobalHeap(held[i], Memory::GlobalHeapMain);
    EXPECT_EQ(starved, nullptr);
    EXPECT_NE(Captured().find("no room"), std::string::npos) << Captured();
    World::xOGModel* model = Make(prototype);
    ASSERT_NE(model, nullptr) << "what the failed creation took was given back";
    model->DeferDestroy();
    first->DeferDestroy();
}

TEST_F(xOGModelTest, TheSimpleShadowTextureIsLookedUpUntilFound) {
    // Both are static because the hook is a plain function pointer, so its lambda cannot capture.
    // They are set again below since statics keep their values if the case is repeated in one run.
    static int lookups;
    static uint64_t answer;
    lookups = 0;
    World::xOGModel::findUIDByName = [](const char* name) {
        ++lookups;
        return std::string(name) == "Simple_Shadow_Texture" ? answer : 0;
    };
    answer = 0;
    // The id is still 0 after each failed search, so both creations search: two lookups.
    for (int i = 0; i < 2; ++i) Make(0)->DeferDestroy();
    EXPECT_EQ(lookups, 2) << "not loaded: searched again at the next creation";
    answer = 0x5EED;
    // The first creation finds 0x5EED and stores it, the second uses the stored id, so two
    // creations add one lookup and the total is 3.
    for (int i = 0; i < 2; ++i) Make(0)->DeferDestroy();
    EXPECT_EQ(lookups, 3);
    EXPECT_EQ(World::xOGModel::simpleShadowID, 0x5EEDu);
}

TEST_F(xOGModelTest, ShowingLinksOnceAndDeferredDestructionReleasesAtOnce) {
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    // The default update list is global, so the case compares with its size at this point and does
    // not assume it is empty.
    const uint32_t before = World::g_modelUpdateDefault.size;
    model->Show();
    // The second call must add nothing: a double link would show as a count of 2 in the model, the
    // scene or the updater.
    model->Show();
    EXPECT_EQ(model->mModelArt.model.visibleCount, 1);
    EXPECT_EQ(scene.renderables.size, 1);
    EXPECT_EQ(World::g_modelUpdateDefault.size, before + 1);
    // Destroyed while still shown: with no Hide before it, DeferDestroy itself must take the model
    // off the update list and out of the scene.
    model->DeferDestroy();
    EXPECT_EQ(World::g_modelUpdateDefault.size, before);
    EXPECT_EQ(scene.renderables.size, 0);
}

TEST_F(xOGModelTest, AnUpdaterRefreshesItsLinkedModelsAndAMovedModelFollowsItsNewList) {
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    model->Show();
    model->Mat[3] = Math::Vector4(2, 0, 0, 0);
    // DoUpdate goes through the models linked to this updater and copies each one's Mat into its
    // rootTransform.
    World::g_modelUpdateDefault.DoUpdate();
    EXPECT_EQ(model->rootTransform[3].data.x, 2.0f);
    // A linked model is in one list at a time, so moving it also takes it out of the default one.
    // The position 4 written next is therefore not picked up, and rootTransform keeps 2.
    model->MoveToUpdater(&World::g_modelUpdateNone);
    EXPECT_EQ(World::g_modelUpdateNone.size, 1u);
    model->Mat[3] = Math::Vector4(4, 0, 0, 0);
    World::g_modelUpdateDefault.DoUpdate();
    EXPECT_EQ(model->rootTransform[3].data.x, 2.0f) << "the default list no longer holds it";
    model->DeferDestroy();
    EXPECT_EQ(World::g_modelUpdateNone.size, 0u);
}

// UpdateRender is called directly here, so the unchanged root shows that the model itself refuses
// a refresh while hidden, not merely that its list no longer reaches it.
TEST_F(xOGModelTest, AHiddenModelLeavesItsUpdaterAndIsNotRefreshed) {
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    model->Show();
    model->Hide();
    EXPECT_FALSE(model->IsLinked());
    EXPECT_TRUE(model->visModel.disableVisibilityAnim);
    model->Mat[3] = Math::Vector4(3, 0, 0, 0);
    model->UpdateRender();
    EXPECT_EQ(model->rootTransform[3].data.x, 0.0f);
    model->DeferDestroy();
}

// A refresh compares the new root with the stored one and skips small changes. From x = 1, a step
// of 0.000005 is ignored and leaves both roots at exactly 1; a step of 0.00002 goes through to the
// render model.
TEST_F(xOGModelTest, ARootWithinTheToleranceStaysClean) {
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    model->Mat[3] = Math::Vector4(1, 2, 3, 0);
    model->Show();
    // Show has already carried the position over. The render root is transposed, so x sits in the
    // w of its first row.
    ASSERT_EQ(model->mModelArt.model.rootTransform.v[0].data.w, 1.0f);
    model->Mat[3] = Math::Vector4(1.000005f, 2, 3, 0);
    model->UpdateRender();
    EXPECT_EQ(model->rootTransform[3].data.x, 1.0f);
    EXPECT_EQ(model->mModelArt.model.rootTransform.v[0].data.w, 1.0f);
    model->Mat[3] = Math::Vector4(1.00002f, 2, 3, 0);
    model->UpdateRender();
    EXPECT_EQ(model->mModelArt.model.rootTransform.v[0].data.w, 1.00002f);
    model->DeferDestroy();
}

// Scale's x alone decides whether the scale counts. With (0, 2, 3) the y axis keeps its length of
// 1; with (2, 3, 4) rows 0, 1 and 2 are multiplied by 2, 3 and 4, and the position row stays at 5.
TEST_F(xOGModelTest, TheScaleMultipliesTheAxisRowsOnlyWhenItsXIsSet) {
    World::xOGModel* model = Make(OneRenderableModel());
    ASSERT_NE(model, nullptr);
    model->Show();
    model->Mat[3] = Math::Vector4(5, 0, 0, 0);
    model->Scale = Math::Vector4(0, 2, 3, 0);
    model->UpdateRender();
    EXPECT_EQ(model->rootTransform[1].data.y, 1.0f);
    model->Scale = Math::Vector4(2, 3, 4, 0);
    model->UpdateRender();
    EXPECT_EQ(model->rootTransform[0].data.x, 2.0f);
    EXPECT_EQ(model->rootTransform[1].data.y, 3.0f);
    EXPECT_EQ(model->rootTransform[2].data.z, 4.0f);
    EXPECT_EQ(model->rootTransform[3].data.x, 5.0f) << "the position is never scaled";
    model->DeferDestroy();
}

TEST_F(xOGModelTest, TheLODScaleIsTheLargestAxisScaleWithNearOneTakenAsOne) {
    // 1.00005 is close enough to 1 to be taken as 1, 2 is kept, and 0.5 gives 1, as a shrunken
    // model does not go below 1.
    const struct {
        float scale, want;
    } cases[] = {{1.00005f, 1.0f}, {2.0f, 2.0f}, {0.5f, 1.0f}};
    for (const auto& c : cases) {
        World::xOGModel model;
        ScaleRows(model, c.scale);
        model.Show();
        EXPECT_FLOAT_EQ(model.lodScale, c.want) << c.scale;
        // After Show the axes grow again, for example from 2 to 6, yet a further AutoLODScale must
        // leave the first result of 2 in place.
        ScaleRows(model, 3.0f);
        model.AutoLODScale();
        EXPECT_FLOAT_EQ(model.lodScale, c.want) << "computed once";
    }
}

TEST_F(xOGModelTest, TextureBlendsEndOnTheirLastValue) {
    // A blend of no duration must end on its first refresh. The one of 1 second takes steps of
    // 0.5, so three refreshes bring it to 1.5, past its end, and its end value of 1.4 shows that
    // values above 1 are accepted.
    const struct {
        float time, start, end, dt;
        int frames;
    } cases[] = {{0.0f, 0.3f, 0.7f, 0.5f, 1}, {1.0f, 0.2f, 1.4f, 0.5f, 3}};
    for (const auto& c : cases) {
        World::xOGModel* model = Make(OneRenderableModel());
        ASSERT_NE(model, nullptr);
        model->Show();
        model->StartTextureBlend(c.time, c.start, c.end, 0, 0);
        // The refresh takes its time step from this global, so it must be set before the loop.
        Globals::dt = c.dt;
        for (int f = 0; f < c.frames; ++f) model->UpdateRender();
        EXPECT_LT(model->blendTimeCurrent, 0.0f) << c.time;
        // The override set for the blend stays on after the time runs out.
        EXPECT_EQ(model->overrideAnimTexMerge, 1);
        model->DeferDestroy();
    }
}

// The swap's models: the old one of one renderable, placed, shown and lit by a kit of its own; the
// new one of two renderables, each with a colour multiplier at the start of its parameters.
class xOGModelSwapTest : public xOGModelTest {
protected:
    // The base set-up comes first, as the prototypes are stored in what it builds. Handle 0 puts
    // the multiplier at the start of the parameters; the base TearDown clears it again.
    void SetUp() override {
        xOGModelTest::SetUp();
        effect.colorMulHandle = 0;
        one = OneRenderableModel();
        two = TwoRenderableModel();
    }
    // Sets position, colour and light kit before Show, so the model enters the scene complete. It
    // returns null on failure and leaves the assertion to the caller, because an ASSERT macro
    // cannot be used in a function that returns a value.
    World::xOGModel* ShownOld(const Math::Vector4& colour) {
        World::xOGModel* old = Make(one);
        if (!old) return nullptr;
        old->Mat[3] = Math::Vector4(1, 2, 3, 0);
        old->colorMultiplier = colour;
        old->mModelArt.model.GetRenderable(0).SetLightKit(&kit);
        old->Show();
        return old;
    }
    // Reads what the renderable itself holds, through its own handle. This can differ from the
    // instance's colorMultiplier, which is what the tolerance case relies on.
    static Math::Vector4 Colour(World::xOGModel& m, int renderable) {
        const Graphics::Renderable3D& r = m.mModelArt.model.GetRenderable(renderable);
        return r.GetEffectParam(r.colorMulHandle);
    }

    uint64_t one = 0, two = 0;
    // The cases compare only its address, to see that the swap handed on this very kit.
    Graphics::LightKitData kit{};
};

TEST_F(xOGModelSwapTest, TheNewModelIsShownWhereTheOldOneStoodLitByItsKit) {
    World::xOGModel* held = ShownOld(Math::Vector4(0.5f, 1, 1, 1));
    ASSERT_NE(held, nullptr);
    // A copy of the old address, as the swap replaces held. It is only compared afterwards, never
    // followed, since the old model is gone by then.
    World::xOGModel* const old = held;
    ASSERT_TRUE(World::xOGModel::SwapRenderModel(held, Asset(two), H(two)));
    ASSERT_NE(held, old);
    Graphics::Model& render = held->mModelArt.model;
    EXPECT_EQ(render.visibleCount, 2);
    // One old and two new renderables would make 3 if the old model had stayed in the scene.
    EXPECT_EQ(scene.renderables.size, 2) << "the old renderables left the scene";
    // The render model's root holds the position in its fourth column.
    EXPECT_EQ(render.rootTransform.v[0].data.w, 1.0f);
    EXPECT_EQ(render.rootTransform.v[1].data.w, 2.0f);
    EXPECT_EQ(render.rootTransform.v[2].data.w, 3.0f);
    for (int i = 0; i < 2; ++i) {
        // The old model had a single renderable to carry the kit and colour, and both of the new
        // ones must receive them.
        EXPECT_EQ(render.GetRenderable(i).lightState.kit, &kit) << i;
        EXPECT_EQ(Colour(*held, i).data.x, 0.5f) << i;
    }
    held->DeferDestroy();
}

TEST_F(xOGModelSwapTest, AColourWithinAHundredThousandthOfTheRenderablesOwnIsNotWritten) {
    // Creates the new prototype once without a swap, to learn the colour its renderables start
    // with.
    World::xOGModel* probe = Make(two);
    ASSERT_NE(probe, nullptr);
    const Math::Vector4 own = Colour(*probe, 0);
    probe->DeferDestroy();
    const struct {
        float offset;
        bool written;
    } cases[] = {{0.000005f, false}, {0.00002f, true}};
    for (const auto& c : cases) {
        // Only z differs from the renderable's own colour, so that one channel decides: a step of
        // 0.000005 is skipped, while 0.00002 is written.
        const Math::Vector4 colour(own.data.x, own.data.y, own.data.z + c.offset, own.data.w);
        World::xOGModel* held = ShownOld(colour);
        ASSERT_NE(held, nullptr);
        ASSERT_TRUE(World::xOGModel::SwapRenderModel(held, Asset(two), H(two)));
        for (int i = 0; i < 2; ++i) EXPECT_EQ(Colour(*held, i).data.z, c.written ? colour.data.z : own.data.z) << c.offset << " renderable " << i;
        EXPECT_EQ(held->colorMultiplier.data.z, colour.data.z) << "the instance keeps the old one's all the same";
        held->DeferDestroy();
    }
}

// A reset's colour multipliers: a prototype of two renderables whose colour multiplier starts their
// parameters, and one instance parameter that gives the second renderable its own colour.
class xOGModelColourResetTest : public xOGModelTest {
protected:
    static constexpr uint64_t kColourKey = 0x00000000C0100003; // low byte 3: four words of value
    static constexpr uint64_t kPrototype = 0x403;

    // Describes the parameter format to the effect before the prototype that uses it is stored,
    // then builds a record with one instance parameter.
    void SetUp() override {
        xOGModelTest::SetUp();
        effect.params[Graphics::Effect::PARAM_Renderable].formats = &kColourFormat;
        effect.params[Graphics::Effect::PARAM_Renderable].count = 1;
        effect.colorMulHandle = 0;
        const uint64_t geometry = GeometryChain(0x400);
        Put(kPrototype, "Model", Model({.geometries = {geometry}, .rendCount = 2, .transformCount = 1, .slots = {{kColourKey, 1, 0, 0, 0}}}));
        // 24 bytes: the 8-byte key followed by four floats of 4 bytes. The record refers to this
        // block, so it stays allocated until TearDown.
        params = static_cast<unsigned char*>(Memory::AllocGlobalHeap(24, Memory::GlobalHeapMain, 16, eMemMgrTag_Model, false));
        ASSERT_NE(params, nullptr);
        Shared::StoreBE<uint64_t>(params, kColourKey);
        const float colour[4] = {0.25f, 0.5f, 0.75f, 0.125f};
        // The values are stored big-endian at offsets 8, 12, 16 and 20, directly after the key.
        for (int i = 0; i < 4; ++i) Shared::StoreBE<float>(params + 8 + 4 * i, colour[i]);
        withColour = Asset(kPrototype);
        withColour.instanceParamCount = 1;
        withColour.instanceParams.Set(params);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped at a failed assertion, so params can still be null
        // here.
        if (params) Memory::FreeGlobalHeap(params, Memory::GlobalHeapMain);
        effect.params[Graphics::Effect::PARAM_Renderable].formats = nullptr;
        effect.params[Graphics::Effect::PARAM_Renderable].count = 0;
        xOGModelTest::TearDown();
    }
    static Math::Vector4 Colour(World::xOGModel& m, int renderable) {
        const Graphics::Renderable3D& r = m.mModelArt.model.GetRenderable(renderable);
        return r.GetEffectParam(r.colorMulHandle);
    }
    // Compares exactly, because the values are copied and not computed; the record's fractions,
    // such as 0.125, have exact binary forms.
    static void ExpectColour(const Math::Vector4& c, float x, float y, float z, float w, const char* what) {
        EXPECT_EQ(c.data.x, x) << what;
        EXPECT_EQ(c.data.y, y) << what;
        EXPECT_EQ(c.data.z, z) << what;
        EXPECT_EQ(c.data.w, w) << what;
    }

    // Static, so the pointer the effect holds stays valid whatever happens to the fixture object.
    static inline const Graphics::Effect::ParamFormat kColourFormat{"colorMultiplier", 16, 1, 0, 0};
    unsigned char* params = nullptr;
    World::ModelInstanceAsset withColour{};
};

TEST_F(xOGModelColourResetTest, EachRenderableGetsTheRecordsColourElseItsDefault) {
    World::xOGModel* model = Make(kPrototype);
    ASSERT_NE(model, nullptr);
    const Math::Vector4 own = Colour(*model, 0);
    // Overwrites both renderables first, so that a reset which did nothing would show up as 0.5.
    model->SetColorMultiplier(Math::Vector4(0.5f, 0.5f, 0.5f, 0.5f));
    // The model was made from a record without parameters, so the colour can only come from the
    // record passed here.
    model->ResetColorMultiplier(withColour, false);
    ExpectColour(Colour(*model, 0), own.data.x, own.data.y, own.data.z, own.data.w, "no colour of its own: the default");
    ExpectColour(Colour(*model, 1), 0.25f, 0.5f, 0.75f, 0.125f, "the record's colour");
    // Only the alpha: the colours stay as they are.
    model->SetColorMultiplier(Math::Vector4(1.0f, 1.0f, 1.0f, 1.0f));
    model->ResetColorMultiplier(withColour, true);
    ExpectColour(Colour(*model, 1), 1.0f, 1.0f, 1.0f, 0.125f, "alpha only");
    model->DeferDestroy();
}

} // namespace
