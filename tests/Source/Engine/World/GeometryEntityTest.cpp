/*
 * Activates static geometry and model records built in memory and checks what they hold on to: the
 * owner links left on raw blobs, the reference counts of the entities they read, and the refusal
 * of malformed records. A handle is registered first, then activated, and a null entity after
 * activation means the record was refused. Activations that succeed are paired with a Release,
 * after which the counts of what they read must be back at zero.
 */
#include "RenderChainSupport.h"

#include "Source/Engine/World/RawBlobEntity.h"
#include "Source/Engine/World/StaticGeometryEntity.h"

namespace {

using GeometryEntityTest = RenderChainTest;

// The handle must exist and its entity must be a live raw blob, because neither the lookup nor the
// cast is checked.
const World::RawBlobEntity& RawEntityOf(uint64_t uid) { return *static_cast<World::RawBlobEntity*>(World::GetEntityManager()->FindHandle(uid)->entity); }

// The owner at `n` places from the head of a raw blob's owner list, as a geometry's owner link.
const World::GeometryEntity::BlobOwner* OwnerAt(uint64_t blob, int n) {
    World::BlobEntity::Owner* o = RawEntityOf(blob).owners.head;
    // Stops early at the list's end, so a place past the last owner gives null, which the tests
    // use to prove the list's length.
    for (int i = 0; o && i < n; ++i) o = o->next;
    return static_cast<const World::GeometryEntity::BlobOwner*>(o);
}

TEST_F(GeometryEntityTest, EachGeometryOwnsTheBlobsItReadsNewestFirstAndUnlinksOnlyItself) {
    const uint64_t first = GeometryChain(0x100);
    const uint64_t second = 0x103;
    Put(second, "StaticGeometry", StaticGeometry(0x101, 0x100)); // the same index blob
    World::EntityHandleBase* a = Mgr().FindHandle(first);
    World::EntityHandleBase* b = Mgr().FindHandle(second);
    // Activation order sets the list order: a links itself first, then b goes in at the head,
    // giving b, a.
    a->Activate(Util::Referrer{});
    b->Activate(Util::Referrer{});
    ASSERT_NE(a->entity, nullptr);
    ASSERT_NE(b->entity, nullptr);
    EXPECT_TRUE(RawEntityOf(0x100).deferDestroy);
    EXPECT_EQ(OwnerAt(0x100, 0)->res, b);
    EXPECT_EQ(OwnerAt(0x100, 1)->res, a);
    EXPECT_EQ(OwnerAt(0x100, 2), nullptr);

    // Releasing the head must leave the other owner linked; the index blob goes once a, its last
    // reader, is released too.
    b->Release(Util::Referrer{});
    EXPECT_EQ(OwnerAt(0x100, 0)->res, a);
    EXPECT_EQ(OwnerAt(0x100, 1), nullptr);
    a->Release(Util::Referrer{});
    EXPECT_EQ(Count(0x100), 0);
}

TEST_F(GeometryEntityTest, AStreamOfIdZeroTakesNoBlobAndAnIndexBlobOfAnotherTypeIsRefused) {
    GeometryChain(0x200);
    // One vertex stream of id 0 after the index level.
    std::vector<unsigned char> noStream = StaticGeometry(0x201, 0x200);
    noStream[57] = 1;     // streamCount
    // Low byte of the stream offset: the index level begins at 96 and takes 24 bytes, so the
    // stream is at 120.
    noStream[71] = 120;   // streams: after the 24-byte index level
    noStream.resize(136); // the stream: id 0, stride 0
    World::EntityHandleBase* h = Put(0x210, "StaticGeometry", noStream);
    World::EntityHandleBase* index = Mgr().FindHandle(0x200);
    index->Activate(Util::Referrer{}); // kept alive to be looked at after the geometry is gone
    h->Activate(Util::Referrer{});
    ASSERT_NE(h->entity, nullptr) << Captured();
    const auto& data = static_cast<World::StaticGeometryEntity*>(h->entity)->builderData;
    ASSERT_EQ(data.streamCount, 1);
    // The stream is still counted, but its blob link stays empty because id 0 names nothing to
    // look up.
    EXPECT_EQ(data.streamBlobs[0].blob, nullptr);
    EXPECT_EQ(OwnerAt(0x200, 0)->res, h);
    h->Release(Util::Referrer{});
    EXPECT_EQ(RawEntityOf(0x200).owners.head, nullptr) << "the index blob keeps no owner once the geometry is gone";
    index->Release(Util::Referrer{});
    EXPECT_EQ(Count(0x200), 0);

    ClearCaptured();
    World::EntityHandleBase* wrong = Put(0x211, "StaticGeometry", StaticGeometry(0x201, 0x201)); // a material as index blob
    wrong->Activate(Util::Referrer{});
    EXPECT_EQ(wrong->entity, nullptr);
    EXPECT_NE(Captured().find("its index blob 0x0000000000000201 is a Material, not a RawBlob"), std::string::npos) << Captured();
    EXPECT_EQ(Count(0x201), 0);
}

} // namespace

