/*
 * Checks the entities built directly over loaded blob bytes: raw data, collision meshes,
 * skeletons, combo animations and Scaleform movies. Apart from the refusal cases, a test writes a
 * blob as description text, passes it to Register, activates its id and compares the entity's
 * fields with the numbers in the text. H(uid) gives the handle, through which a test reaches the
 * blob's memory and reference count or releases the entity; As<T>(uid) gives the typed entity and
 * is used after activation. The movie tests also go through the coordinator from GetCoord(), so
 * they end by switching and cleaning its movies.
 */
#include "Source/Engine/Scaleform/Coordinator.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/ComboAnimBlobEntity.h"
#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/RenderResourceTestSupport.h"
#include "Source/Engine/World/ScaleformBlobEntity.h"
#include "Source/Engine/World/ScaleformOGAsset.h"
#include "Source/Engine/World/SkeletonBlobEntity.h"

namespace {

TEST_F(RenderResourceTest, ARawBlobKeepsItsBytes) {
    ASSERT_TRUE(Register("blob 0x1 RawBlob\n  bytes 0102030405\n"));
    ASSERT_NE(Activate(0x1), nullptr);
    const auto& raw = *As<World::RawBlobEntity>(0x1);
    EXPECT_EQ(raw.assetSize, 5);
    // The entity points into the handle's own blob memory rather than at a copy, so the pointer is
    // good only as long as that memory is.
    EXPECT_EQ(raw.asset, H(0x1)->BlobData());
    EXPECT_FALSE(raw.deferDestroy);
    EXPECT_EQ(raw.typeID, 4u);
}

// A collision mesh without physics data whose two surfaces are a loaded raw blob and an id nobody
// loaded.
const char* const kMesh = R"(
blob 0x7 RawBlob
  bytes 00
blob 0x8 CollisionMeshBlob
  havk 0
  u64 0
  f32 1 2 3 4 5 6
  u32 2
  ptr surfaces
  s16 1 0 0 0x4000
  label surfaces
  u64 0x999 0x7
)";

TEST_F(RenderResourceTest, ACollisionMeshHoldsTheSurfacesThatAreLoaded) {
    ASSERT_TRUE(Register(kMesh));
    ASSERT_NE(Activate(0x8), nullptr);
    const auto& mesh = *As<World::CollisionMeshBlobEntity>(0x8);
    EXPECT_EQ(mesh.physicsDataContainer, nullptr); // data size 0: no physics data
    EXPECT_EQ(mesh.GetCollisionLayer(), 0);
    ASSERT_EQ(mesh.numSurfaces, 2);
    // Id 0x999 has no blob, so its slot is null while the table keeps both entries; surface
    // indices therefore still match the order of the ids in the record.
    EXPECT_EQ(mesh.surfaceTable[0], nullptr);
    EXPECT_EQ(mesh.surfaceTable[1], H(0x7));
    // The test never activates 0x7 itself, so this one reference is the mesh's.
    EXPECT_EQ(H(0x7)->rc.count, 1);
    // The record's six floats are the centre (1, 2, 3) followed by the extents (4, 5, 6).
    EXPECT_FLOAT_EQ(mesh.triMesh.AABBCenter[2], 3.0f);
    EXPECT_FLOAT_EQ(mesh.triMesh.AABBExtents[0], 4.0f);
    // The row "1 0 0 0x4000" is the surface id followed by the three direction components.
    EXPECT_EQ(mesh.triMesh.triInfo[0].surfaceID, 1);
    EXPECT_EQ(mesh.triMesh.triInfo[0].vDirection[2], 0x4000);
    // Releasing the mesh must give back its reference to the surface; that was the last one, so
    // the raw blob's entity goes as well.
    H(0x8)->Release(Util::Referrer{});
    EXPECT_EQ(H(0x7)->rc.count, 0);
    EXPECT_EQ(H(0x7)->entity, nullptr);
}

