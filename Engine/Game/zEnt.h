#pragma once
// The animated game entity: an xEnt whose model plays the states of an animation list ("stopNN" and
// "loopNN", NN from 00 to 39) and answers the animation events of the level's links; and the named
// parameters stored with a model.

#include "Engine/Core/x/xAnimPlay.h"
#include "Engine/Core/x/xEnt.h"
#include "Engine/Schema/EventAny.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Source/Shared/ByteOrder.h"

#include <cstdint>

class zEnt : public xEnt {
public:
    xAnimTable* atbl = nullptr; ///< the animation table of the entity's list, or null
};

/// Animation events.
constexpr unsigned int kEventAnimPlay = 0x6A66E1C9;
constexpr unsigned int kEventAnimPlayLoop = 0x8E0B3921;
constexpr unsigned int kEventAnimPlayRandom = 0xDD8D2820;
constexpr unsigned int kEventAnimPlayMaybe = 0xBF6E4B2F;
constexpr unsigned int kEventAnimStop = 0x6ACFEA03;
constexpr unsigned int kEventAnimPause = 0x71316E19;
constexpr unsigned int kEventAnimResume = 0x2946B62E;
constexpr unsigned int kEventAnimTogglePause = 0x7BE98441;
constexpr unsigned int kEventRefModelPlay = 0x8C698AEF;
constexpr unsigned int kEventRefModelStop = 0x8CD29329;
/// Model events that players and simple objects take.
constexpr unsigned int kEventSetLightKit = Zozu::WmlTypeID("Set Lightkit");
constexpr unsigned int kEventSetTextureBlend = Zozu::WmlTypeID("Set Texture Blend");

/// Animation numbers the state names can hold (stop00 to stop39).
constexpr int kAnimNumbers = 40;
/// `miscflags` bit: the model plays the built-in table, and animation events go to its handler.
constexpr uint8_t kEntMiscAutoAnim = 0x1;
/// `miscflags` bit of the checkpoint collision rule.
constexpr uint8_t kEntMiscCheckpointCollision = 0x8;

/// The state ids of the built-in "xEntAutoEventSimple" table, animation 0 (the rest state) to 4.
extern uint32_t g_hash_xentanim[5];

/// xEntInit, the collision type of the entity's type index, the animation table, type init.
void zEntInit(zEnt* ent, Zozu::xEntAsset* asset, uint32_t type);
/// xEntSetup and the checkpoint collision rule.
void zEntSetup(zEnt* ent);
/// xEntReset, the first layer back to "stop00", the built-in table's rest state, the checkpoint rule.
void zEntReset(zEnt* ent);
void zEntDebugReset(zEnt* ent);
/// A model that plays the built-in "xEntAutoEventSimple" table starts in its first state, and the
/// entity's animation events take that table's handler from then on.
void zEntAutoAnimStart(zEnt* ent);
inline void zEntSave(zEnt* ent, xSerial* s) { xEntSave(ent, s); }
inline void zEntLoad(zEnt* ent, xSerial* s) { xEntLoad(ent, s); }

/// The animation event handler that object event callbacks call.
void zEntAnimEvent(zEnt* ent, unsigned int event, Zozu::EventAny* params);
/// The same on any model and table.
void zEntAnimEventCore(World::xOGModel* model, xAnimTable* atbl, unsigned int event, Zozu::EventAny* params, xEnt* ent);
/// The variant for models that play the built-in "xEntAutoEventSimple" table.
void zEntAnimEvent_AutoAnim(zEnt* ent, unsigned int event, Zozu::EventAny* params);
/// The two reference-model events: play an animation on a range of the model's reference instances,
/// or stop it; other events, and a model or record that is missing, change nothing.
void zEntAnimEventRefModel(World::xOGModel* model, unsigned int event, Zozu::EventAny* params);

/// One named model parameter: the name's hash, the value's length in words, the value string.
struct xModelAssetParam {
    BE<uint32_t> HashID;
    uint8_t WordLength;
    char String[3]; ///< runs on for the value's words
};

/// The first parameter record of the model blob of `modelId`, and in *size the bytes of records.
/// Null (size 0) without a parameter block; a block that runs past its blob is refused, and an entry
/// whose length or text runs past the block ends it there, with a message naming the model.
xModelAssetParam* zEntGetModelParams(uint64_t modelId, uint16_t* size);
/// The record after `p`; null at the end, or when `p`'s length runs past the bytes left.
xModelAssetParam* zParamGetNext(xModelAssetParam* p, uint16_t* size);
const char* zParamGetString(xModelAssetParam* p, uint32_t size, const char* name, const char* def);
/// 1 for "TRUE" in any case, else the value read as a whole number, held within an int.
int zParamGetInt(xModelAssetParam* p, uint32_t size, const char* name, int def);
float zParamGetFloat(xModelAssetParam* p, uint32_t size, const char* name, float def);