namespace {

// Whether a record of the type is refused, at its registration's fix-up or at its create, holding
// nothing afterwards.
class CountsPastTheBlobTest : public RenderChainTest {
protected:
    // A false result leaves the handle activated, so the caller has to release it; a true result
    // needs no release.
    bool Refused(uint64_t uid, const char* type, const std::vector<unsigned char>& bytes) {
        World::EntityHandleBase* h = Mgr().InsertHandle(uid);
        Domains::BlobAddArg arg = Blob(xStrHash(type), bytes);
        // Registration may already reject the record, in which case there is no entity to activate
        // and the handle is left alone.
        if (!h->InitForBlobloid(&arg)) return true;
        h->Activate(Util::Referrer{});
        return h->entity == nullptr;
    }
};

TEST_F(CountsPastTheBlobTest, GeometriesAndModelsWhoseCountsRunPastTheirBlobsAreRefused) {
    const uint64_t geometry = GeometryChain(0x100);
    struct Case {
        const char* what;
        const char* type;
        size_t at;
        uint8_t value;
    } cases[] = {
        {"geometry parameters", "StaticGeometry", 55, 40},
        {"renderable parameters", "StaticGeometry", 56, 40},
        {"vertex streams", "StaticGeometry", 57, 40},
        {"index levels", "StaticGeometry", 85, 40},
        {"geometries", "Model", 1, 40},
        {"renderables", "Model", 3, 40},
        {"child transforms", "Model", 5, 40},
        {"reference instances", "Model", 7, 40},
        {"model parts", "Model", 9, 40},
        {"instance parameters", "Model", 19, 40},
    };
    // The records as written are taken: each case breaks only its count.
    EXPECT_FALSE(Refused(0x1F0, "StaticGeometry", StaticGeometry(0x101, 0x100)));
    EXPECT_FALSE(Refused(0x1F1, "Model", Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 1})));
    // Drops what the two accepted records hold, since the loop below expects counts of zero.
    Mgr().FindHandle(0x1F0)->Release(Util::Referrer{});
    Mgr().FindHandle(0x1F1)->Release(Util::Referrer{});
    uint64_t uid = 0x200;
    // Every case starts from a freshly built valid record and a new uid, so one overwritten byte
    // is the sole cause of the refusal. A count of 40 needs far more elements than these short
    // records contain.
    for (const Case& c : cases) {
        std::vector<unsigned char> bytes = std::string(c.type) == "Model" ? Model({.geometries = {geometry}, .rendCount = 1, .transformCount = 1})
                                                                         : StaticGeometry(0x101, 0x100);
        ASSERT_LT(c.at, bytes.size());
        bytes[c.at] = c.value;
        EXPECT_TRUE(Refused(uid++, c.type, bytes)) << c.what;
        // A refusal may come after some dependencies were already taken; they must have been given
        // back.
        for (uint64_t id : {uint64_t{0x100}, uint64_t{0x101}, geometry}) EXPECT_EQ(Count(id), 0) << c.what << std::hex << " " << id;
    }
}

} // namespace
