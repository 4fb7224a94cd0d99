/*
 * Simulates and draws the rope as a chain of point masses joined by springs. Setup lays the chain
 * out, records the pins and looks up the draw model; Update then takes each frame's time. Update
 * draws the chain first, then spends the banked time in small steps. Each step is an UpdatePhysic
 * call, which has UpdateForces gather the forces, moves the vertices and puts the pinned ones
 * back. The vertex array and its count are shared by all of this, and a count of zero leaves
 * Update and the queries nothing to work on.
 */
#include "Engine/Game/zVyrnRope.h"

#include "Engine/Game/zVyrnImmDraw.h"
#include "Platform/Console/OS/OS.h"
#include "Engine/Schema/ImmediateVertex.h"

#include <cmath>
#include <initializer_list>

namespace {

constexpr float kRopeGravity = 9.81f;
// A force, not an acceleration: 3.0 is about six times the 0.49 weight of one 0.05 vertex.
constexpr xVec3 kRopeDeadWeightForce{0.0f, -3.0f, 0.0f};
constexpr float kRopeRestSpeedSquared = 0.25f; // summed speed below 0.5
constexpr float kRopeSleepTime = 0.5f;
constexpr float kRopeStepRatio = 0.5f;
constexpr float kRopeStepShrink = 0.9f;
constexpr float kRopeStepGrow = 1.01f;
constexpr float kRopeHalfWidth = 0.04f;
constexpr float kRopeVineHalfWidth = 0.08f;
constexpr uint32_t kRopeWhite = 0xFFFFFFFF;

float RopeLength(const xVec3& v) { return std::sqrt(xVec3Dot(v, v)); }

} // namespace

// With the default stiffness of 500 the first inner step is 0.2 / 22.36, about 0.0089 s.
zVyrnRope::zVyrnRope() {
    m_MinRopeDt = 0.2f / std::sqrt(m_fSpringConstant);
    // The bank starts one step full, so the first Update simulates even when its own dt is shorter
    // than a step.
    m_fCurrentLeftDt = m_MinRopeDt;
}

bool zVyrnRope::Setup(const xVec3& p1, const xVec3& p2, int segs, bool vine, int anc1, int anc2) {
    numberOfVertices = 0;
    if (segs < 1 || segs > kMaxVertices) return false;
    P1 = p1;
    P2 = p2;
    SEGS = segs;
    isAVine = vine;
    ANC1 = anc1;
    ANC2 = anc2;
    deadWeight = false;
    numberOfVertices = segs;
    for (int i = 0; i < segs; ++i) {
        RopeVertex& v = m_aRopeVertices[i];
        v = RopeVertex{};
        v.m_Mass = kVertexMass;
    }
    LayOut();
    for (int anchor : {anc1, anc2}) {
        // A pin past the chain has no vertex to hold.
        if (anchor < 0 || anchor >= segs) continue;
        // The first anchor in range takes m_PivotOne while that is still free, so on a new rope
        // anc1 = -1 with anc2 = 9 puts the pin at 9 there.
        PivotPoint& pivot = m_PivotOne.m_PivotId < 0 ? m_PivotOne : m_PivotTwo;
        pivot.m_PivotId = anchor;
        // The pin keeps the laid-out position, so this has to come after LayOut.
        pivot.m_vRelativeNodePos = m_aRopeVertices[anchor].m_Position;
    }
    const char* model = vine ? "VineImmModel_reference" : "HoseImmModel_reference";
    hoseIM = zVyrnFindImmPrototype(model);
    // Without its draw model the rope still swings but is never drawn: a pack that lacks it is told once.
    if (!hoseIM && !missingModelReported) {
        OSReport("rope: no draw model \"%s\" is loaded; the rope is not drawn\n", model);
        missingModelReported = true;
    }
    return true;
}

// The spacing is one SEGS-th of the way from P1 to P2, so the last vertex stops one spacing short
// of P2: ten vertices over 5 units stand 0.5 apart and end at 4.5.
void zVyrnRope::LayOut() {
    const xVec3 d = xVec3Scaled(xVec3Difference(P2, P1), 1.0f / static_cast<float>(SEGS));
    initialSegmentLength = RopeLength(d);
    for (int i = 0; i < numberOfVertices; ++i) {
        RopeVertex& v = m_aRopeVertices[i];
        v.m_Position = xVec3Sum(P1, xVec3Scaled(d, static_cast<float>(i)));
        // A running sum, so the difference between two neighbours is the rest length of the spring
        // between them; UpdateForces and GetPositionOnRope both rely on that.
        v.m_InitialDeltaLength =
            i == 0 ? 0.0f : m_aRopeVertices[i - 1].m_InitialDeltaLength + RopeLength(xVec3Difference(v.m_Position, m_aRopeVertices[i - 1].m_Position));
    }
}

