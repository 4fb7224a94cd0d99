#include "Engine/Game/zHintSphere.h"

void zHintSphere::Rewind() {
    if (played && IsEnabled()) played = false;
}