TEST_F(RenderResourceTest, ACollisionMeshWithPhysicsDataTakesItsLayerAndSkipsIt) {
    ASSERT_TRUE(Register(R"(
blob 0x9 CollisionMeshBlob
  havk 8
  u64 0
  f32 0 0 0 1 1 1
  u32 0
  u32 0
)"));
    // The prefix's third word is the collision layer; the pack writer leaves it 0, so set it.
    auto* data = static_cast<unsigned char*>(H(0x9)->BlobData());
    // Byte 11 is the last byte of the 32-bit word at offset 8, so the word reads as 6 with its
    // most significant byte first.
    data[11] = 6;
    ASSERT_NE(Activate(0x9), nullptr);
    const auto& mesh = *As<World::CollisionMeshBlobEntity>(0x9);
    EXPECT_EQ(mesh.GetCollisionLayer(), 6);
    EXPECT_EQ(mesh.surfaceTable, nullptr); // no surfaces: no table
    // With no surfaces the triangle info follows the record directly: 16 bytes of prefix, 8 of
    // physics data, then 40 of record (u64, six floats, two u32), which puts it at offset 64.
    EXPECT_EQ(mesh.triMesh.triInfo, reinterpret_cast<const void*>(data + 16 + 8 + 40));
}

// Create callbacks given blobs whose counts run past their ends (registered as raw blobs, so that no
// record fix refuses them first).
TEST_F(RenderResourceTest, BlobEntitiesRefuseCountsThatRunPastTheirBlobs) {
    // One malformed blob: the Create function to call, the description lines of its bytes, and a
    // fragment of the message that must be reported.
    struct Case {
        const char* name;
        World::Entity* (*create)(World::EntityHandleBase*, void*);
        const char* bytes;
        const char* message;
    } cases[] = {
        {"physics size past the blob", &World::CollisionMeshBlobEntity::Create, "havk 64\n  u32 0", "bytes of physics data and its record run past"},
        {"no physics header", &World::CollisionMeshBlobEntity::Create, "u32 1 2 3 4 5 6 7 8 9 10 11 12 13 14", "does not start with its 16-byte"},
        {"surfaces past the blob", &World::CollisionMeshBlobEntity::Create, "havk 0\n  u64 0\n  f32 0 0 0 0 0 0\n  u32 9\n  u32 40\n  u64 1",
         "its 9 surface ids run past"},
        {"skeleton tables", &World::SkeletonBlobEntity::Create, "u8 2 1 1 0\n  u16 0 3\n  u32 0\n  pad 12", "run past the blob's end"},
        {"skeleton group after itself", &World::SkeletonBlobEntity::Create, "u8 1 1 0 0\n  u16 0 1\n  u32 0\n  u8 1 0 0 0\n  u16 0\n  s16 0\n  s8 0",
         "a group's parent is not before it"},
        {"animation tables", &World::ComboAnimBlobEntity::Create, "f32 1 30\n  u32 100\n  pad 38\n  u16 0x10\n  pad 8", "its tables run past the blob's end"},
        {"movie name", &World::ScaleformBlobEntity::Create, "u32 0 0 0 0\n  bytes 4142", "does not end inside the blob"},
        {"movie texture list", &World::ScaleformBlobEntity::Create, "u32 24 2 0 0\n  str \"m\"\n  pad 6\n  u64 1", "texture list runs outside"},
        {"movie texture names", &World::ScaleformBlobEntity::Create, "u32 20 1 0 0\n  str \"m\"\n  pad 2\n  u64 1\n  bytes 4142", "texture names run outside"},
        {"movie data", &World::ScaleformBlobEntity::Create, "u32 0 0 0 99\n  str \"m\"", "data offset lies outside"},
    };
    // Incremented before use, so the blobs are 0x41 onwards and each case has an id of its own.
    uint64_t uid = 0x40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Register("blob " + std::to_string(++uid) + " RawBlob\n  " + c.bytes + "\n"));
        // Drops what earlier cases and the registration reported, so that only this Create call
        // can supply the message.
        ClearCaptured();
        // Create is called by hand because activating the handle would go by its registered type,
        // RawBlob, and not reach the function under test.
        EXPECT_EQ(c.create(H(uid), H(uid)->BlobData()), nullptr);
        EXPECT_NE(Captured().find(c.message), std::string::npos) << Captured();
    }
}

