#include "Engine/Game/zCombat.h"

void zCombat::Init(float hitPoints) {
    *this = zCombat{};
    currentHitPoints = maximumHitPoints = hitPoints;
}
