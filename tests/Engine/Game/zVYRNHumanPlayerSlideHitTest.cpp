// A human hit by the damage-player event while sliding marks the hit on the slide.
#include "Engine/Game/zVYRNPlayerActionSlide.h"
#include "zVYRNHumanPlayerTestSupport.h"

namespace {

constexpr unsigned int kDamagePlayer = 0x07C60BE0;

using zVYRNHumanPlayerSlideHitTest = HumanPlayerTest;

TEST_F(zVYRNHumanPlayerSlideHitTest, TheDamagePlayerEventMarksAHitOnlyOnACurrentSlide) {
    zPlayerSlide slide;
    slide.player = &p_;
    slide.manager = &p_.actionManager;
    // Carries the slide's id without being a zPlayerSlide, while the real slide is not current. A
    // handler that matched on the id alone would mark a hit here.
    IdOnlyAction other(zVYRNActionID::Slide);
    p_.actionManager.currentAction = &other;
    p_.HandleEvent(nullptr, kDamagePlayer, nullptr);
    EXPECT_FALSE(slide.PlayersTakeHit) << "another action of the id is no slide";
    p_.actionManager.currentAction = &slide;
    p_.HandleEvent(nullptr, kDamagePlayer, nullptr);
    EXPECT_TRUE(slide.PlayersTakeHit);
    EXPECT_LT(p_.GetCurrentHitPoints(), 6.0f) << "and the player is damaged as ever";
    // The slide and the other action are locals of this test, so the manager must not keep a
    // pointer to either once they are destroyed.
    p_.actionManager.currentAction = nullptr;
}

} // namespace
