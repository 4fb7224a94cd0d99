/*
 * Answers three questions for the wasp's actions without keeping any state: which player is meant,
 * how high to fly over a point, and which angle within one turn equals a given one. The height
 * combines the steering's wall net with an offset from the blackboard.
 */
#include "Engine/Game/zNPCWaspBTSupport.h"

#include "Engine/Game/zBTClient.h"
#include "Engine/Game/zNPCBTAction.h"
#include "Engine/Game/zNPCDogBTSupport.h"
#include "Engine/Game/zNPCSteering.h"
#include "Engine/Game/zNPCVars.h"
#include "Engine/Game/zWallNet.h"

#include <cmath>
#include <numbers>

zPlayer* zNPCWaspRecordPlayer(const zNPCBTAction& action, uint32_t variable) {
    zPlayer* player = nullptr;
    if (variable != 0 && action.btClient) action.btClient->blackboard.Read<zPlayer*>(variable, player);
    // Also reached when the variable is set but holds null.
    return player ? player : zNPCDogCurrentPlayer(action);
}

float zNPCWaspHoverHeight(const zNPCBTAction& action, const xVec3& p) {
    const float own = zNPCDogPosition(action.npcBase).y;
    const zNPCSteering* steering = action.npcBase ? action.GetNPCSteering() : nullptr;
    const zWallNet* net = steering ? steering->wallNet : nullptr;
    // The own height is returned without the offset; adding it here would raise the target a
    // little more on every call.
    if (!net) return own;
    const int t = net->FindTriangleIDXZ(p);
    if (t == kWallNetNoTriangle) return own;
    xVec3 a, b, c;
    net->Corners(net->Triangle(t), a, b, c);
    // The plane's height over p: p's barycentric weights in the ground plane applied to the corners'
    // heights; a point just outside by rounding takes the same plane.
    const float det = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    // det is twice the triangle's signed area seen from above, so an upright or collapsed triangle
    // would lead to a division by nearly zero.
    if (std::fabs(det) < 1e-12f) return own;
    const float wa = ((b.z - c.z) * (p.x - c.x) + (c.x - b.x) * (p.z - c.z)) / det;
    const float wb = ((c.z - a.z) * (p.x - c.x) + (a.x - c.x) * (p.z - c.z)) / det;
    float offset = 0.0f;
    if (action.btClient) action.btClient->blackboard.Read<float>(NPC_VAR_WASP_Y_OFFSET, offset);
    // Halfway between a at height 1 and b at height 3 the weights are 0.5, 0.5 and 0, which gives
    // 2; an offset of 1.5 makes it 3.5.
    return wa * a.y + wb * b.y + (1.0f - wa - wb) * c.y + offset;
}

float zNPCWaspWrapAngle(float a) {
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    if (a < 0.0f) return a + kTwoPi;
    // An angle of 7 becomes about 0.72. Inputs from -2π up to 4π are covered; anything further out
    // stays outside the turn.
    if (a >= kTwoPi) return a - kTwoPi;
    return a;
}