void zVyrnRope::ResetValuesFromAsset(const Zozu::VyrnSpringAsset*) {
    if (numberOfVertices <= 0) return;
    LayOut();
    for (int i = 0; i < numberOfVertices - 1; ++i) {
        m_aRopeVertices[i].m_Force = {0.0f, 0.0f, 0.0f};
        m_aRopeVertices[i].m_Speed = {0.0f, 0.0f, 0.0f};
    }
}

float zVyrnRope::GetInitialLength() const { return numberOfVertices > 0 ? m_aRopeVertices[numberOfVertices - 1].m_InitialDeltaLength : 0.0f; }

// Looks the distance up in rest lengths but blends the current positions, so the result follows
// the swinging rope. Without vertices `out` is left untouched.
void zVyrnRope::GetPositionOnRope(float distance, xVec3& out) const {
    if (numberOfVertices <= 0) return;
    for (int c = 0; c + 1 < numberOfVertices; ++c) {
        const RopeVertex& a = m_aRopeVertices[c];
        const RopeVertex& b = m_aRopeVertices[c + 1];
        // The half-open range also guarantees that b's rest length exceeds a's, so the division
        // below cannot be by zero. With rest lengths 1.0 and 1.5, a distance of 1.2 gives t = 0.4.
        if (a.m_InitialDeltaLength <= distance && distance < b.m_InitialDeltaLength) {
            const float t = (distance - a.m_InitialDeltaLength) / (b.m_InitialDeltaLength - a.m_InitialDeltaLength);
            out = xVec3Sum(xVec3Scaled(a.m_Position, 1.0f - t), xVec3Scaled(b.m_Position, t));
            return;
        }
    }
    out = m_aRopeVertices[numberOfVertices - 1].m_Position;
}

