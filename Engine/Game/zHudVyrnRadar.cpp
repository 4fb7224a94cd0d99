/*
 * Draws the aerial battle's radar from UI images: a reticle, rings around planes and objects on
 * screen, and arrows towards planes that are off it. RadarInit turns the record's image ids into
 * pointer arrays per viewport, and RadarCleanUp frees them; RadarUpdate does nothing outside that
 * span. Each frame it hides a viewport's images, asks the player's plane for screen positions and
 * shows the images those call for. The HUD's event handler shares this state: it starts the
 * arrows' flash timers and fills the object lists, which both RadarInit and RadarCleanUp empty.
 */
#include "Engine/Game/zHudVyrnRadar.h"

#include "Engine/Game/zBiplanePlayer.h"
#include "Engine/Game/zGlobals.h"
#include "Engine/Game/zHudVyrn.h"
#include "Engine/Game/zScene.h"
#include "Engine/Game/zUIImage.h"
#include "Engine/Game/zViewport.h"
#include "Source/Engine/Memory/NewArray.h"
#include "Source/Engine/Scaleform/SFWrap.h"

#include <cmath>

namespace zHudVyrnNS {
const xVec2 radarCenter{0.0f, 0.0f};
const xVec2 radarOffset2{0.0f, 180.0f};
const xVec2 radarOffset4{240.0f, 0.0f};
const xVec2 radarOffset4Wide{320.0f, 0.0f};

// The side shrinks linearly with distance and meets the constant at 40000, so there is no jump:
// 400 gives 160, 20200 gives 120, 40000 and beyond give 80.
float RadarPlayerRingSize(float z) { return z < 40000.0f ? 80.0f * (2.0f - (z - 400.0f) / 39600.0f) : 80.0f; }

// Object rings shrink from three times the base to once: 400 gives 132, 20200 gives 88, 40000 and
// beyond give 44. Below 400 the line simply continues, slightly above 132.
float RadarObjectRingSize(float z) { return z < 40000.0f ? 44.0f * (3.0f - 2.0f * (z - 400.0f) / 39600.0f) : 44.0f; }

// Expects a unit direction and returns radians. The clamp keeps rounding just past 1 from making
// asin return NaN. Since asin covers half a circle, directions with positive y are mirrored: (0,
// -1) gives pi, (1, 0) gives 1.5 pi and (0, 1) gives 2 pi.
float RadarArrowRotation(float x, float y) {
    float a = std::asin(x < -1.0f ? -1.0f : x > 1.0f ? 1.0f : x);
    if (y > 0.0f) a = static_cast<float>(M_PI) - a;
    return a + static_cast<float>(M_PI);
}

// Nearer planes get larger arrows, cut to whole units and held between 40 and 75: distance 0 gives
// 80, capped to 75, 50000 gives 60, and 100000 or more gives 40.
float RadarArrowSize(float d) {
    const int size = static_cast<int>(80.0f * (1.0f - d / 200000.0f));
    return static_cast<float>(size < 40 ? 40 : size > 75 ? 75 : size);
}

void RadarShowPlaneRing(zUIImage* ring, const BiplaneTargetTypePosition& e, float scale, float xScale, bool wide) {
    if (!ring) return;
    // Too close: the ring would cover the screen.
    if (e.pos.z < 400.0f) {
        ring->visible = false;
        return;
    }
    ring->visible = true;
    xColor c = ring->GetColor();
    // A plane that is on screen but not visible keeps its ring, drawn at about a quarter of full
    // opacity.
    c.a = e.visible ? 0xFF : 0x40;
    ring->SetColor(c);
    const float side = RadarPlayerRingSize(e.pos.z) * scale;
    ring->SetWidth(side);
    ring->SetHeight(side);
    // Positions run from -1 to 1 across the screen. With x 0.5 and xScale 2 the ring lands at 480,
    // or at 640 on a wide screen. The horizontal factor is separate from the size scale because
    // RadarUpdate passes 1 when more than two viewports are active.
    ring->SetX(2.0f * (wide ? 320.0f : 240.0f) * e.pos.x * xScale);
    ring->SetY(360.0f * e.pos.y);
}

// The timer is -1 when idle and counts up from 0 while flashing. Past the limit it returns to idle
// and the arrow turns white; an idle arrow keeps its colour. Alpha is preserved throughout.
xColor RadarFlashStep(float& timer, xColor color, float dt) {
    if (timer > kRadarFlashSeconds) {
        timer = -1.0f;
        return {0xFF, 0xFF, 0xFF, color.a};
    }
    if (timer >= -0.00001f) {
        // A quarter-second pulse between red and white.
        const auto fade = static_cast<uint8_t>(2040.0f * std::fabs(std::fmod(timer, 0.25f) - 0.125f));
        color = {0xFF, fade, fade, color.a};
        timer += dt;
    }
    return color;
}
} // namespace zHudVyrnNS