TEST_F(RenderResourceTest, ASkeletonBuildsOverItsRecordAndStaysAttached) {
    ASSERT_TRUE(Register(R"(
blob 0xA SkeletonBlob
  u8 2 1 0 0
  u16 5 3
  u32 7
  u8 2 2 3 4
  u8 2 0 0 0
  u16 1
  s16 -1
  s8 0 0 -1
)"));
    ASSERT_NE(Activate(0xA), nullptr);
    const auto& skel = As<World::SkeletonBlobEntity>(0xA)->skel;
    EXPECT_EQ(skel.evalCount, 2);
    // The evaluators are the two four-byte rows after the 12-byte header; the second one, "2 0 0
    // 0", starts with its transform count.
    EXPECT_EQ(skel.evals[1].transformCount, 2);
    EXPECT_EQ(skel.groups[0].parent, -1);
    // The last three signed bytes map each transform to a group; -1 means the third transform
    // belongs to none.
    EXPECT_EQ(skel.transformToGroupMap[2], -1);
    EXPECT_EQ(skel.skinJointTotal, 5);
    EXPECT_EQ(skel.morphWeightTotal, 7);
    EXPECT_FALSE(skel.evalCBs[1].userScale);
    EXPECT_TRUE(skel.renderAttached && skel.attached && skel.updateThread);
    EXPECT_EQ(skel.type, Graphics::T_Skeleton);
}

// An animation of 12 frames at one frame a second with three visibility tracks: track 0 and 1 are
// set at frame 5 (bits 15 and 16), track 2 at frame 11 (bit 35, bit 3 of the second word).
const char* const kAnimation = R"(
blob 0xB ComboAnimBlob
  f32 12 1
  u32 12
  f32 0 0
  pad 4
  u64 0 0
  u16 0 0 3 0 0 0 0 0 0 0
  u32 7 8 9
  u32 0x18000 0x8
)";

// The bit for a track is frame x track count + track: at 5.5 s and one frame a second, track 1
// reads frame 5, so bit 5 x 3 + 1 = 16. The fraction of a frame is dropped, and times outside the
// clip use its first or last frame.
TEST_F(RenderResourceTest, VisibilityTracksReadTheirBitOfTheFrame) {
    ASSERT_TRUE(Register(kAnimation));
    ASSERT_NE(Activate(0xB), nullptr);
    const World::ComboAnimBlobAssetV2& anim = *As<World::ComboAnimBlobEntity>(0xB)->v2data;
    struct Case {
        float t;
        unsigned vis;
        bool visible;
        uint8_t part;
    } cases[] = {
        {5.0f, 0, true, 7}, {5.5f, 1, true, 8}, {5.0f, 2, false, 9}, {11.0f, 2, true, 9}, {11.0f, 0, false, 7},
        {40.0f, 2, true, 9}, // past the end: the last frame
        {-3.0f, 0, false, 7}, // before the start: frame 0
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a part left by the previous case cannot pass for this one's.
        uint8_t part = 0;
        EXPECT_EQ(anim.RefEvalVisibility(c.t, c.vis, part), c.visible) << c.t << " " << c.vis;
        EXPECT_EQ(part, c.part);
    }
}

TEST_F(RenderResourceTest, AnAnimationWithoutFramesShowsNothing) {
    std::string text = kAnimation;
    // The first "u32 12" in the text is the frame count; the leading "f32 12 1" does not match, so
    // the length and rate stay as they are.
    text.replace(text.find("u32 12"), 6, "u32 0");
    ASSERT_TRUE(Register(text));
    ASSERT_NE(Activate(0xB), nullptr);
    uint8_t part = 0;
    EXPECT_FALSE(As<World::ComboAnimBlobEntity>(0xB)->v2data->RefEvalVisibility(1.0f, 1, part));
    // The part is still reported when nothing is shown: track 1 drives part 8.
    EXPECT_EQ(part, 8);
}

