#pragma once
// The type indices of the engine's own render-resource, geometry, model and blob entities, as their create callbacks
// stamp them and as a dependency's type is checked.

#include "Source/Engine/Util/RTTIDTypes.h"

namespace World {

/// The root every type derives from: a dependency that may be of any type.
inline constexpr uint32_t kRootTid = Util::RTTID_IndexOfName("ROOT");
inline constexpr uint32_t kRawBlobTid = Util::RTTID_IndexOfName("RawBlob");
inline constexpr uint32_t kVertexDeclTid = Util::RTTID_IndexOfName("VertexDecl");
inline constexpr uint32_t kSkeletonBlobTid = Util::RTTID_IndexOfName("SkeletonBlob");
inline constexpr uint32_t kGenericShaderTid = Util::RTTID_IndexOfName("GenericShader");
inline constexpr uint32_t kTextureTid = Util::RTTID_IndexOfName("Texture");
inline constexpr uint32_t kLightKitTid = Util::RTTID_IndexOfName("LightKit");
inline constexpr uint32_t kLightKitSceneTid = Util::RTTID_IndexOfName("LightKitScene");
inline constexpr uint32_t kRenderModeTid = Util::RTTID_IndexOfName("RenderMode");
inline constexpr uint32_t kEffectTid = Util::RTTID_IndexOfName("Effect");
inline constexpr uint32_t kMaterialTid = Util::RTTID_IndexOfName("Material");
inline constexpr uint32_t kComboAnimBlobTid = Util::RTTID_IndexOfName("ComboAnimBlob");
inline constexpr uint32_t kCollisionMeshBlobTid = Util::RTTID_IndexOfName("CollisionMeshBlob");
inline constexpr uint32_t kScaleformBlobTid = Util::RTTID_IndexOfName("ScaleformBlob");
inline constexpr uint32_t kGeometryTid = Util::RTTID_IndexOfName("Geometry");
inline constexpr uint32_t kSkinGeometryTid = Util::RTTID_IndexOfName("SkinGeometry");
inline constexpr uint32_t kImmediateGeometryTid = Util::RTTID_IndexOfName("ImmediateGeometry");
inline constexpr uint32_t kRenderCustomizerBaseTid = Util::RTTID_IndexOfName("RenderCustomizerBase");
inline constexpr uint32_t kModelTid = Util::RTTID_IndexOfName("Model");
inline constexpr uint32_t kImmediateModelTid = Util::RTTID_IndexOfName("ImmediateModel");

} // namespace World
