#pragma once
// Light kits: an ambient term and four directional lights per kit. Two of the directions and the
// ambient colour are shaded through a 16 x 16 lookup texture indexed by the normal's dot products
// with those two directions; the other two become hardware directional lights. Every kit in use is
// listed by the light kit manager, whose order numbers the kits' hardware lights for the frame.

#include "Source/Engine/Graphics/Node.h"
#include "Source/Engine/Math/Vector.h"

#include <cstdint>

namespace World {
struct LightKitAsset;
}

namespace Graphics {

class Texture;
struct LightKitDefaultTextureData;

struct LightKitData {
    /// Lookup coordinate of a dot product d: rangeCoord * d + centerCoord, so -1, 0 and +1 land on
    /// the centres of texels 1, 8 and 15 of the 16-texel axis.
    static constexpr float kRangeCoord = 0.4375f;
    static constexpr float kCenterCoord = 0.53125f;

    /// Fills the lighting from the record; a null texture means the default lookup texture. The
    /// list links and the index are left as they are.
    void Create(const World::LightKitAsset& asset, Texture* lookupTex);
    /// Copies the lighting (colours, directions and texture) of another kit, not its list place.
    void CopyLighting(const LightKitData& from);
    /// Loads the lookup texture into a texture map; nothing for a kit without one.
    void EnableLookupTexture(int texMap) const;
    /// The texture matrix that maps a normal n to (s, t) = rangeCoord * (d0 . n, d1 . n) + centerCoord.
    static void GetLookupMatrix(float m[3][4], const Math::Vector& d0, const Math::Vector& d1);

    /// Builds the default lookup texture (scene graph start-up).
    static void Startup();
    /// Attaches the default lookup texture for rendering.
    static void RenderStartup();
    /// Detaches and frees it; a later RenderStartup needs a Startup first.
    static void RenderShutdown();

    static LightKitDefaultTextureData* g_defaultData;
    static Texture* g_defaultTex;

    Math::Vector4 specColor{};     ///< colour of directional light 0
    Math::Vector4 specDir{};       ///< direction of light 0: the lookup texture's s axis
    Math::Vector4 lookupVec[3]{};  ///< [0] light 1 (the t axis); [1], [2] the hardware lights 2 and 3
    Math::Vector4 lookupColor[2]{}; ///< colours of lights 2 and 3
    Texture* lookup = nullptr;
    LightKitData* next = nullptr;
    LightKitData* prev = nullptr;
    uint8_t index = 0; ///< place in the manager's list, valid from the next renumbering
};

/// A light kit made from a record; attached, it is in the manager's list.
class LightKit : public Node {
public:
    LightKit() { type = T_LightKit; }

    void Create(const World::LightKitAsset& asset, Texture* lookupTex) { data.Create(asset, lookupTex); }
    void RenderAttach() override;
    void RenderDetach() override;

    LightKitData data;
};

/// The list of kits in use: every scene's kit slots and every attached light kit.
class LightKitManager {
public:
    /// The list's count and the kits' indices are 8-bit.
    static constexpr int kMaxKits = 255;

    /// Allocates the manager and makes it the instance; false with a report when there is no memory.
    static bool Setup();
    /// Takes the kits still listed out of the list, frees the manager and clears the instance: a kit
    /// that outlives the list (a static scene's slots) must not carry links into it to the next one.
    static void Shutdown();
    /// Appends a kit at the tail. A 256th kit is refused with a report; a kit already listed stays
    /// where it is.
    bool AddLightKit(LightKitData* kit);
    /// Unlinks a listed kit; a kit that is not listed is left alone.
    void RemoveLightKit(LightKitData* kit);
    /// Numbers the kits 0, 1, 2, ... in list order.
    void RefreshLightKitList();
    /// Whether the kit is in the list (a kit out of it has no links and is not the head).
    bool Lists(const LightKitData* kit) const { return kit->prev != nullptr || head == kit; }

    static LightKitManager* g_instance;

    LightKitData* head = nullptr;
    LightKitData* tail = nullptr;
    uint8_t count = 0;
};

} // namespace Graphics