namespace {

using namespace zHudVyrnNS;


// Size of the record array handed to GetEnemyScreenPositions. The call passes no separate count,
// so this must cover as many entries as that method fills.
constexpr int kHudRadarEnemyEntries = 8;

void HudRadarShow(zUIImage* image, bool on) {
    if (image) image->visible = on;
}

// Hides at most the first entries asked for, bounded by the list's own count, so short or empty
// lists are fine. Null entries are skipped by HudRadarShow.
void HudRadarHideAll(const RadarImages& list, uint32_t first) {
    for (uint32_t i = 0; i < first && i < list.count; ++i) HudRadarShow(list.images[i], false);
}

void HudRadarPlace(zUIImage* image, float x, float y) {
    if (!image) return;
    image->SetX(x);
    image->SetY(y);
}

void HudRadarSize(zUIImage* image, float side) {
    if (!image) return;
    image->SetWidth(side);
    image->SetHeight(side);
}

void HudRadarSetAlpha(zUIImage* image, uint8_t alpha) {
    if (!image) return;
    xColor c = image->GetColor();
    c.a = alpha;
    image->SetColor(c);
}

// The depth must be positive, since a point behind the viewer can still have x and y within range.
bool HudRadarOnScreen(const xVec3& pos) { return pos.z > 0.0f && pos.x > -1.0f && pos.x < 1.0f && pos.y > -1.0f && pos.y < 1.0f; }

// The images of a record list's ids, each drawn only in viewport v; an empty list allocates nothing.
RadarImages HudRadarFindImages(const World::ArrayMember& list, int v) {
    RadarImages found;
    const uint32_t count = list.count.Get();
    found.images = NewArray<zUIImage*>(Memory::GlobalHeapMain, eMemMgrTag_HUD, count);
    if (!found.images) return found;
    // The count is set after the allocation has succeeded, so a list with a null array always
    // reports 0 entries.
    found.count = count;
    const auto* ids = reinterpret_cast<const Zozu::uid*>(list.data.Get());
    for (uint32_t i = 0; i < count; ++i) {
        zUIImage* image = zUIImageFrom(zSceneFindObject(ids[i].Get()));
        // Viewport bits start at 0x10: viewport 0 gets 0x10, viewport 1 gets 0x20 and viewport 3
        // gets 0x80.
        if (image) image->UIViewportMask = 0x10u << v;
        // Null is stored for an id that yields no image, so entry i still belongs to the record's
        // id i. Users of these lists must accept null entries.
        found.images[i] = image;
    }
    return found;
}

void HudRadarFreeImages(RadarImages& list) {
    // Frees the pointer array, not the images it names. The reset afterwards makes a second call
    // harmless.
    if (list.images) DeleteArray(Memory::GlobalHeapMain, list.images, list.count);
    list = RadarImages{};
}

zUIImage* HudRadarFindImage(uint64_t id, int v) {
    zUIImage* image = id ? zUIImageFrom(zSceneFindObject(id)) : nullptr;
    if (image) image->UIViewportMask = 0x10u << v;
    return image;
}

// The records say a plane is yellow when it is on team 0; a player's own colour is read the same way,
// so that team-mates' colours match.
bool HudRadarPlaneIsYellow(const zBiplanePlayer& plane) { return plane.teamNumber == 0; }

} // namespace


