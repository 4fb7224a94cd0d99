// The particle system's two block callbacks: the per-block update (ageing, forces, motion, movement,
// visibility and drawing records) and the per-view building of camera-facing quads.
#include "Engine/Core/x/ParticleGeometry.h"
#include "Engine/Core/x/ParticleSorter.h"
#include "Engine/Core/x/xMat.h"
#include "Engine/Core/x/xrand.h"
#include "Engine/Game/zFXParticleSystem.h"
#include "Engine/Game/zFXParticleSystemInstance.h"
#include "Engine/Schema/SceneEffects.h"
#include "Source/Engine/Math/Matrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace FX {
namespace Particles {

namespace {

using Local::particle_instance;

/// Alpha at or below half of one 8-bit step draws nothing.
constexpr float kPtUpdInvisibleAlpha = 1.0f / 510.0f;
constexpr float kPtUpdPi = 3.14159265358979323846f;
/// Quads closer than 2 units are dropped; they fade in up to 7 units.
constexpr float kPtUpdNearCut2 = 4.0f;
constexpr float kPtUpdFadeEnd2 = 49.0f;
constexpr float kPtUpdFadeSpan2 = kPtUpdFadeEnd2 - kPtUpdNearCut2;

// Fields are copied as bytes because the record is a plain byte buffer with run-time offsets,
// which promises no alignment for a typed write.
void PtUpdStore(unsigned char* record, uint8_t offset, const void* value, size_t bytes) { std::memcpy(record + offset, value, bytes); }
template <typename T>
T PtUpdLoad(const unsigned char* record, uint8_t offset) {
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

/// Removes particle i: the last takes its place, the owner's live count drops.
void PtUpdRemove(particle_instance* particles, int i, int& count) {
    // The owner is looked up before the slot is overwritten. Callers must not step past i
    // afterwards, because it now holds a particle they have not yet handled.
    Local::generator_data& G = Local::GeneratorAt(particles[i].poolIdx);
    G.mParticlesAlive = static_cast<int16_t>(G.mParticlesAlive - 1);
    particles[i] = particles[count - 1];
    --count;
}

uint8_t PtUpdColourByte(float minChannel, float maxChannel, float c) {
    // Holding the value to 0..255 comes before the cast, since a float outside the byte's range
    // has no defined conversion. The cast truncates: channels 0 to 1 at c = 0.5 give 127.
    const float value = 255.0f * minChannel + c * 255.0f * (maxChannel - minChannel);
    return static_cast<uint8_t>(Local::Held(value, 0.0f, 255.0f));
}

uint32_t PtUpdFrame(float animCell, uint32_t frames) {
    // Needs at least one frame, which UVSetup provides. The range test keeps the int cast defined
    // and sends NaN to the other branch. With 4 frames, cell 9.7 gives 9 % 4 = 1, and -1.5 gives 3
    // through the unsigned wrap.
    if (animCell > -2147483648.0f && animCell < 2147483648.0f) return static_cast<uint32_t>(static_cast<int>(animCell)) % frames;
    return static_cast<uint32_t>(Local::Held(std::fabs(std::fmod(animCell, static_cast<float>(frames))), 0.0f, static_cast<float>(frames))) % frames;
}

xVec3 PtUpdNormalised(const xVec3& v) {
    // The floor on the squared length turns a zero vector into zero instead of a division by zero.
    const float len2 = std::max(v.length2(), 1e-24f);
    return xVec3Scaled(v, 1.0f / std::sqrt(len2));
}

} // namespace

namespace Local {

// Builds the frame for re-emission at a dead particle: `at` follows its velocity, and a particle
// almost at rest gets the world axes.
xMat4x3 EmitFrameAlong(const xVec3& loc, const xVec3& dir) {
    xMat4x3 M{};
    M.pos = loc;
    const float len = dir.length();
    if (std::fabs(len) <= 0.00001f) {
        M.right = g_X3;
        M.up = g_Y3;
        M.at = g_Z3;
        return M;
    }
    const xVec3 a = xVec3Scaled(dir, 1.0f / len);
    const float ax = std::fabs(a.x), ay = std::fabs(a.y), az = std::fabs(a.z);
    // Drops the smallest component of a and swaps the other two with one sign changed, which is
    // perpendicular to a and cannot vanish for a unit vector. For a = (0, 0, 1) it gives (0, 1,
    // 0).
    xVec3 right = ax <= ay && ax <= az ? xVec3{0.0f, a.z, -a.y} : ay < az ? xVec3{-a.z, 0.0f, a.x} : xVec3{a.y, -a.x, 0.0f};
    right.NormalizeSafe();
    M.right = right;
    M.at = a;
    M.up.cross(right, a);
    return M;
}

} // namespace Local

// Works on the block in place. Survivors are packed into the first n entries, with the drawn ones
// leading, and particle i of those matches record first + i. The return value counts the
// survivors, hidden ones included, while `written` grows by the drawn ones alone. The context is
// the system itself, and p.dir serves as the velocity throughout.
int zFXParticleSystem::UpdateParticles(int* written, unsigned char* records, int capacity, int first, unsigned char* block, int count, void* context,
                                       xVec3* boundMin, xVec3* boundMax, float dt) {
    const auto& S = *static_cast<const zFXParticleSystem*>(context);
    const Zozu::FXParticleSystem& A = *S.mAsset;
    auto* ps = reinterpret_cast<particle_instance*>(block);
    int n = count;

    // 1. Ageing, kill-all and death.
    const SystemInstance* reemit = S.mReemitInstance;
    const float reemitPercent = A.ReemitPercent.Get();
    uint32_t remembered = 0;
    bool skipKillTest = false;
    for (int i = 0; i < n;) {
        if (!skipKillTest && ps[i].poolIdx != remembered) {
            remembered = ps[i].poolIdx;
            if (Local::GeneratorAt(remembered).mKillAll) {
                while (i < n && ps[i].poolIdx == remembered) PtUpdRemove(ps, i, n);
                skipKillTest = true;
                continue;
            }
        }
        skipKillTest = false;
        particle_instance& p = ps[i];
        // Death is tested before ageing, and age is held at 1, so a particle gets one update at
        // the very end of its curves. From 0.95 with rate 0.5 and dt 0.2 it reaches 1, then goes
        // on the next call.
        if (p.age >= 1.0f) {
            // Re-emission comes before removal, while p still refers to the dead particle's place
            // and velocity. The percentage is compared directly with the random draw, without a
            // division by 100.
            if (reemit && reemit->mSystem && reemitPercent > 0.0f && xurand() <= reemitPercent)
                reemit->mSystem->Emit(static_cast<float>(A.ReemitEmitCount.Get()), Local::EmitFrameAlong(p.loc, p.dir), reemit->GetPoolIdx());
            PtUpdRemove(ps, i, n);
            continue;
        }
        p.age = std::min(p.age + p.ageRate * dt, 1.0f);
        ++i;
    }

    // 2, 3. Global forces and wind.
    const xVec3 worldAccel = xVec3Scaled(S.mWorldAccelDir, S.mWorldAccelMagnitude * dt);
    const float animStep = A.FPS.Get() * dt;
    const float windStep = dt * S.mWindCoeff;
    const bool windy = windStep < -0.00001f || windStep > 0.00001f;
    for (int i = 0; i < n; ++i) {
        particle_instance& p = ps[i];
        p.dir = xVec3Sum(p.dir, worldAccel);
        p.animCell += animStep;
        // Moves the velocity a fraction of the way to the wind's: with a step of 0.1 and wind 10,
        // a particle at rest goes to 1, then 1.9.
        if (windy) p.dir = xVec3Sum(p.dir, xVec3Scaled(xVec3Difference(S.mWindDir, p.dir), windStep));
    }

    // 4 to 7. Attractors, vortices, collision systems, turbulence.
    if (A.Attractors.count.Get() || A.VortexSystems.count.Get() || A.CollisionSystems.count.Get() || S.mTurbulence)
        Motion::ApplyBlockMotion(S, ps, n, dt);

    // 8. The instance's local acceleration and its owner's movement.
    {
        // No table index has this value, so the first particle always fetches its generator data
        // before G is used. After that a new fetch happens when the index changes.
        uint32_t runIdx = 0xFFFFFFFFu;
        const Local::generator_data* G = nullptr;
        for (int i = 0; i < n; ++i) {
            particle_instance& p = ps[i];
            if (p.poolIdx != runIdx) {
                runIdx = p.poolIdx;
                G = &Local::GeneratorAt(runIdx);
            }
            p.dir = xVec3Sum(p.dir, G->mAccelDir);
            // The owner's movement shifts the position directly, so it neither adds to the
            // velocity nor counts towards the speed cap below.
            p.loc = xVec3Sum(p.loc, xVec3Scaled(G->mDPos, G->mDPosScale));
        }
    }

    // 9. Speed cap.
    if (const float cap = A.MaxVelocity.Get(); cap != 0.0f) {
        // Zero means no cap, and a negative cap acts by its size. Comparing squares saves the root
        // for particles over the limit: cap 10 scales a speed of 25 by 0.4.
        const float cap2 = cap * cap;
        for (int i = 0; i < n; ++i)
            if (const float len2 = ps[i].dir.length2(); len2 > cap2) ps[i].dir *= std::fabs(cap) / std::sqrt(len2);
    }

    // 10. Move.
    const float scaleMin = A.SpeedScaleMin.Get(), scaleMax = A.SpeedScaleMax.Get();
    // Without variances, and with both limits at 1, the factor stays 1 and the curve is not
    // evaluated.
    const bool scaled = A.SpeedScaleVariance.Get() != 0.0f || A.SpeedScaleMaxVariance.Get() != 0.0f || std::fabs(scaleMin - 1.0f) > 0.00001f ||
                        std::fabs(scaleMax - 1.0f) > 0.00001f;
    for (int i = 0; i < n; ++i) {
        particle_instance& p = ps[i];
        float s = 1.0f;
        if (scaled) {
            // One field packs two variances. The high half scales the whole result and the low
            // half, sign-extended, widens the range: limits 1 and 2, curve 0.5, h = 0.1 and l = 0
            // give 1.1 * 1.5 = 1.65.
            const float h = static_cast<float>(p.speedScaleVariance >> 16) * Local::kInvVarScale;
            const float l = static_cast<float>(static_cast<int16_t>(p.speedScaleVariance & 0xFFFFu)) * Local::kInvVarScale;
            s = (1.0f + h) * (scaleMin + S.mSpeedCurve.Evaluate(p.age) * (scaleMax - scaleMin + l));
        }
        // The factor applies to this move alone; p.dir keeps its value, so scaling does not build
        // up over updates.
        p.loc = xVec3Sum(p.loc, xVec3Scaled(p.dir, s * dt));
    }

    // 11. Spin.
    const uint32_t rotationType = A.RotationUpdate.Get();
    if (rotationType == Zozu::FXParticleSystem::ByAcceleration)
        for (int i = 0; i < n; ++i) {
            // Rotation is in quarter turns, so a quarter of it is whole turns and dropping those
            // wraps it into 0..4: 3.8 + 0.5 becomes 0.3.
            const float q = 0.25f * (ps[i].rot + dt * S.mRotationCurve.Evaluate(ps[i].age));
            ps[i].rot = 4.0f * (q - std::floor(q));
        }

    // 12. Visibility: drawn particles first, in record order.
    const uint8_t stride = S.mOffsetTotal;
    // If earlier blocks have filled the buffer, the room is 0 and the loop below writes nothing.
    const int room = std::max(0, capacity - first);
    int drawn = 0;
    for (int end = n; drawn < end;) {
        const float alpha = S.mAlphaCurve.Evaluate(ps[drawn].age);
        if (alpha <= kPtUpdInvisibleAlpha || drawn >= room) {
            // Hidden or surplus particles go behind `end` and stay alive. `drawn` does not move,
            // because the particle swapped in has yet to be tested.
            std::swap(ps[drawn], ps[end - 1]);
            --end;
            continue;
        }
        // Alpha is stored during the partition, as it is already evaluated and the slot is now
        // final. Reordering the drawn particles after this would pair them with the wrong alpha.
        PtUpdStore(records + static_cast<size_t>(first + drawn) * stride, S.mOffset_AlphaF, &alpha, sizeof alpha);
        ++drawn;
    }

    // 13 to 16. Rotation, frame, colour, size and place of each record.
    xVec3 lo{0.0f, 0.0f, 0.0f}, hi{0.0f, 0.0f, 0.0f};
    const float colourMin[3] = {A.ColorMin[0].Get(), A.ColorMin[1].Get(), A.ColorMin[2].Get()};
    const float colourMax[3] = {A.ColorMax[0].Get(), A.ColorMax[1].Get(), A.ColorMax[2].Get()};
    for (int i = 0; i < drawn; ++i) {
        const particle_instance& p = ps[i];
        unsigned char* record = records + static_cast<size_t>(first + i) * stride;
        // This rotation type stores the velocity instead of an angle, because the angle depends on
        // the view and is found in SetupGeometry. The layout must contain the direction field, as
        // kAbsent would be used as a real offset here.
        if (rotationType == Zozu::FXParticleSystem::AlongTangent) {
            PtUpdStore(record, S.mOffset_Dir, &p.dir, sizeof p.dir);
        } else {
            // ByValue adds the curve to the stored rotation for drawing only and leaves p.rot
            // alone, unlike the accumulating spin above.
            const float rot = rotationType == Zozu::FXParticleSystem::ByValue ? p.rot + S.mRotationCurve.Evaluate(p.age) : p.rot;
            PtUpdStore(record, S.mOffset_Rot, &rot, sizeof rot);
        }
        const uint32_t frame = PtUpdFrame(p.animCell, S.mUVAnimCount);
        PtUpdStore(record, S.mOffset_UVidx, &frame, sizeof frame);
        const float c = S.mColorCurve.Evaluate(p.age);
        // The fourth byte stays 0 because the final alpha includes a near fade that differs per
        // view.
        const uint8_t rgba[4] = {PtUpdColourByte(colourMin[0], colourMax[0], c), PtUpdColourByte(colourMin[1], colourMax[1], c),
                                 PtUpdColourByte(colourMin[2], colourMax[2], c), 0};
        PtUpdStore(record, S.mOffset_RGBA, rgba, sizeof rgba);
        const float width = p.scaleDelta + S.mWidthCurve.Evaluate(p.age);
        const float height = p.scaleDelta + S.mHeightCurve.Evaluate(p.age);
        PtUpdStore(record, S.mOffset_Width, &width, sizeof width);
        PtUpdStore(record, S.mOffset_Height, &height, sizeof height);
        const SystemInstance* instance = Local::InstanceAt(p.poolIdx);
        // An attached particle is drawn at a computed place while p.loc stays as it was; the box
        // below must use the drawn place.
        const xVec3 at = instance && instance->mAttachSystem ? Motion::AttachedLocation(*instance, p) : p.loc;
        PtUpdStore(record, S.mOffset_Loc, &at, sizeof at);
        // The first drawn particle seeds the box, otherwise the origin would always be inside it.
        if (i == 0) lo = hi = at;
        lo = {std::min(lo.x, at.x), std::min(lo.y, at.y), std::min(lo.z, at.z)};
        hi = {std::max(hi.x, at.x), std::max(hi.y, at.y), std::max(hi.z, at.z)};
    }

    // 17. The block's box, padded by the largest quad, joins the system's box.
    if (drawn > 0) {
        // Padding by a full side rather than half covers a turned quad: a 2 by 2 quad reaches 1.41
        // from its centre, and the pad is 2.
        const float pad = A.SizeVariance.Get() + std::max({S.mWidthCurve.Evaluate(0.0f), S.mWidthCurve.Evaluate(1.0f), S.mHeightCurve.Evaluate(0.0f),
                                                            S.mHeightCurve.Evaluate(1.0f)});
        *boundMin = {std::min(boundMin->x, lo.x - pad), std::min(boundMin->y, lo.y - pad), std::min(boundMin->z, lo.z - pad)};
        *boundMax = {std::max(boundMax->x, hi.x + pad), std::max(boundMax->y, hi.y + pad), std::max(boundMax->z, hi.z + pad)};
    }
    *written += drawn;
    return n;
}

void zFXParticleSystem::AddParticle(ParticleGeometry& geometry, int slot, const xVec3& position, const UVFrame& uv, uint32_t colour, float width,
                                    float height, float rot, const Math::Matrix43& camera) {
    if (ParticleSorter* sorter = geometry.sorter; sorter && sorter->indexGroups) {
        // The list holds this system's quads alone: quad `slot` starts at vertex 4 × slot.
        if (slot >= 0 && slot < sorter->num) {
            sorter->indexGroups[slot].index = static_cast<uint16_t>(4 * slot);
            // The sort key is the signed distance from the sorter's view plane. Slots outside the
            // sorter's list get no key, yet their vertices are still added.
            sorter->indexGroups[slot].distF = position.x * sorter->viewPlane.x + position.y * sorter->viewPlane.y + position.z * sorter->viewPlane.z -
                                              sorter->viewPlane.w;
        }
    }
    const xVec3 eye{camera.v[0].data.w, camera.v[1].data.w, camera.v[2].data.w};
    const xVec3 up{camera.v[0].data.y, camera.v[1].data.y, camera.v[2].data.y};
    const xVec3 d = xVec3Difference(position, eye);
    xVec3 A;
    // A and B are both perpendicular to the line from eye to particle, so the quad faces the eye
    // point rather than lying parallel to the view plane.
    A.cross(d, up);
    A = PtUpdNormalised(A);
    xVec3 B;
    B.cross(A, d);
    B = PtUpdNormalised(B);
    // Rotation 2 is the untilted case: theta is 0, P is half the width along A and Q half the
    // height along B. Rotation 3 turns both by 90 degrees.
    const float theta = (rot - 2.0f) * (0.5f * kPtUpdPi);
    const float c = 0.5f * std::cos(theta), s = 0.5f * std::sin(theta);
    const xVec3 P = xVec3Scaled(xVec3Sum(xVec3Scaled(A, c), xVec3Scaled(B, s)), width);
    const xVec3 Q = xVec3Scaled(xVec3Difference(xVec3Scaled(B, c), xVec3Scaled(A, s)), height);
    const auto vertex = [&](const xVec3& v, float u, float t) { geometry.AddVertex(v.x, v.y, v.z, colour, u, t); };
    // The corners go round the edge, P - Q, P + Q, Q - P, -P - Q. The +P side takes u1 and the +Q
    // side takes v0.
    vertex(xVec3Difference(xVec3Sum(position, P), Q), uv.u1, uv.v1);
    vertex(xVec3Sum(xVec3Sum(position, P), Q), uv.u1, uv.v0);
    vertex(xVec3Sum(xVec3Difference(position, P), Q), uv.u0, uv.v0);
    vertex(xVec3Difference(xVec3Difference(position, P), Q), uv.u0, uv.v1);
}

// Runs per view and leaves the records unchanged, so fading, camera offset and tangent angle are
// worked out on local copies. With a camera it adds exactly `count` quads; without one it adds
// none.
void zFXParticleSystem::SetupGeometry(unsigned char* records, int count, ParticleGeometry& geometry, void* context, const Math::Matrix43* camera) {
    const auto& S = *static_cast<const zFXParticleSystem*>(context);
    if (!camera) return;
    const xVec3 eye{camera->v[0].data.w, camera->v[1].data.w, camera->v[2].data.w};
    const xVec3 left{camera->v[0].data.x, camera->v[1].data.x, camera->v[2].data.x};
    const xVec3 up{camera->v[0].data.y, camera->v[1].data.y, camera->v[2].data.y};
    const float offsetZ = S.mAsset->CameraOffsetZ.Get();
    const bool alongTangent = S.mOffset_Dir != kAbsent;
    int slot = 0;
    for (int i = 0; i < count; ++i) {
        const unsigned char* record = records + static_cast<size_t>(i) * S.mOffsetTotal;
        const uint32_t frame = PtUpdLoad<uint32_t>(record, S.mOffset_UVidx);
        const UVFrame& uv = S.mUVAnimList[frame < S.mUVAnimCount ? frame : 0];
        xVec3 position = PtUpdLoad<xVec3>(record, S.mOffset_Loc);
        const xVec3 d = xVec3Difference(position, eye);
        const float d2 = d.length2();
        // Skipping here does not advance `slot`, so visible quads stay contiguous and the loop at
        // the end fills the gap.
        if (d2 < kPtUpdNearCut2) continue;
        float alpha = PtUpdLoad<float>(record, S.mOffset_AlphaF);
        // The fade is linear in squared distance: at 26.5, about 5.15 units away, it is 22.5 / 45
        // = 0.5.
        if (d2 < kPtUpdFadeEnd2) alpha *= (d2 - kPtUpdNearCut2) / kPtUpdFadeSpan2;
        uint8_t rgba[4];
        std::memcpy(rgba, record + S.mOffset_RGBA, sizeof rgba);
        // Red takes the top byte and alpha the lowest; an alpha of 0.5 truncates to 127.
        const uint32_t colour = static_cast<uint32_t>(rgba[0]) << 24 | static_cast<uint32_t>(rgba[1]) << 16 | static_cast<uint32_t>(rgba[2]) << 8 |
                                static_cast<uint32_t>(static_cast<uint8_t>(static_cast<int>(255.0f * Local::Held(alpha, 0.0f, 1.0f))));
        // A positive offset moves the quad away from the eye and a negative one towards it. The
        // near cut keeps d2 at 4 or more, so the division holds, and the fade has already used the
        // unshifted distance.
        if (std::fabs(offsetZ) > 0.001f) position = xVec3Sum(position, xVec3Scaled(d, offsetZ / std::sqrt(d2)));
        float rot;
        if (alongTangent) {
            const xVec3 dir = PtUpdLoad<xVec3>(record, S.mOffset_Dir);
            const float x = -xVec3Dot(left, dir), y = -xVec3Dot(up, dir);
            // Turns the on-screen direction into quarter turns, 2 / pi per radian plus 1: a
            // velocity along the camera's up gives 0. Near y = 0 the result is fixed at 1 or -1,
            // and -1 also serves a particle with no on-screen motion.
            rot = std::fabs(y) < 0.001f ? (x > 0.0f ? 1.0f : -1.0f) : 1.0f + 2.0f * std::atan2(y, x) / kPtUpdPi;
        } else {
            rot = PtUpdLoad<float>(record, S.mOffset_Rot);
        }
        AddParticle(geometry, slot++, position, uv, colour, PtUpdLoad<float>(record, S.mOffset_Width), PtUpdLoad<float>(record, S.mOffset_Height), rot,
                    *camera);
    }
    static constexpr UVFrame kInvisibleUV{0.0f, 0.0f, 1.0f, 1.0f};
    // Fills the slots of dropped particles with small quads of colour 0 at the origin, so the
    // geometry holds the full count and their sort entries are written too.
    for (; slot < count; ++slot) AddParticle(geometry, slot, g_O3, kInvisibleUV, 0, 0.1f, 0.1f, 0.0f, *camera);
}

} // namespace Particles
} // namespace FX
