/*
 * Turns an emission volume record into a picker function and the prepared data it reads; each call
 * of the picker then gives one random offset. setup_emit_volume clears the data and hands over to
 * the set-up for the record's shape, which stores sizes and a bounding radius and chooses between
 * edge and filled pickers. The pickers share one random generator and trust the stored values, so
 * a picker must only be used with the data set up along with it. When set-up returns false, the
 * point picker is left in place.
 */
#include "Engine/Game/zFXEmitVolume.h"

#include "Engine/Core/x/xrand.h"
#include "Engine/Schema/EmitVolumeAsset.h"
#include "Platform/Console/OS/OS.h"
#include "Platform/Physics/PhysicsShape.h"
#include "Source/Engine/Physics/PhysicsDataContainer.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Engine/Util/RTTIDTypes.h"
#include "Source/Engine/World/CollisionMeshBlobEntity.h"
#include "Source/Engine/World/CurveEntity.h"
#include "Source/Engine/World/EntityHandleBase.h"
#include "Source/Engine/World/EntityManager.h"
#include "Source/Engine/World/ModelPrototypeEntity.h"

#include <algorithm>
#include <cmath>

namespace FX {
namespace Particles {

namespace {

constexpr float kVolTwoPi = 6.2831855f;
// An arc at least this long (2π less a small tolerance) is taken as the full circle.
constexpr float kVolFullArc = 6.2821856f;
constexpr float kVolTwoPow32 = 4294967296.0f;
constexpr float kVolInvTwoPow32 = 1.0f / 4294967296.0f;
// A float holds 24 bits exactly: the draws keep their top 24 bits so that u stays below 1, z below
// 1 and θ below 2π.
constexpr int kVolDropBits = 8;
constexpr float kVolInvTwoPow24 = 1.0f / 16777216.0f;
constexpr float kVolInvTwoPow23 = 1.0f / 8388608.0f;
constexpr int kVolBoxVertices = 8;
constexpr int kVolBoxFaces = 6;

// Independent draws: u uniform in [0, 1), z in [-1, 1), θ in [0, 2π).
float VolU() { return static_cast<float>(xrand_GenRandInt32() >> kVolDropBits) * kVolInvTwoPow24; }
// A draw of 0 gives -1; the largest, 16777215, gives a little under 2 before the subtraction and
// so stays below 1.
float VolZ() { return static_cast<float>(xrand_GenRandInt32() >> kVolDropBits) * kVolInvTwoPow23 - 1.0f; }
float VolTheta() { return static_cast<float>(xrand_GenRandInt32() >> kVolDropBits) * (kVolTwoPi * kVolInvTwoPow24); }

// A point of the unit sphere's surface from one z and one θ draw, scaled per axis.
xVec3 VolSpherePoint(float sx, float sy, float sz, float& z) {
    // A uniform z with a uniform angle spreads points evenly over the unit sphere, because the
    // area between two heights depends only on their distance. The clamp keeps the root's argument
    // from going below 0.
    z = VolZ();
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    const float t = VolTheta();
    return {sx * s * std::cos(t), sy * s * std::sin(t), sz * z};
}

// A face of a box with the given half sizes: the face's coordinate fixed, the other two uniform.
xVec3 VolBoxFace(const xVec3& h, int face) {
    // All three coordinates are drawn whatever the face, so each call uses up the same number of
    // random draws.
    const float a = 2.0f * h.x * VolU() - h.x;
    const float b = 2.0f * h.y * VolU() - h.y;
    const float c = 2.0f * h.z * VolU() - h.z;
    switch (face) {
    case 0: return {a, -h.y, c};
    case 1: return {h.x, b, c};
    case 2: return {a, h.y, c};
    case 3: return {a, b, -h.z};
    case 4: return {-h.x, b, c};
    default: return {a, b, h.z};
    }
}

void VolSphereVolume(xVec3& out, const emit_volume_data& v, int power) {
    float z = 0.0f;
    const xVec3 dir = VolSpherePoint(1.0f, 1.0f, 1.0f, z);
    const float u = VolU();
    const float u3 = u * u * u;
    // A u of 0 lies on the surface and larger values move inwards, so points crowd near the
    // surface. With u = 0.5, power 6 gives 0.984 of the radius and any other power, taken as 3,
    // gives 0.875.
    const float rho = v.radius * (1.0f - (power == 6 ? u3 * u3 : u3));
    out = {rho * dir.x, rho * dir.y, rho * dir.z};
}

// The cap test: a raw draw at or below the cap weight.
bool VolOnCap(const emit_volume_data& v) { return xrand_GenRandInt32() <= v.line.cap_weight; }

uint32_t VolCapWeight(float c, float length) {
    // The caps' share of the whole, scaled to the 32-bit range of a raw draw: c = 1 and length = 3
    // give a quarter, 1073741824. Doubles are used because a float could not hold such weights
    // exactly.
    const double share = static_cast<double>(c) / (static_cast<double>(length) + static_cast<double>(c));
    const double w = static_cast<double>(kVolTwoPow32) * share;
    // Written as a negation so that NaN, from 0 divided by 0, also ends as 0.
    if (!(w > 0.0)) return 0;
    // A length of 0 gives the full 2^32, which does not fit the type; the clamped weight then
    // sends every draw to the caps.
    return w >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(w);
}

xVec3 VolFromKit(const PhysicsKit::Vec3& p) { return {p.x, p.y, p.z}; }

// The box of a box shape or of a translated box: its half extents and offset.
const PhysicsKit::PhysicsShape* VolBoxOf(const PhysicsKit::PhysicsShape* shape, xVec3& offset) {
    // Zeroed first, so an untranslated box reports no offset. Of a child's placement only the
    // translation is used. Any shape other than these two gives null.
    offset = {0.0f, 0.0f, 0.0f};
    if (shape->type() == PhysicsKit::ShapeType::Box) return shape;
    if (shape->type() != PhysicsKit::ShapeType::ConvexTransform || shape->childCount() != 1) return nullptr;
    const PhysicsKit::PhysicsShape* child = shape->child(0);
    if (!child || child->type() != PhysicsKit::ShapeType::Box) return nullptr;
    offset = VolFromKit(shape->childPlacement().translation);
    return child;
}

xVec3 VolModelPoint(emit_volume_data& v, bool surface) {
    const emit_volume_data::ModelData& m = v.model_vert;
    const uint32_t draw = xrand_GenRandInt32();
    xVec3 p{0.0f, 0.0f, 0.0f};
    const int total = surface ? m.total_surfaces : m.total_vertices;
    // Also keeps the remainder below from dividing by 0; the offset is then the origin.
    if (total <= 0) return p;
    // Each vertex or surface is about equally likely, whatever its area.
    const int k = static_cast<int>(draw % static_cast<uint32_t>(total));
    const PhysicsKit::PhysicsShape* shape = m.shapes[0];
    xVec3 offset{};
    if (const PhysicsKit::PhysicsShape* box = VolBoxOf(shape, offset)) {
        const PhysicsKit::Vec3& h = box->halfExtents();
        if (surface) p = VolBoxFace({h.x, h.y, h.z}, k);
        else Box::GetVertex(p, h.x, h.y, h.z, k);
        return {p.x + offset.x, p.y + offset.y, p.z + offset.z};
    }
    if (!surface) return VolFromKit(shape->vertex(k));
    // The mesh is read as a strip: surface k uses vertices k, k + 1 and k + 2. Five vertices make
    // three surfaces, and the last, k = 2, ends at vertex 4. setup_from_shape counts them the same
    // way, which keeps these reads in range.
    const xVec3 v0 = VolFromKit(shape->vertex(k));
    const xVec3 v1 = VolFromKit(shape->vertex(k + 1));
    const xVec3 v2 = VolFromKit(shape->vertex(k + 2));
    const float u1 = VolU();
    // The weights a and b are not negative and add up to u1, which is below 1, so the point stays
    // inside the triangle. With both draws at 0.5, each weight is 0.25.
    const float a = u1 * VolU();
    const float b = u1 - a;
    return {v0.x + a * (v1.x - v0.x) + b * (v2.x - v0.x), v0.y + a * (v1.y - v0.y) + b * (v2.y - v0.y), v0.z + a * (v1.z - v0.z) + b * (v2.z - v0.z)};
}

// A point of the model pulled towards its centre, crowding towards the surface.
void VolModelInside(xVec3& out, emit_volume_data& v, bool surface) {
    const xVec3 p = VolModelPoint(v, surface);
    const xVec3& c = v.model_vert.modelCenter[0];
    const float u = VolU();
    // Squaring keeps most points near where they started: u = 0.5 moves the point only a quarter
    // of the way to the centre.
    const float w = u * u;
    out = {p.x + (c.x - p.x) * w, p.y + (c.y - p.y) * w, p.z + (c.z - p.z) * w};
}

World::CurveEntity* VolCurveOf(uint64_t id) {
    const World::EntityManager* manager = World::GetEntityManager();
    const World::EntityHandleBase* handle = manager && id ? manager->FindHandle(id) : nullptr;
    World::Entity* entity = handle ? handle->entity : nullptr;
    // The type test comes before the cast, so an id that names some other kind of entity gives
    // null.
    return entity && Util::RTTID_DerivesFrom(entity->typeID, Util::RTTID_IndexOfName("Curve")) ? static_cast<World::CurveEntity*>(entity) : nullptr;
}

bool VolSetupSphere(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a, EmitterKind kind) {
    v.radius = a.params.sphere.radius;
    // The edge flag outranks the emitter kind: objects and particles then share the surface
    // picker.
    if (a.EdgeVolume) pick = Sphere::get_offset_edge;
    else pick = kind == EmitterKind::Objects ? Objects::Sphere::obj_get_offset : Sphere::get_offset;
    return true;
}

bool VolSetupCircle(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a) {
    const Zozu::CircleVolume& c = a.params.circle;
    v.circle.xRadius = c.xRadius;
    v.circle.yRadius = c.yRadius;
    v.circle.height = c.height;
    v.radius = std::max(v.circle.xRadius, v.circle.yRadius);
    const float arc = c.arc_length;
    // The angle per unit of a raw 32-bit draw, so that the pickers need one multiplication. For an
    // arc of 1.57, a draw of 2^31 lands at half of it, about 0.785.
    v.circle.ang_delta = (arc >= kVolFullArc ? kVolTwoPi : arc) * kVolInvTwoPow32;
    if (v.circle.height != 0.0f) pick = a.EdgeVolume ? Circle::get_offset : Circle::get_offset_cylinder;
    else pick = a.EdgeVolume ? Circle::get_offset_edge : Circle::get_offset;
    return true;
}

bool VolSetupLine(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a) {
    const Zozu::LineVolume& l = a.params.line;
    v.line.xRadius = l.xRadius;
    v.line.yRadius = l.yRadius;
    v.line.length = l.length;
    v.line.cap_weight = 0;
    // The larger radius decides the form: at 0 or below there is no thickness, and the volume is a
    // bare line.
    const float r = std::max(v.line.xRadius, v.line.yRadius);
    v.radius = r;
    if (r <= 0.0f) pick = Line::get_offset;
    else if (l.cylindrical) pick = a.EdgeVolume ? Line::get_offset_cylinder_edge : Line::get_offset_cylinder;
    else {
        pick = a.EdgeVolume ? Line::get_offset_capsule_edge : Line::get_offset_capsule;
        // The weights come from the capsule's geometry with the common factors divided out. On the
        // surface, caps to side is 4πr² to 2πrL, or 2r to L; in the volume it is 4/3πr³ to πr²L,
        // or 4/3r to L. An edge capsule with r = 1 and L = 2 puts half its points on the caps.
        v.line.cap_weight = VolCapWeight(a.EdgeVolume ? 2.0f * r : 1.3333334f * r, v.line.length);
    }
    return true;
}

bool VolSetupBox(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a) {
    const Zozu::BoxVolume& b = a.params.box;
    v.box.dim = {b.dimensions[0], b.dimensions[1], b.dimensions[2]};
    v.box.halfDim = {v.box.dim.x * 0.5f, v.box.dim.y * 0.5f, v.box.dim.z * 0.5f};
    const xVec3& h = v.box.halfDim;
    // Half the diagonal, so the sphere reaches the corners: half sizes 1, 2 and 2 give 3.
    v.radius = std::sqrt(h.x * h.x + h.y * h.y + h.z * h.z);
    pick = a.EdgeVolume ? Box::get_offset_edge : Box::get_offset;
    return true;
}

bool VolSetupModel(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a) {
    const Zozu::ModelVolume& m = a.params.model;
    const uint64_t id = m.ModelInstances.modelPrototypeID;
    // Each step passes a null on, so a record that leads to no shape ends as a null shape, which
    // setup_from_shape refuses.
    const World::ModelPrototypeEntity* proto = id ? World::FindModelPrototype(id) : nullptr;
    const World::CollisionMeshBlobEntity* mesh = proto ? World::CollisionMeshOf(proto) : nullptr;
    const hkRootLevelContainer* c = mesh ? mesh->physicsDataContainer : nullptr;
    const PhysicsKit::PhysicsShape* shape = c && c->shapes.size() > 0 ? c->shapes[0] : nullptr;
    return Model::setup_from_shape(pick, v, &m.ModelInstances, shape, m.VertexEmit != 0, a.EdgeVolume != 0);
}

bool VolSetupCurve(emit_picker& pick, emit_volume_data& v, const Zozu::EmitVolumeAsset& a) {
    World::CurveEntity* curve = VolCurveOf(a.params.curve.curve);
    if (!curve) return false;
    // The pointer is kept for the picker, so the curve entity must live as long as this data is in
    // use.
    v.curve.curve = curve;
    Math::Vector3 lo{}, hi{};
    curve->GetOBB(lo, hi);
    const float dx = hi.x - lo.x, dy = hi.y - lo.y, dz = hi.z - lo.z;
    // Half the diagonal of the curve's box, wherever that box lies.
    v.radius = 0.5f * std::sqrt(dx * dx + dy * dy + dz * dz);
    pick = Curve::get_offset;
    return true;
}

} // namespace

bool setup_emit_volume(emit_picker& get_offset, emit_volume_data& volume, const Zozu::EmitVolumeAsset& asset, EmitterKind kind) {
    // Cleared first, so nothing from an earlier volume shows through in the shared data.
    volume = emit_volume_data{};
    get_offset = Point::get_offset;
    switch (static_cast<Zozu::VolumeType>(asset.type.Get())) {
    case Zozu::VolumeType::Point: return true;
    case Zozu::VolumeType::Sphere: return VolSetupSphere(get_offset, volume, asset, kind);
    case Zozu::VolumeType::Circle: return VolSetupCircle(get_offset, volume, asset);
    case Zozu::VolumeType::Line: return VolSetupLine(get_offset, volume, asset);
    case Zozu::VolumeType::Model: return VolSetupModel(get_offset, volume, asset);
    case Zozu::VolumeType::Box: return VolSetupBox(get_offset, volume, asset);
    case Zozu::VolumeType::CurveUID: return VolSetupCurve(get_offset, volume, asset);
    }
    OSReport("FX: emission volume type %u is unknown (0 to 6); the emitter emits nothing\n", asset.type.Get());
    return false;
}

namespace Point {
void get_offset(xVec3& out, emit_volume_data&) { out = {0.0f, 0.0f, 0.0f}; }
} // namespace Point

namespace Sphere {
void get_offset(xVec3& out, emit_volume_data& v) { VolSphereVolume(out, v, 6); }
void get_offset_edge(xVec3& out, emit_volume_data& v) {
    float z = 0.0f;
    out = VolSpherePoint(v.radius, v.radius, v.radius, z);
}
} // namespace Sphere

namespace Circle {
void get_offset(xVec3& out, emit_volume_data& v) {
    const float t = static_cast<float>(xrand_GenRandInt32()) * v.circle.ang_delta;
    // Each axis has its own radius draw. Both factors stay below 1, so the point stays within the
    // ellipse.
    out = {v.circle.xRadius * std::sqrt(VolU()) * std::cos(t), v.circle.yRadius * std::sqrt(VolU()) * std::sin(t), 0.0f};
}
void get_offset_edge(xVec3& out, emit_volume_data& v) {
    const float t = static_cast<float>(xrand_GenRandInt32()) * v.circle.ang_delta;
    out = {v.circle.xRadius * std::cos(t), v.circle.yRadius * std::sin(t), 0.0f};
}
void get_offset_cylinder(xVec3& out, emit_volume_data& v) {
    get_offset(out, v);
    // The base is at the origin and the volume extends along z by the height; it is not centred.
    out.z = v.circle.height * VolU();
}
} // namespace Circle

namespace Line {
void get_offset(xVec3& out, emit_volume_data& v) { out = {0.0f, 0.0f, v.line.length * VolU()}; }
void get_offset_capsule(xVec3& out, emit_volume_data& v) {
    const float t = VolTheta();
    if (VolOnCap(v)) {
        const float z = VolZ();
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        const float u = VolU();
        const float k = 1.0f - u * u * u;
        // A point of a full ball, crowded towards its surface, serves both caps: the half above 0
        // is lifted by the length and the rest stays at the near end. With length 4, a z of 0.5
        // ends at 4.5 and one of -0.5 stays there.
        out = {k * v.line.xRadius * s * std::cos(t), k * v.line.yRadius * s * std::sin(t), k * v.radius * z};
        if (z > 0.0f) out.z += v.line.length;
        return;
    }
    out = {v.line.xRadius * std::sqrt(VolU()) * std::sin(t), v.line.yRadius * std::sqrt(VolU()) * std::cos(t), v.line.length * VolU()};
}
void get_offset_capsule_edge(xVec3& out, emit_volume_data& v) {
    const float t = VolTheta();
    if (VolOnCap(v)) {
        const float z = VolZ();
        const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
        // The edge form uses the larger of the two radii on both axes, so its cross-section is
        // round.
        out = {v.radius * s * std::cos(t), v.radius * s * std::sin(t), v.radius * z};
        if (z > 0.0f) out.z += v.line.length;
        return;
    }
    out = {v.radius * std::sin(t), v.radius * std::cos(t), v.line.length * VolU()};
}
void get_offset_cylinder(xVec3& out, emit_volume_data& v) {
    const float t = VolTheta();
    const float along = v.line.length * VolU();
    // The root spreads points evenly over the disc: a quarter of the draws fall within half the
    // radius, which holds a quarter of the area.
    const float r = v.radius * std::sqrt(VolU());
    out = {r * std::sin(t), r * std::cos(t), along};
}
void get_offset_cylinder_edge(xVec3& out, emit_volume_data& v) {
    const float t = VolTheta();
    out = {v.radius * std::sin(t), v.radius * std::cos(t), v.line.length * VolU()};
}
} // namespace Line

namespace Box {
void get_offset(xVec3& out, emit_volume_data& v) {
    const xVec3& d = v.box.dim;
    const xVec3& h = v.box.halfDim;
    const float x = d.x * VolU() - h.x;
    const float y = d.y * VolU() - h.y;
    out = {x, y, d.z * VolU() - h.z};
}
void get_offset_edge(xVec3& out, emit_volume_data& v) {
    // Scales 16 random bits to a face number: 0 gives 0, and 65535 times 6, shifted down by 16,
    // gives 5. Faces are equally likely whatever their size.
    const int face = static_cast<int>(((xrand_GenRandInt32() & 0xFFFFu) * kVolBoxFaces) >> 16);
    out = VolBoxFace(v.box.halfDim, face);
}
void GetVertex(xVec3& out, float hx, float hy, float hz, int index) {
    static constexpr signed char kCorners[kVolBoxVertices][3] = {{-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, -1, -1},
                                                                 {-1, 1, -1},  {-1, 1, 1},  {1, 1, 1},  {1, 1, -1}};
    // An index out of range leaves `out` as the caller had it.
    if (index < 0 || index >= kVolBoxVertices) return;
    out = {kCorners[index][0] * hx, kCorners[index][1] * hy, kCorners[index][2] * hz};
}
} // namespace Box

namespace Model {
void get_offset_vert(xVec3& out, emit_volume_data& v) { out = VolModelPoint(v, false); }
void get_offset_vert_vol(xVec3& out, emit_volume_data& v) { VolModelInside(out, v, false); }
void get_offset_surface(xVec3& out, emit_volume_data& v) { out = VolModelPoint(v, true); }
void get_offset_surface_vol(xVec3& out, emit_volume_data& v) { VolModelInside(out, v, true); }

bool setup_from_shape(emit_picker& get_offset, emit_volume_data& volume, const World::ModelInstanceAsset* record, const PhysicsKit::PhysicsShape* shape,
                      bool vertexEmit, bool edge) {
    emit_volume_data::ModelData& m = volume.model_vert;
    m = emit_volume_data::ModelData{};
    if (!shape) return false;
    int vertices = 0, surfaces = 0;
    xVec3 centre{0.0f, 0.0f, 0.0f};
    xVec3 offset{};
    // A box needs no stored vertices: its counts are fixed and its centre is the translation.
    if (VolBoxOf(shape, offset)) {
        vertices = kVolBoxVertices;
        surfaces = kVolBoxFaces;
        centre = offset;
    } else if (shape->type() == PhysicsKit::ShapeType::TriangleMesh) {
        vertices = shape->vertexCount();
        // Each vertex after the second adds one surface, as VolModelPoint reads them.
        surfaces = std::max(0, vertices - 2);
        for (int i = 0; i < vertices; ++i) {
            const PhysicsKit::Vec3 p = shape->vertex(i);
            centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
        }
        // The average of the vertices, towards which the filled pickers pull their points.
        if (vertices > 0) centre = {centre.x / vertices, centre.y / vertices, centre.z / vertices};
        // Emission from vertices works with a single one; only surface emission needs three.
        if (!vertexEmit && vertices < 3) {
            OSReport("FX: a model volume's mesh of %d vertices has no surface to emit from\n", vertices);
            return false;
        }
    }
    // Shapes that are neither a box nor a triangle mesh still have a count of 0 and are refused
    // here.
    if (vertices <= 0) return false;
    // Only the first slot is filled, and it is the one the pickers read.
    m.vertices[0] = vertices;
    m.surfaceCount[0] = surfaces;
    m.models[0] = record;
    m.modelCenter[0] = centre;
    m.shapes[0] = shape;
    m.models_size = 1;
    m.total_vertices = vertices;
    m.total_surfaces = surfaces;
    if (vertexEmit) get_offset = edge ? get_offset_vert : get_offset_vert_vol;
    else get_offset = edge ? get_offset_surface : get_offset_surface_vol;
    return true;
}
} // namespace Model

namespace Curve {
void get_offset(xVec3& out, emit_volume_data& v) {
    // The curve parameter runs from 0 up to but not including 1.
    const Math::Vector3 p = v.curve.curve->spline.GetPoint(VolU());
    out = {p.x, p.y, p.z};
}
} // namespace Curve

} // namespace Particles

namespace Objects {
namespace Sphere {
// The cube leaves more points further inside than the sixth power used for particles.
void obj_get_offset(xVec3& out, emit_volume_data& v) { Particles::VolSphereVolume(out, v, 3); }
} // namespace Sphere
} // namespace Objects

} // namespace FX