void zHudVyrn::RadarInit() {
    // A second call before RadarCleanUp must stop here, because the loop overwrites each RadarData
    // and would lose the arrays it owns.
    if (radarInitialized || !asset) return;
    const uint32_t lists = asset->imageListCount.Get();
    for (int v = 0; v < kRadarViewports; ++v) {
        RadarData& rd = radarData[v];
        rd = RadarData{};
        rd.bphVisible = BPH_VISIBLE_RADARTARGET;
        // Lists past the record's count were never fixed: their words are no addresses.
        if (static_cast<uint32_t>(v) >= lists) continue;
        const Zozu::ImageList& set = asset->imageList[v];
        rd.radarArrows = HudRadarFindImages(set.radarArrows, v);
        rd.arrowCount = static_cast<int32_t>(rd.radarArrows.count);
        rd.flashArrow = NewArray<float>(Memory::GlobalHeapMain, eMemMgrTag_HUD, rd.radarArrows.count);
        // Without timers the arrow count becomes 0, which keeps RadarUpdate and the flash event
        // from indexing a null array. RadarUpdate's enemy loop has the same bound, so plane rings
        // are not drawn either.
        if (!rd.flashArrow) rd.arrowCount = 0;
        for (int32_t i = 0; i < rd.arrowCount; ++i) rd.flashArrow[i] = -1.0f;
        rd.radarIcons = HudRadarFindImages(set.radarIcons, v);
        rd.grayPlayerRings = HudRadarFindImages(set.grayPlayerRings, v);
        rd.bluePlayerRings = HudRadarFindImages(set.bluePlayerRings, v);
        rd.redPlayerRings = HudRadarFindImages(set.redPlayerRings, v);
        rd.yellowPlayerRings = HudRadarFindImages(set.yellowPlayerRings, v);
        rd.blueObjectRings = HudRadarFindImages(set.blueObjectRings, v);
        rd.yellowObjectRings = HudRadarFindImages(set.yellowObjectRings, v);
        // The record's gray and red object rings become the target rings. They mark enemy planes
        // in a story scene, and the gray ones also mark gray objects outside multiplayer.
        rd.targetRings = HudRadarFindImages(set.grayObjectRings, v);
        rd.redTargetRings = HudRadarFindImages(set.redObjectRings, v);
        rd.target = HudRadarFindImage(set.target.Get(), v);
        rd.redTarget = HudRadarFindImage(set.redTarget.Get(), v);
    }
    if (zSceneIsMultiplayerLevel()) {
        scaleMultiplier = 2;
    } else {
        scaleMultiplier = 1;
        const bool onlyFirst[4] = {true, false, false, false};
        zHudVyrnSetActivePlayersAll(onlyFirst);
    }
    radarInitialized = true;
    // The lists start empty here, so radar objects have to be announced after this call to be
    // kept.
    numGrayPlayers = numBluePlayers = numYellowPlayers = 0;
    numGrayObjects = numBlueObjects = numYellowObjects = 0;
}

void zHudVyrn::RadarCleanUp() {
    for (RadarData& rd : radarData) {
        for (RadarImages* list : {&rd.radarArrows, &rd.radarIcons, &rd.targetRings, &rd.redTargetRings, &rd.bluePlayerRings, &rd.yellowPlayerRings,
                                  &rd.grayPlayerRings, &rd.redPlayerRings, &rd.blueObjectRings, &rd.yellowObjectRings})
            HudRadarFreeImages(*list);
        // The timers are freed with the length they were allocated with, so arrowCount may be
        // cleared only afterwards.
        if (rd.flashArrow) DeleteArray(Memory::GlobalHeapMain, rd.flashArrow, static_cast<unsigned long>(rd.arrowCount));
        rd.flashArrow = nullptr;
        rd.arrowCount = 0;
        rd.target = rd.redTarget = nullptr;
    }
    radarInitialized = false;
    numGrayPlayers = numBluePlayers = numYellowPlayers = 0;
    numGrayObjects = numBlueObjects = numYellowObjects = 0;
}

void zHudVyrn::CalcArrowScreenPos(zUIImage* arrow, const xVec2* center, const xVec3* pos) const {
    if (!arrow) return;
    // Distance ignores the sign, so a plane behind gets the same arrow size as one equally far
    // ahead.
    const float d = std::fabs(pos->z);
    const float length = std::sqrt(pos->x * pos->x + pos->y * pos->y);
    // A plane straight behind gives no direction to point in.
    if (length <= 0.0f) return;
    // Scaling to length 1 puts every arrow on a circle of radius 128 around the centre. A position
    // of (3, 4) gives (0.6, 0.8), so from centre 0 the arrow stands at (76.8, 102.4), or at twice
    // that with a multiplier of 2.
    const float x = pos->x / length, y = pos->y / length;
    arrow->SetRotation(RadarArrowRotation(x, y));
    const auto scale = static_cast<float>(scaleMultiplier);
    arrow->SetX((center->x + 128.0f * x) * scale);
    arrow->SetY((center->y + 128.0f * y) * scale);
    HudRadarSize(arrow, RadarArrowSize(d) * scale);
}

