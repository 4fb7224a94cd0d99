// The moves two characters make together, as one table of pairs: each combo move names its partner
// character and the partner's move, and the partner's move accepts it only in its window state.
#include "Engine/Game/zJoryPlayerActionIDs.h"
#include "Engine/Game/zJoryPlayerCaneUp.h"
#include "Engine/Game/zJoryPlayerActionQuibSwing.h"
#include "Engine/Game/zJoryPlayerDangle.h"
#include "Engine/Game/zJoryPlayerJoryRope.h"
#include "Engine/Game/zOsricPlayerActionEntries.h"
#include "Engine/Game/zOsricPlayerActionSwing.h"
#include "Engine/Game/zOsricPlayerJoryRope.h"
#include "Engine/Game/zOsricPlayerLedgeHoist.h"
#include "Engine/Game/zQuibPlayerDangle.h"
#include "zVYRNPlayerTestSupport.h"

#include <memory>

namespace {

struct ComboPair {
    const char* move;
    ePlayerName character;     ///< who makes the combo move
    uint32_t id;               ///< the combo move
    ePlayerName partner;       ///< who must already be in his move
    uint32_t partnerID;        ///< his move
    const char* window;        ///< the one state of his move that accepts the combo; null where his
                               ///< move accepts by its device, not by a state (the lowered rope)
};

// The bird's dangle.
constexpr uint32_t kQuibDangleID = 0x29;

const ComboPair kComboPairs[] = {
    {"cane-up on the hoist", PLAYER_JORY, zJoryActionID::CaneUp, PLAYER_OSRIC, zOsricActionID::LedgeHoist, "HoistIdle01"},
    {"swing on the hanging boy", PLAYER_OSRIC, zOsricActionID::JorySwing, PLAYER_JORY, zJoryActionID::Dangle, "DangleIdle01"},
    {"old man's swing on the hanging bird", PLAYER_OSRIC, zOsricActionID::QuibSwing, PLAYER_QUIB, kQuibDangleID, "DangleIdle01"},
    {"boy's swing on the hanging bird", PLAYER_JORY, zJoryActionID::QuibSwing, PLAYER_QUIB, kQuibDangleID, "DangleIdle01"},
    {"rope climb on the boy's rope", PLAYER_OSRIC, zOsricActionID::JoryRope, PLAYER_JORY, zJoryActionID::JoryRope, nullptr},
};

// The built action of a character's id; null for one not built here.
std::unique_ptr<zPlayerAction> ComboPairAction(ePlayerName character, uint32_t id) {
    if (character == PLAYER_OSRIC && id == zOsricActionID::LedgeHoist) return std::make_unique<zOsricPlayerLedgeHoist>();
    if (character == PLAYER_JORY && id == zJoryActionID::CaneUp) return std::make_unique<zJoryPlayerCaneUp>();
    if (character == PLAYER_JORY && id == zJoryActionID::Dangle) return std::make_unique<zJoryPlayerDangle>();
    if (character == PLAYER_OSRIC && id == zOsricActionID::JorySwing) return std::make_unique<zOsricPlayerJorySwing>();
    if (character == PLAYER_OSRIC && id == zOsricActionID::QuibSwing) return std::make_unique<zOsricPlayerQuibSwing>();
    if (character == PLAYER_JORY && id == zJoryActionID::QuibSwing) return std::make_unique<zJoryPlayerQuibSwing>();
    if (character == PLAYER_QUIB && id == kQuibDangleID) return std::make_unique<zQuibPlayerDangle>();
    if (character == PLAYER_OSRIC && id == zOsricActionID::JoryRope) return std::make_unique<zOsricPlayerJoryRope>();
    if (character == PLAYER_JORY && id == zJoryActionID::JoryRope) return std::make_unique<zJoryPlayerJoryRope>();
    return nullptr;
}

class zComboPairsTest : public VYRNPlayerTest {};

TEST_F(zComboPairsTest, EachComboNamesItsPartnerWhoAcceptsItOnlyInHisWindow) {
    for (const ComboPair& pair : kComboPairs) {
        SCOPED_TRACE(pair.move);
        std::unique_ptr<zPlayerAction> combo = ComboPairAction(pair.character, pair.id);
        ASSERT_NE(combo, nullptr);
        zVYRNPlayerComboAction* asCombo = static_cast<zVYRNPlayerAction*>(combo.get())->AsComboAction();
        ASSERT_NE(asCombo, nullptr);
        EXPECT_EQ(asCombo->GetComboPlayerName(), pair.partner);
        EXPECT_EQ(asCombo->GetComboActionID(), pair.partnerID);
        if (!pair.window) continue;
        std::unique_ptr<zPlayerAction> partner = ComboPairAction(pair.partner, pair.partnerID);
        ASSERT_NE(partner, nullptr);
        p_.eName = pair.partner;
        p_.actionManager.Init(0x45);
        p_.actionManager.Add(&p_, partner.get());
        xAnimTable* table = xAnimTableNew("Partner", 16, nullptr, nullptr);
        partner->AddStates(table);
        int windows = 0;
        for (xAnimState* state = table->StateList; state; state = state->Next) {
            single_.State = state;
            const bool accepts = partner->CanStartCombo(pair.id);
            EXPECT_EQ(accepts, std::strcmp(state->Name, pair.window) == 0) << state->Name;
            windows += accepts ? 1 : 0;
        }
        EXPECT_EQ(windows, 1);
    }
    single_.State = &state_;
}

} // namespace
