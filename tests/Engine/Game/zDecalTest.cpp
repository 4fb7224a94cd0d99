// Decal emitters made from their records: the emission context they build, the rate limiter, the
// curve copy, owners, the spawn-point widget row, and records whose nodes run past the blob.
#include "Engine/Game/zDecal.h"

#include "Engine/Game/zFXSpawn.h"
#include "Engine/Game/zFXWidgetKinds.h"
#include "tests/Engine/Game/DecalTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

// Loads scenes of generated decal records, finds the emitters by uid and compares the emission
// context built from each record with its numbers. Where behaviour matters, a test then calls
// emit, or the widget row's follow, and reads the outcome from the decal pool that all emitters
// share through xDecal's static functions. Loading has to come first, since zDecal::Find only
// knows emitters whose records were accepted.
constexpr uint64_t kDecalTestEmitter = 0x0D20, kDecalTestOther = 0x0D21;

class zDecalTest : public DecalSceneTest {};

TEST_F(zDecalTest, ALifeOfZeroNeverAgesARangeOfZeroProjectsFiveAndTheOwnerIsFoot) {
    ASSERT_TRUE(LoadDecalScene({DecalRecord(kDecalTestEmitter, 10.0f, 0.0f, 0.0f)}));
    zDecal* e = zDecal::Find(kDecalTestEmitter);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->baseType, 54u);
    const xDecal::emit_context& ec = e->emitInfo;
    EXPECT_EQ(ec.flags, 0x18 | 0x2);
    EXPECT_FLOAT_EQ(ec.life, 1.0f);
    EXPECT_FLOAT_EQ(ec.max_dist, 5.0f);
    EXPECT_EQ(ec.owner, 0x464F4F54u); // "FOOT"
    EXPECT_EQ(ec.max_owned, 0);
    EXPECT_EQ(ec.hard_max_owned, 0);
    EXPECT_FLOAT_EQ(ec.uv[1].x, 1.0f);
    EXPECT_FLOAT_EQ(ec.size.x, 1.0f);
    EXPECT_EQ(ec.curve, nullptr);
    e->emit(Above(0.5f, 0.5f));
    ASSERT_EQ(xDecal::decals_used(), 1);
    // A hundred seconds is far beyond the context's life of 1.0, so the decal survives only
    // because its age stays at 0.
    xDecal::update(100.0f);
    ASSERT_EQ(xDecal::decals_used(), 1);
    EXPECT_EQ(xDecal::decal_at(0)->age, 0.0f);
}

TEST_F(zDecalTest, TenPerSecondAtSixtyFramesEmitsOnTheFirstCallThenAboutEverySixth) {
    ASSERT_TRUE(LoadDecalScene({DecalRecord(kDecalTestEmitter, 10.0f, 5.0f, 2.0f)}));
    zDecal* e = zDecal::Find(kDecalTestEmitter);
    ASSERT_NE(e, nullptr);
    std::vector<int> calls;
    for (int call = 1; call <= 60; ++call) {
        // No update runs inside the loop, so no decal ages out, and a changed count means that
        // this call emitted.
        const int before = xDecal::decals_used();
        e->emit(Above(0.5f, 0.5f));
        if (xDecal::decals_used() != before) calls.push_back(call);
    }
    ASSERT_GE(calls.size(), 10u);
    // Sixty calls at sixty frames a second span one second, which gives ten decals, or eleven
    // because the first comes without a wait. The ideal gap is 60 / 10 = 6 calls; one either way
    // allows for rounding.
    EXPECT_LE(calls.size(), 11u);
    EXPECT_EQ(calls[0], 1);
    for (size_t i = 1; i < calls.size(); ++i) {
        EXPECT_GE(calls[i] - calls[i - 1], 5);
        EXPECT_LE(calls[i] - calls[i - 1], 7);
    }
    // A new owner emits at once.
    e->setowner(&calls);
    const int before = xDecal::decals_used();
    e->emit(Above(0.5f, 0.5f));
    EXPECT_EQ(xDecal::decals_used(), before + 1);
    // The vector's address is only a convenient identity here; the context keeps the id derived
    // from it, not the vector.
    EXPECT_EQ(e->emitInfo.owner, zDecal::OwnerId(&calls));
}

TEST_F(zDecalTest, TheCurveIsAPrivateCopyOfTheNodesStretchedOverEachDecalsLife) {
    ASSERT_TRUE(LoadDecalScene({DecalRecord(kDecalTestEmitter, 1.0f, 4.0f, 2.0f, {{0, 1, 0, 0, 1, 1, 1}, {2, 0, 0, 1, 1, 1, 1}})}));
    zDecal* e = zDecal::Find(kDecalTestEmitter);
    ASSERT_NE(e, nullptr);
    // The context points at the emitter's own curve member, so emission does not read nodes from
    // the record.
    ASSERT_EQ(e->emitInfo.curve, &e->curve);
    EXPECT_EQ(e->curve._nodes, 2u);
    EXPECT_EQ(e->curve._values, 6u);
    e->emit(Above(0.5f, 0.5f));
    ASSERT_EQ(xDecal::decals_used(), 1);
    EXPECT_FLOAT_EQ(xDecal::decal_at(0)->time_scale, 0.5f); // 2 curve seconds over a 4 s life
    EXPECT_EQ(xDecal::decal_at(0)->color, 0xFF0000FFu);
    xDecal::update(2.0f); // halfway: red and blue at one half
    // An age of 2 s times 0.5 is curve second 1, midway between the nodes at 0 and 2. One half
    // becomes 0x80, and the lowest byte is alpha.
    EXPECT_EQ(xDecal::decal_at(0)->color, 0x800080FFu);
}

TEST_F(zDecalTest, ARecordWhoseNodesRunPastItsBlobMakesNoEmitter) {
    ASSERT_TRUE(LoadDecalScene({DecalRecord(kDecalTestEmitter, 1.0f, 1.0f, 1.0f, {{0, 1, 1, 1, 1, 1, 1}}, 0, 0, 1000),
                                DecalRecord(kDecalTestOther, 1.0f, 1.0f, 1.0f)}));
    // The scene as a whole still loads: the bad record costs only its own emitter, and its
    // neighbour is made as usual.
    EXPECT_EQ(zDecal::Find(kDecalTestEmitter), nullptr);
    EXPECT_NE(zDecal::Find(kDecalTestOther), nullptr);
}

TEST_F(zDecalTest, TheDecalWidgetRowTakesTheEmitterForItsSpawnPointAndMarksAtTheWidgetsFrame) {
    ASSERT_TRUE(LoadDecalScene({DecalRecord(kDecalTestEmitter, 10.0f, 5.0f, 2.0f)}));
    const FX::WidgetKindOps* ops = FX::WidgetKindOpsOf(FX::WidgetKind::Decals);
    ASSERT_EQ(ops, &FX::kDecalWidgetOps);
    EXPECT_EQ(ops->instanceBytes, sizeof(zDecal*));
    EXPECT_EQ(ops->isFinished, nullptr) << "a decal widget is finished at once";
    zDecal* e = zDecal::Find(kDecalTestEmitter);
    ASSERT_NE(e, nullptr);
    FX::zFXSpawn spawn;
    // A widget instance is just one emitter pointer, so the address of this local serves as the
    // instance storage.
    zDecal* element = e;
    ops->follow(spawn, 0, &element, Above(0.5f, 0.5f), false);
    EXPECT_EQ(xDecal::decals_used(), 1);
}