int zVyrnRope::GetClosestNode(const xVec3& point) const {
    int best = -1;
    float bestDist = 0.0f;
    for (int i = 0; i < numberOfVertices; ++i) {
        const xVec3 d = xVec3Difference(m_aRopeVertices[i].m_Position, point);
        // Squared distances sort the same way as plain ones, so no root is needed.
        const float dist = xVec3Dot(d, d);
        if (best < 0 || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    return best;
}

void zVyrnRope::Update(float dt) {
    const int n = numberOfVertices;
    if (n <= 0) return;
    if (deadWeight) {
        const int first = static_cast<int>(deadWeightNode);
        // Assigned, not added: the dead weight replaces any added force the owner gave these
        // vertices.
        for (int i = first < 0 ? 0 : first; i < n; ++i) m_aRopeVertices[i].m_AddedForce = kRopeDeadWeightForce;
    }
    // Drawn before the sleep test, so a sleeping rope stays visible.
    for (int i = 0; i + 1 < n; ++i) DrawBetweenPoints(m_aRopeVertices[i].m_Position, m_aRopeVertices[i + 1].m_Position);
    // A sleeping rope banks no time and so has nothing to catch up on when it wakes.
    if (m_TimeSpeedLow > kRopeSleepTime) return;
    m_fCurrentLeftDt += dt;
    // No step fits yet, so added forces and masses stay in place for a later frame.
    if (m_fCurrentLeftDt < m_MinRopeDt) return;
    while (m_fCurrentLeftDt >= m_MinRopeDt) {
        // UpdateForces uses up the added forces, so in a frame of several steps only the first one
        // feels them; added mass acts in them all.
        UpdatePhysic(m_MinRopeDt);
        float largest = 0.0f;
        for (int i = 0; i < n; ++i) {
            const float f = RopeLength(m_aRopeVertices[i].m_Force);
            if (f > largest) largest = f;
        }
        if (largest > 0.0f) {
            // `largest` is on both sides and cancels out, leaving step² · stiffness / mass against
            // 0.5. With 500 and 0.05 the balance is near 0.0071 s: the initial 0.0089 gives 0.8
            // and shrinks by a tenth, while 0.0065 gives about 0.42 and grows by a hundredth.
            const float a = (m_MinRopeDt * m_MinRopeDt * largest / kVertexMass) * m_fSpringConstant;
            const float half = largest * kRopeStepRatio;
            if (a > half)
                m_MinRopeDt *= kRopeStepShrink;
            else if (a < half)
                m_MinRopeDt *= kRopeStepGrow;
        }
        m_fCurrentLeftDt -= m_MinRopeDt;
    }
    for (int i = 0; i + 1 < n; ++i) m_aRopeVertices[i].m_AddedMass = 0.0f;
}

void zVyrnRope::UpdatePhysic(float step) {
    UpdateForces(true);
    const int n = numberOfVertices;
    for (int i = 0; i < n; ++i) {
        RopeVertex& v = m_aRopeVertices[i];
        // Speed is updated first and the position then uses the new speed (semi-implicit Euler),
        // which keeps stiff springs steadier than moving by the old speed.
        v.m_Speed = xVec3Sum(v.m_Speed, xVec3Scaled(v.m_Force, step / (v.m_Mass + v.m_AddedMass)));
        v.m_Position = xVec3Sum(v.m_Position, xVec3Scaled(v.m_Speed, step));
    }
    // Pins are applied after the integration, which discards whatever the forces did to a pinned
    // vertex. Its neighbours still feel it through the springs.
    for (const PivotPoint* pivot : {&m_PivotOne, &m_PivotTwo}) {
        if (pivot->m_PivotId < 0 || pivot->m_PivotId >= n) continue;
        RopeVertex& v = m_aRopeVertices[pivot->m_PivotId];
        v.m_Position = pivot->m_vRelativeNodePos;
        v.m_Speed = {0.0f, 0.0f, 0.0f};
    }
    xVec3 summed{0.0f, 0.0f, 0.0f};
    for (int i = 0; i < n; ++i) {
        const xVec3& s = m_aRopeVertices[i].m_Speed;
        // Absolute values keep opposite motions from cancelling. Twenty vertices at 0.02 along x
        // sum to 0.4, squared 0.16, and count as rest; at 0.03 they give 0.36 and restart the
        // timer.
        summed = xVec3Sum(summed, {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    }
    if (xVec3Dot(summed, summed) < kRopeRestSpeedSquared)
        m_TimeSpeedLow += step;
    else
        m_TimeSpeedLow = 0.0f;
}

void zVyrnRope::UpdateForces(bool clearForces) {
    const int n = numberOfVertices;
    if (clearForces)
        for (int i = 0; i < n; ++i) m_aRopeVertices[i].m_Force = {0.0f, 0.0f, 0.0f};
    for (int i = 0; i + 1 < n; ++i) {
        RopeVertex& a = m_aRopeVertices[i];
        RopeVertex& b = m_aRopeVertices[i + 1];
        const xVec3 d = xVec3Difference(b.m_Position, a.m_Position);
        const float len = RopeLength(d);
        // Two vertices on one point give the spring no direction: only its damping acts.
        xVec3 pull{0.0f, 0.0f, 0.0f};
        // Positive when stretched, pulling a toward b; negative when squeezed. At stiffness 500, a
        // spring of rest length 0.5 stretched to 0.6 pulls with 50.
        if (len > 0.0f) pull = xVec3Scaled(d, m_fSpringConstant * (len - (b.m_InitialDeltaLength - a.m_InitialDeltaLength)) / len);
        const xVec3 total = xVec3Sum(pull, xVec3Scaled(xVec3Difference(b.m_Speed, a.m_Speed), m_fFrictionConstant));
        // Both ends get the same force with opposite signs, so a spring adds no net push to the
        // rope.
        a.m_Force = xVec3Sum(a.m_Force, total);
        b.m_Force = xVec3Difference(b.m_Force, total);
    }
    for (int i = 0; i < n; ++i) {
        RopeVertex& v = m_aRopeVertices[i];
        // Added mass raises the weight here and the inertia in UpdatePhysic, so it loads the
        // springs without speeding up free fall.
        v.m_Force.y -= kRopeGravity * (v.m_Mass + v.m_AddedMass);
        v.m_Force = xVec3Sum(v.m_Force, xVec3Scaled(v.m_Speed, -(m_fAirFrictionConstant + v.m_AddedAirFriction)));
        v.m_Force = xVec3Sum(v.m_Force, v.m_AddedForce);
        v.m_AddedForce = {0.0f, 0.0f, 0.0f};
    }
}

void zVyrnRope::DrawBetweenPoints(const xVec3& a, const xVec3& b) const {
    xVec3 right;
    if (!hoseIM || !zVyrnCameraRight(right)) return;
    Zozu::ImmediateVertex verts[4];
    QuadVertices(a, b, right, isAVine ? kRopeVineHalfWidth : kRopeHalfWidth, verts);
    // Two triangles sharing the diagonal from corner 0 to corner 2, which relies on QuadVertices
    // listing the corners around the outline.
    static constexpr uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
    zVyrnDrawImmediate(hoseIM, verts, 4, kIndices, 6, false);
}

void zVyrnRope::QuadVertices(const xVec3& a, const xVec3& b, const xVec3& right, float halfWidth, Zozu::ImmediateVertex out[4]) {
    const xVec3 side = xVec3Scaled(right, halfWidth);
    const xVec3 corners[4] = {xVec3Difference(a, side), xVec3Difference(b, side), xVec3Sum(b, side), xVec3Sum(a, side)};
    // u runs across the rope, v along it: the texture repeats twice per segment.
    const float uv[4][2] = {{0.0f, 0.0f}, {0.0f, 2.0f}, {1.0f, 2.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) out[i].Assign(corners[i].x, corners[i].y, corners[i].z, kRopeWhite, uv[i][0], uv[i][1]);
}