void zHudVyrn::RadarUpdate(float dt) {
    if (!radarInitialized) return;
    const int n = globals.players.numPlayers < kMaxPlayers ? globals.players.numPlayers : kMaxPlayers;
    const int nv = zViewportGetActiveCount();
    const bool multiplayer = zSceneIsMultiplayerLevel();
    const bool story = zHudVyrnNS::InBiplaneStoryScene();
    const bool teamMatch = zSceneIsTeamMatch();
    const bool wide = Scaleform::SFWrap_IsWidescreen();
    const auto scale = static_cast<float>(scaleMultiplier);
    // Counts viewports apart from player slots. It rises at most once per slot, so it does not run
    // ahead of v, and the hiding for an entry comes before any drawing into it.
    int viewportIdx = -1;
    for (int v = 0; v < kRadarViewports; ++v) {
        RadarData& rd = radarData[v];
        if (multiplayer) {
            HudRadarSize(rd.target, 410.0f);
            HudRadarSize(rd.redTarget, 410.0f);
        }
        if (!rd.blueObjectRings.images || !rd.yellowObjectRings.images) continue;
        HudRadarShow(rd.target, false);
        HudRadarShow(rd.redTarget, false);
        for (uint32_t i = 0; i < kRadarPlayerRings; ++i) {
            zUIImage* icon = rd.radarIcons.At(i);
            HudRadarShow(icon, false);
            if (multiplayer) HudRadarSize(icon, 32.0f * scale);
        }
        HudRadarHideAll(rd.grayPlayerRings, kRadarPlayerRings);
        HudRadarHideAll(rd.redPlayerRings, kRadarPlayerRings);
        HudRadarHideAll(rd.bluePlayerRings, kRadarPlayerRings);
        HudRadarHideAll(rd.yellowPlayerRings, kRadarPlayerRings);
        HudRadarHideAll(rd.blueObjectRings, kRadarObjects);
        HudRadarHideAll(rd.yellowObjectRings, kRadarObjects);
        if (v == 0) {
            HudRadarHideAll(rd.targetRings, kRadarTargetRings);
            HudRadarHideAll(rd.redTargetRings, kRadarTargetRings);
        }
        HudRadarHideAll(rd.radarArrows, rd.radarArrows.count);

        zPlayer* player = v < n ? globals.players.playerArray[v] : nullptr;
        // The name test also makes the cast to zBiplanePlayer below valid. In a story scene slot 0
        // alone draws.
        const bool draws = player && !player->IsAI() && player->eName == PLAYER_BIPLANE && (v == 0 || !story) && hudGlobalVisibility;
        if (!draws) {
            // With more than two viewports a slot that draws nothing still uses up its viewport;
            // otherwise drawing players close up. If slots 0 and 2 draw, slot 2 uses entry 2 with
            // four viewports but entry 1 with two.
            if (nv > 2) ++viewportIdx;
            continue;
        }
        ++viewportIdx;
        if (viewportIdx >= kRadarViewports) continue;
        RadarData& rdi = radarData[viewportIdx];
        auto* plane = static_cast<zBiplanePlayer*>(player);
        const xVec2 center = radarCenter;

        const zCamBiplaneGlide& cam = plane->flyingCam;
        // In these camera states the whole radar stays off: the other images were hidden at the
        // top of the loop and the continue skips showing them.
        if ((rdi.bphVisible != BPH_VISIBLE_TARGET && rdi.bphVisible != BPH_VISIBLE_RADARTARGET) || cam.rearView || cam.perfSpecialMove || cam.camFinishingSM) {
            HudRadarShow(rdi.target, false);
            HudRadarShow(rdi.redTarget, false);
            continue;
        }
        zUIImage* reticle = plane->targetIndex >= 0 ? rdi.redTarget : rdi.target;
        HudRadarShow(rdi.redTarget, reticle == rdi.redTarget);
        HudRadarShow(rdi.target, reticle == rdi.target);
        HudRadarPlace(reticle, center.x, center.y - 10.0f * scale);
        // Roll is a fraction of the maximum roll in degrees, turned into radians and negated. With
        // a maximum of 60, a roll of 0.5 would give -pi/6.
        if (reticle) reticle->SetRotation(-(cam.roll * zCamBiplaneGlide::GetMaxRoll() * static_cast<float>(M_PI) / 180.0f));

        const bool yellowPlayer = HudRadarPlaneIsYellow(*plane);
        if (rdi.bphVisible == BPH_VISIBLE_RADARTARGET && v < n) {
            BiplaneTargetTypePosition records[kHudRadarEnemyEntries] = {};
            const int m = plane->GetEnemyScreenPositions(records);
            for (int i = 0; i < rdi.arrowCount && i < m && i < kHudRadarEnemyEntries; ++i) {
                const BiplaneTargetTypePosition& e = records[i];
                // With two active viewports ring and icon 0 serve whichever plane is drawn;
                // otherwise they follow the record index. Arrows and flash timers use the record
                // index in both cases.
                const uint32_t r = nv == 2 ? 0u : static_cast<uint32_t>(i);
                const bool otherTeam = teamMatch && e.yellowTeam != yellowPlayer;
                if (HudRadarOnScreen(e.pos)) {
                    zUIImage* ring = nullptr;
                    if (story) {
                        ring = i == plane->targetIndex ? rdi.redTargetRings.At(r) : rdi.targetRings.At(r);
                    } else {
                        if (!e.joined || otherTeam) continue;
                        if (i == plane->targetIndex) ring = rdi.redPlayerRings.At(r);
                        else if (!teamMatch) ring = rdi.grayPlayerRings.At(r);
                        else ring = e.yellowTeam ? rdi.yellowPlayerRings.At(r) : rdi.bluePlayerRings.At(r);
                    }
                    RadarShowPlaneRing(ring, e, scale, nv > 2 ? 1.0f : scale, wide);
                    continue;
                }
                if (multiplayer && !e.joined) continue;
                if (otherTeam) continue;
                zUIImage* arrow = rdi.radarArrows.At(static_cast<uint32_t>(i));
                if (!arrow) continue;
                // Timers advance only while their arrow is drawn, so a flash started while the
                // plane has a ring waits until it leaves the screen.
                arrow->SetColor(RadarFlashStep(rdi.flashArrow[i], arrow->GetColor(), dt));
                HudRadarShow(arrow, true);
                CalcArrowScreenPos(arrow, &center, &e.pos);
                if (multiplayer) {
                    zUIImage* icon = rdi.radarIcons.At(r);
                    HudRadarShow(icon, true);
                    // The icon sits on the line from the centre to the arrow, at four fifths of
                    // the way: an arrow at x 200 puts it at 160. CalcArrowScreenPos must have
                    // placed the arrow first.
                    HudRadarPlace(icon, center.x + 0.8f * (arrow->GetX() - center.x), center.y + 0.8f * (arrow->GetY() - center.y));
                }
            }
        }

        // Outside multiplayer the gray objects are marked; in multiplayer it is the list of the
        // player's own colour, with matching rings. Ring i marks object i.
        xEnt** objects = grayObjects;
        int count = numGrayObjects;
        const RadarImages* rings = &rdi.targetRings;
        if (multiplayer) {
            objects = yellowPlayer ? yellowObjects : blueObjects;
            count = yellowPlayer ? numYellowObjects : numBlueObjects;
            rings = yellowPlayer ? &rdi.yellowObjectRings : &rdi.blueObjectRings;
        }
        BiplaneTargetTypePosition records[kRadarObjects] = {};
        if (count > kRadarObjects) count = kRadarObjects;
        plane->GetObjectScreenPositions(records, objects, static_cast<unsigned int>(count));
        for (int i = 0; i < count; ++i) {
            zUIImage* ring = rings->At(static_cast<uint32_t>(i));
            HudRadarShow(ring, false);
            if (!ring || !HudRadarOnScreen(records[i].pos)) continue;
            HudRadarSetAlpha(ring, records[i].visible ? 0xFF : 0x40);
            // Unlike plane rings, object rings have no near cut-off and stay shown at any positive
            // depth.
            HudRadarSize(ring, RadarObjectRingSize(records[i].pos.z) * scale);
            HudRadarPlace(ring, 2.0f * (wide ? 320.0f : 240.0f) * records[i].pos.x * (nv > 2 ? 1.0f : scale), 360.0f * records[i].pos.y);
            HudRadarShow(ring, true);
        }
    }
}