TEST_F(RenderResourceTest, AMovieBlobIsLoadedIntoTheCoordinatorWhileItLives) {
    ASSERT_TRUE(Register("blob 0xC ScaleformBlob\n  u32 0 0 0 0\n  str \"menu.gfx\"\n  bytes 0102\n"));
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    ASSERT_NE(Activate(0xC), nullptr);
    const auto* movie = As<World::ScaleformBlobEntity>(0xC);
    EXPECT_TRUE(movie->deferDestroy);
    EXPECT_STREQ(movie->FileName(), "menu.gfx");
    ASSERT_NE(coord.GetMovieByFilename("menu.gfx"), nullptr);
    EXPECT_EQ(coord.GetMovieByFilename("menu.gfx")->curNGEntity, movie);
    // An owner plays and stops it through the entity.
    struct MenuOwner final : World::ScaleformOGAsset {
        void sendEvent(void*, const char*, const char*) override {}
        void externalInterface(GFxValue*, void*, const char*, const GFxValue*, unsigned int) override {}
        Graphics::Rect2D refreshViewport() override { return {0, 0, 0, 0}; }
        void stopMovie() override {}
        void movieStopped() override {}
        int getDisplayLayer() override { return 0; }
    } owner;
    auto* entity = As<World::ScaleformBlobEntity>(0xC);
    // An owner that has not played anything counts as dead.
    EXPECT_TRUE(entity->IsDead(&owner));
    entity->Play(&owner, "US", 4, {0, 0, 640, 480}, false);
    EXPECT_FALSE(entity->IsDead(&owner));
    entity->Stop(&owner);
    // Stop only starts the ending: the movie is dying until GraphicsStopMovie, called by hand
    // here, finishes it and the owner is dead again.
    EXPECT_TRUE(entity->IsDying(&owner));
    coord.GraphicsStopMovie(coord.GetMovieByAsset(&owner));
    EXPECT_TRUE(entity->IsDead(&owner));
    H(0xC)->Release(Util::Referrer{});
    EXPECT_EQ(coord.GetMovieByFilename("menu.gfx"), nullptr);
    // The other movie test expects exactly two loaded movies, so nothing of this one may linger in
    // the coordinator.
    coord.SwitchMovies();
    coord.CleanupMovies();
    coord.SwitchMovies();
}

TEST_F(RenderResourceTest, TwoMoviesOfOneNameUnloadEachItsOwnWhicheverGoesFirst) {
    ASSERT_TRUE(Register("blob 0xC ScaleformBlob\n  u32 0 0 0 0\n  str \"menu.gfx\"\n  bytes 0102\n"
                         "blob 0xD ScaleformBlob\n  u32 0 0 0 0\n  str \"menu.gfx\"\n  bytes 0304\n"));
    Scaleform::Coordinator& coord = Scaleform::Coordinator::GetCoord();
    ASSERT_NE(Activate(0xC), nullptr);
    ASSERT_NE(Activate(0xD), nullptr);
    const auto* first = As<World::ScaleformBlobEntity>(0xC);
    // Equal names are not merged: each entity has its own movie definition.
    EXPECT_EQ(coord.pMovieDefs.size, 2);
    // The second goes first: the first's movie stays, over its own bytes.
    H(0xD)->Release(Util::Referrer{});
    ASSERT_NE(coord.GetMovieByFilename("menu.gfx"), nullptr);
    // Unloading has to pick the definition by its entity. Going by name alone could remove the
    // first movie here and leave one whose entity is gone.
    EXPECT_EQ(coord.GetMovieByFilename("menu.gfx")->curNGEntity, first);
    // The remaining definition must use the first blob's data (0102), not that of the released
    // second (0304).
    EXPECT_EQ(coord.GetMovieByFilename("menu.gfx")->sfAsset, first->asset);
    H(0xC)->Release(Util::Referrer{});
    EXPECT_EQ(coord.GetMovieByFilename("menu.gfx"), nullptr);
    EXPECT_EQ(coord.pMovieDefs.size, 0);
    coord.SwitchMovies();
    coord.CleanupMovies();
    coord.SwitchMovies();
}

} // namespace
