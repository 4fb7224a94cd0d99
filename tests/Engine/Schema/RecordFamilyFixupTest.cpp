// The relocation of every record family from devices without a declared layout to scenes, levels
// and effects: one table of cases in the steps of the record case language, each building a record
// and the regions its pointers lead to.
#include "RecordCaseSupport.h"

#include <map>
#include <string>

namespace {

using namespace RecordCases;
using Zozu::WmlTypeID;

// Shared by every NPC record whose case passes &Npc, whatever its size: 384 bytes for most, 400
// for GenericSpawner, 416 for GenericSwarm and VYRNBiplane. The entity part at +16 and the links
// at +348 do not move when the record grows, so a change to either offset here changes the
// expectation for all of them at once.
void Npc(Builder& b) {
    b.Base();
    b.Entity(16, WmlTypeID("Platform"));
    b.Links(348);
}
// Shared by the four 32-byte NPC group records. Their own pointer sits at +20, directly before the
// links at +24, and is expected to be relocated whatever it holds.
void NpcGroup(Builder& b) {
    b.Base();
    b.Always(20);
    b.Links(24);
}
// For records that need only the base part and links at a varying offset. A case takes a function
// with the builder as its single parameter, so this one is called from a lambda that supplies the
// offset, while Npc, NpcGroup and Moving are passed by address.
void LinksAt(Builder& b, uint32_t at) {
    b.Base();
    b.Links(at);
}
void Moving(Builder& b) { // movement data at +0 with the custom move type
    // The 7 at +20 is what makes the word at +16 a pointer. The NPC_Action_MovementData cases
    // further down show the other side: with 3 or 8 at +20 the word at +16 must stay as stored.
    b.Set(20, 7);
    b.Always(16);
}

// An entry gives the type name, an optional note, the record size and the function that fills the
// record; a text after the two zeros makes it a refusal case and is the message expected. Repeated
// types cover different branches. In InflatablePlatform the word at +104 decides: with 1, +112 is
// a pointer, relocated even when 0, so 0xFFFF0000 there is refused; with 0 or 2 the same word is
// plain data, and 0xFFFF0000 passes unchanged.
const Case kCases[] = {
    // Devices without a declared layout.
    {"HitButton", "", 196, [](Builder& b) { b.Base(); b.Model(48); b.Model(112); b.Links(188); }},
    {"Trampoline", "", 264, [](Builder& b) { b.Entity(0, WmlTypeID("Trampoline")); b.Links(256); }},
    {"PuckReflector", "", 148, [](Builder& b) { b.Base(); b.Model(48); b.Links(140); }},
    {"Spinner", "", 152, [](Builder& b) { b.Base(); b.Model(48); b.Links(144); }},
    {"Hammer", "", 176, [](Builder& b) { b.Base(); b.Model(64); b.Links(168); }},
    {"RubberBand", "", 16, [](Builder& b) { b.Base(); }},
    {"Fountain", "", 160, [](Builder& b) { b.Base(); b.Model(48); }},
    {"Tiki", "", 328, [](Builder& b) { b.Entity(0, WmlTypeID("Tiki")); b.Links(320); }},
    {"BungeeBall", "", 200, [](Builder& b) { b.Base(); b.Model(16); b.Model(80); b.Always(188); b.Links(192); }},
    {"InflatablePlatform", "", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Always(112); b.Links(124); }},
    {"InflatablePlatform", "", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Always(112, 0); b.Links(124, 0); }},
    {"InflatablePlatform", "", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 2); b.Set(112, 40); b.Links(124); }},
    {"InflatablePlatform", "", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 0); b.Set(112, 0xFFFF0000); b.Links(124); }},
    {"InflatablePlatform", "", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Set(112, 0xFFFF0000); },
     0, 0, "InflatablePlatform: word112 (+112) holds offset 0xFFFF0000, past the blob's end"},
    {"CustomRobot", "", 48, [](Builder& b) { b.Base(); b.Links(40); }},

    // Hints, animation sequences, input mappings and navigation.
    {"HintSphere", "", 112,
     [](Builder& b) {
         b.Base();
         // Three nested arrays: levels of 32 bytes hold their speakers at +20, speakers of 24
         // bytes hold their sounds at +12, and sounds take 16 bytes each. Array writes the count
         // at the given offset with the data pointer in the next word, and returns where the
         // elements start, which is what the inner offsets build on.
         const uint32_t levels = b.Array(92, 2, 32);
         const uint32_t speakers = b.Array(levels + 20, 2, 24);
         const uint32_t sounds = b.Array(speakers + 12, 2, 16);
         b.Sound(sounds, true);
         b.Sound(sounds + 16, false);
         // The second speaker (+24) and, below, the second level (+32) get empty arrays, so the
         // walk has to cope with a count of 0 beside a filled sibling at both depths.
         b.Array(speakers + 24 + 12, 0, 16);
         b.Array(levels + 32 + 20, 0, 24);
         b.Links(100);
     }},
    {"HintSphere", "", 112,
     [](Builder& b) {
         b.Base();
         const uint32_t levels = b.Array(92, 1, 32);
         const uint32_t speakers = b.Array(levels + 20, 1, 24);
         // The count is chosen so that the byte size overflows: 0x10000000 elements of 16 bytes
         // are 2^32 bytes, which is 0 in 32 bits and would seem to fit. The +156 in the message
         // follows from the layout: the level lies at 112, right after the record, its speaker at
         // 112 + 32 = 144, and the sounds pair at 144 + 12.
         b.Set(speakers + 12, 0x10000000); b.Set(speakers + 16, 0);
     },
     0, 0, "HintSphere: sounds.data (+156) holds 268435456 elements of 16 bytes"},
    {"PlayerAnimSeq", "", 12,
     [](Builder& b) {
         // Each 48-byte entry has two pointers, at +32 and +36. The second entry leaves its +36 at
         // 0 through Set, so that null is expected to stay 0 while the pointer beside it is
         // relocated.
         const uint32_t entries = b.Array(4, 2, 48);
         b.Always(entries + 32); b.Always(entries + 36);
         b.Always(entries + 48 + 32); b.Set(entries + 48 + 36, 0);
     }},
    {"PlayerAnimSeq", "", 12, [](Builder& b) { b.Set(4, 2); b.Always(8, 12); },
     0, 0, "PlayerAnimSeq: Entries.data (+4) holds 2 elements of 48 bytes"},
    {"InputMapping", "", 8,
     [](Builder& b) {
         // Three actions of 12 bytes with one pointer at +8 in each, hence +8, +20 and +32.
         const uint32_t actions = b.Array(0, 3, 12);
         b.Always(actions + 8); b.Always(actions + 20); b.Always(actions + 32);
     }},
    {"NavMarker", "", 40, [](Builder& b) { b.Base(); }},
    {"NavLink", "", 48, [](Builder& b) { LinksAt(b, 36); }},
    {"WallNetGroup", "", 24, [](Builder& b) { b.Base(); b.Always(20); }},
    {"NPCGenericPool", "", 24, [](Builder& b) { b.Base(); b.Always(20); }},

    // Behaviour trees and their nodes, behaviour and action sets, player-AI commands.
    {"BehaviorTree", "", 72,
     [](Builder& b) {
         // The record is a row of count and pointer pairs from +8 to +64. Those at +16, +32, +40
         // and +48 get elements below; for the pairs at +8, +24, +56 and +64 only the pointer word
         // is marked, here +12 and later +28, +60 and +68.
         b.Always(12);
         // Selectors are 20 bytes with a one-byte kind at +16 and a pointer-sized word at +12. For
         // the three elements that gives kinds at +16, +36 and +56 and words at +12, +32 and +52.
         // Only kind 1 makes the word a pointer.
         const uint32_t selectors = b.Array(16, 3, 20);
         b.Set(selectors + 16, 0, 1); b.Set(selectors + 12, 8);       // Priority: left as stored
         b.Set(selectors + 36, 1, 1); b.Always(selectors + 32, 0);    // Probability: relocated even when 0
         b.Set(selectors + 56, 2, 1); b.Set(selectors + 52, 4);       // Random
         b.Always(28);
         // Decorators are 28 bytes with a one-byte kind at +24, so the three kinds lie at +24, +52
         // and +80. Kind 5 carries a type id at +8 and a data pointer at +12.
         const uint32_t decorators = b.Array(32, 3, 28);
         const uint32_t idle = b.Add(8);
         b.Set(decorators + 24, 5, 1); b.Typed(decorators + 8, WmlTypeID("Action_NPC_Dog_AttackIdle"), idle);
         // The record reached through the decorator has pointers of its own. Marking them here
         // checks that relocation goes on into the typed record and does not stop at the pointer
         // that leads to it.
         b.Always(idle); b.Always(idle + 4);
         // The words are the second decorator's +8 and +12 (28 + 8 and 28 + 12). They hold
         // plausible offsets, 16 and 24, so a relocation done by mistake would show as a change.
         b.Set(decorators + 52, 7, 1); b.Set(decorators + 36, 16); b.Set(decorators + 40, 24); // past the last variant
         b.Set(decorators + 80, 0, 1);
         // Both 16-byte actions have their typed data at +8, which is +24 for the second. One has
         // a type whose data is followed, the other an unknown type.
         const uint32_t actions = b.Array(40, 2, 16);
         b.TypedText(actions + 8);
         b.TypedUnknown(actions + 24);
         const uint32_t conditions = b.Array(48, 1, 24);
         const uint32_t movement = b.Add(36);
         b.Typed(conditions + 12, WmlTypeID("NPC_Action_MovementData"), movement);
         // The condition leads to movement data, where 7 at +20 turns +16 into a pointer. It is 0
         // here and still expected to be relocated.
         b.Set(movement + 20, 7); b.Always(movement + 16, 0);
         b.Always(60); b.Always(68);
     }},
    {"BehaviorTree", "", 72,
     [](Builder& b) {
         // All eight pairs, at +8 to +64, are empty arrays, so the tree has no nodes to visit in
         // any list.
         for (uint32_t at = 8; at < 72; at += 8) b.Array(at, 0, 8);
     }},
    {"SelectorNode", "", 20, [](Builder& b) { b.Set(16, 1, 1); b.Always(12); }},
    {"SelectorNode", "", 20, [](Builder& b) { b.Set(16, 0, 1); b.Set(12, 4); }},
    {"SelectorNode", "", 20, [](Builder& b) { b.Set(16, 1, 1); b.Set(12, 0x00100000); },
     0, 0, "SelectorNode: Probability.probabilities.data (+12) holds offset 0x100000"},
    {"DecoratorNode", "", 28, [](Builder& b) { b.Set(24, 5, 1); b.TypedText(8); }},
    {"DecoratorNode", "", 28, [](Builder& b) { b.Set(24, 6, 1); b.Set(8, WmlTypeID("Textbox On")); b.Set(12, 4); }},
    {"ActionNode", "", 16, [](Builder& b) { b.TypedText(8); }},
    {"ActionNode", "", 16, [](Builder& b) { b.TypedUnknown(8); }},
    {"ConditionNode", "", 24, [](Builder& b) { b.TypedText(12); }},
    {"Action_SendEvent", "", 24, [](Builder& b) { b.TypedText(12); }},
    // A common leaf's record must lie whole inside the blob.
    {"ActionNode", "", 16, [](Builder& b) { b.Typed(8, WmlTypeID("Action_WriteVariable"), b.Add(24)); }},
    {"ActionNode", "", 16, [](Builder& b) { b.Typed(8, WmlTypeID("Action_WriteVariable"), b.Add(20)); }, 0, 0, "holds a record of 24 bytes"},
    {"BehaviorSet", "", 32,
     [](Builder& b) {
         b.Always(4); b.Always(12);
         // Goals are 24 bytes with a pointer at +20, so the second goal's pointer is at +44. Each
         // leads to a block of its own, 16 and 8 bytes long.
         const uint32_t goals = b.Array(24, 2, 24);
         b.Always(goals + 20, b.Add(16)); // the tree ids of the list stay as stored
         b.Always(goals + 44, b.Add(8));
     }},
    {"ActionSet", "", 12,
     [](Builder& b) {
         const uint32_t actions = b.Array(4, 2, 8);
         b.TypedText(actions);
         b.TypedUnknown(actions + 8);
     }},
    {"PlayerAICommand", "", 40,
     [](Builder& b) {
         b.Base();
         // Sets are 20 bytes with conditions of 12 bytes at +4 and actions of 8 bytes at +12. The
         // first set has no conditions and one action; the second, at +20, has two conditions
         // (+24) and no actions (+32), so each list is seen both empty and filled.
         const uint32_t sets = b.Array(32, 2, 20);
         b.Array(sets + 4, 0, 12);
         b.TypedText(b.Array(sets + 12, 1, 8));
         const uint32_t conditions = b.Array(sets + 24, 2, 12);
         b.TypedText(conditions + 4);
         b.TypedUnknown(conditions + 16);
         b.Array(sets + 32, 0, 8);
     }},
    {"PlayerAICommandGroup", "", 32, [](Builder& b) { b.Base(); b.Array(24, 2, 8); }},

    // Subtitles, sound, music, fog, curve and quest cards.
    {"Subtitles", "", 24,
     [](Builder& b) {
         b.Base();
         const uint32_t lines = b.Array(16, 2, 12);
         b.Always(lines + 8); b.Always(lines + 20);
     }},
    {"SoundMask", "", 24,
     [](Builder& b) {
         b.Base();
         const uint32_t polygons = b.Array(16, 2, 16);
         b.Always(polygons + 4); b.Always(polygons + 20);
     }},
    {"Fog", "", 40, [](Builder& b) { LinksAt(b, 32); }},
    {"BiplaneCurve", "", 24, [](Builder& b) { b.Base(); b.Always(20); }},
    {"InteractiveMusic", "", 48, [](Builder& b) { b.Base(); b.Sound(16, false); b.Always(32); b.Links(36); }},
    {"ZoneMarker", "", 80, [](Builder& b) { b.Always(68); }},
    {"SoundWiimoteSpeaker", "", 24, [](Builder& b) { b.Base(); }},
    {"VyrnQuestCard", "", 32,
     [](Builder& b) {
         b.Base();
         // Cards are 32 bytes with three arrays, at +8, +16 and +24. The first card fills them
         // all, the second leaves them all empty. The level array holds pointers, so both the
         // array's own pointer and each of its three entries are relocated.
         const uint32_t cards = b.Array(16, 2, 32);
         const uint32_t levels = b.Array(cards + 8, 3, 4);
         for (uint32_t i = 0; i < 3; ++i) b.Always(levels + 4 * i, b.Add(4)); // the level ids stay as stored
         b.Array(cards + 16, 2, 8); b.Array(cards + 24, 1, 4); // bug conditions and collectibles, inside the blob
         b.Array(cards + 32 + 8, 0, 4);
         b.Array(cards + 32 + 16, 0, 8); b.Array(cards + 32 + 24, 0, 4);
         b.Links(24);
     }},

    // Widgets, camera parameters, text and references.
    {"Pointer", "", 32, [](Builder& b) { b.Links(24); }},
    {"Button_Masher_Widget", "", 56, [](Builder& b) { LinksAt(b, 48); }},
    {"camera_param_asset", "", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"Flythrough", "", 48, [](Builder& b) { b.Base(); b.Sound(24, false); b.Links(36); }},
    {"Camera_Tweak", "", 72, [](Builder& b) { LinksAt(b, 60); }},
    {"CamTweakCurve", "", 48, [](Builder& b) { b.Base(); b.Always(36); b.Links(40); }},
    {"text_box", "", 152, [](Builder& b) { b.Base(); b.Always(16, 0); b.Links(140); }},
    {"Player_Location_Ent_Connector", "", 48, [](Builder& b) { b.Base(); b.Array(16, 2, 8); b.Links(36); }},
    {"Player_Location_Ent_Connector", "", 48, [](Builder& b) { b.Base(); b.Set(16, 100000); b.Always(20, 40); b.Links(36); },
     0, 0, "Player_Location_Ent_Connector: Widgets.data (+16) holds 100000 elements of 8 bytes"},
    {"Reference", "", 32, [](Builder& b) { LinksAt(b, 24); }},
    {"StringReference", "", 32, [](Builder& b) { LinksAt(b, 20); }},
    {"Function_Generator", "", 64, [](Builder& b) { LinksAt(b, 52); }},

    // UI widgets.
    {"UI_Text", "", 224, [](Builder& b) { LinksAt(b, 216); }},
    {"UI_User_String", "", 240, [](Builder& b) { LinksAt(b, 220); }},
    {"UI_Image", "", 256, [](Builder& b) { b.Base(); b.Immediate(176, {3, 0}); b.Links(240); }},
    {"UI_Image", "", 256, [](Builder& b) { b.Base(); b.Immediate(176, {255}); b.Links(240, 0); }},
    {"UI_Model", "", 256, [](Builder& b) { b.Base(); b.Model(176); b.Links(248); }},
    {"UI_Box", "", 800,
     [](Builder& b) {
         b.Base();
         // The box has nine parts of 64 bytes, the first at 176 and the last at 688: (688 - 176) /
         // 64 + 1 = 9. The bound is inclusive, and with < the last part would be left out.
         for (uint32_t part = 176; part <= 688; part += 64) b.Immediate(part, {});
         b.Links(784);
     }},
    {"UI_Box", "", 800,
     [](Builder& b) {
         b.Base();
         // The first part gets a different list from the eight after it, so mixing up the parts
         // would not go unnoticed.
         for (uint32_t part = 176; part <= 688; part += 64) b.Immediate(part, {part == 176 ? 2u : 1u});
         b.Links(784, 1);
     }},
    {"UI_Box", "", 800,
     [](Builder& b) {
         b.Base();
         // Here the bound is exclusive on purpose: eight parts are well formed and the ninth, at
         // 688, is written by hand below. The refusal must therefore come from the last part,
         // after the others were accepted.
         for (uint32_t part = 176; part < 688; part += 64) b.Immediate(part, {});
         // The count is a two-byte value at 688 + 8 and the data pointer is at 688 + 12 = 700, the
         // offset in the message. 0x1000 is 4096 elements of 8 bytes, or 32768 bytes, counted from
         // offset 0.
         b.Set(688 + 8, 0x1000, 2); b.Set(688 + 12, 0);
     },
     0, 0, "UI_Box: rendSettings (+700) holds 4096 elements of 8 bytes at 0x0"},
    {"UI_Controller", "", 176, [](Builder& b) { LinksAt(b, 168); }},
    {"ScaleformPlayer", "", 240, [](Builder& b) { LinksAt(b, 220); }},
    {"UI_Motion", "", 56, [](Builder& b) { LinksAt(b, 16); b.Set(24, 0, 1); }},
    {"UI_Motion", "two commands", 56, [](Builder& b) { LinksAt(b, 16); b.Set(24, 2, 1); b.Add(88); }},
    {"UI_Motion", "commands past the blob", 56, [](Builder& b) { LinksAt(b, 16); b.Set(24, 255, 1); },
     0, 0, "UI_Motion: commands (+56) holds 255 elements of 44 bytes"},
    {"UI_Group", "", 56, [](Builder& b) { b.Base(); b.Always(20); b.Always(28); b.Always(36); b.Links(44); }},

    // HUD, loading screen, on-screen text, rumble, fade and light.
    {"HudVyrn", "", 496,
     [](Builder& b) {
         b.Base();
         // The count at +32 says how many image lists are in use. Lists start at +40 and are 112
         // bytes apart, each opening with ten arrays of 8-byte elements, so the last array of the
         // second list is at 40 + 112 + 72 = 224. The two unused lists are given no words to
         // relocate.
         b.Set(32, 2);
         for (uint32_t list = 0; list < 2; ++list) {
             for (uint32_t i = 0; i < 10; ++i) b.Array(40 + 112 * list + 8 * i, 1, 8);
         }
         b.Links(488);
     }},
    {"HudVyrn", "", 496,
     [](Builder& b) {
         b.Base();
         // Four is the largest count the record can hold: 40 + 4 * 112 = 488, exactly where the
         // links begin. A fifth list would start on top of them, which is why the next case
         // expects a count of 5 to be refused.
         b.Set(32, 4);
         for (uint32_t list = 0; list < 4; ++list) {
             for (uint32_t i = 0; i < 10; ++i) b.Array(40 + 112 * list + 8 * i, 1, 8);
         }
         b.Links(488, 0);
     }},
    {"HudVyrn", "", 496, [](Builder& b) { b.Base(); b.Set(32, 5); b.Links(488); }, 0, 0, "HudVyrn: imageList.count (+32) holds 5 image lists; the record holds 4"},
    {"HudVyrn", "image ids past the blob", 496, [](Builder& b) { b.Base(); b.Set(32, 1); b.Set(40, 0x1000); b.Set(44, 0); },
     0, 0, "HudVyrn: radarArrows.data (+40) holds 4096 elements of 8 bytes"},
    {"LoadingScreen", "", 80,
     [](Builder& b) {
         b.Base(); b.Always(20); b.Always(24);
         // The hints are an array of pointers, so there are two steps of relocation: the array's
         // pointer at +32, then each 4-byte entry, which leads to its own block.
         const uint32_t hints = b.Array(28, 2, 4);
         b.Always(hints, b.Add(4)); b.Always(hints + 4, b.Add(4));
         const uint32_t elements = b.Array(36, 2, 32);
         b.Immediate(elements, {2}); // the element's movie id at +16 stays as stored
         b.Immediate(elements + 32, {});
         b.Links(72);
     }},
    {"LoadingScreen", "", 80, [](Builder& b) { b.Base(); b.Always(20); b.Always(24); b.Array(28, 0, 4); b.Array(36, 0, 32); b.Links(72, 0); }},
    {"LoadingScreenElement", "", 32, [](Builder& b) { b.Immediate(0, {1}); }},
    {"UI_Flash_On_Screen_Text", "", 48, [](Builder& b) { b.Base(); b.Always(32); b.Links(36); }},
    {"UI_Hint_Box", "", 32, [](Builder& b) { b.Base(); b.Always(16); b.Links(20); }},
    {"Rumble", "", 64, [](Builder& b) { LinksAt(b, 56); }},
    {"Rumble_Box_Emitter", "", 64, [](Builder& b) { LinksAt(b, 52); }},
    {"Rumble_Spherical_Emitter", "", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"ScreenFade", "", 40, [](Builder& b) { LinksAt(b, 32); }},
    {"light", "", 192, [](Builder& b) { b.Base(); b.Model(48); b.Links(176); }},
    {"Light_Effect_Flicker", "", 56, [](Builder& b) { LinksAt(b, 48); }},
    {"Light_Effect_Strobe", "", 64, [](Builder& b) { LinksAt(b, 56); }},

    // NPC records and NPC actions.
    {"NPC_Perception", "", 8,
     [](Builder& b) {
         // Types are 16 bytes with their node array at +8, so the second type's array is at +24.
         // The counts differ, 1 and 2, so that reading the first type's count for both would not
         // match.
         const uint32_t types = b.Array(0, 2, 16);
         b.Array(types + 8, 1, 32); b.Array(types + 24, 2, 32);
     }},
    {"NPC_Perception", "", 8,
     [](Builder& b) {
         const uint32_t types = b.Array(0, 1, 16);
         // The pointer itself is good, but 1000 nodes of 32 bytes need 32000 bytes, far more than
         // was added. The refusal must come from the size of the array and not from its offset.
         b.Set(types + 8, 1000); b.Always(types + 12);
     },
     0, 0, "NPC_Perception: PerceptionNodes.data"},
    {"NPCGroupCircle", "", 32, &NpcGroup},
    {"NPCGroupSpaceInvaders", "", 32, &NpcGroup},
    {"UnnamedNPCGroup212", "", 32, &NpcGroup},
    {"NPCGroupAsset", "", 32, &NpcGroup},
    {"NPCCounterPattern", "", 12, [](Builder& b) { b.Always(8); }},
    {"NPCTemplate", "", 280, [](Builder& b) { b.Array(252, 2, 16); }},
    {"NPCGeneric", "", 384, &Npc},
    {"VYRNGeneric", "", 384, &Npc},
    {"AnimViewer", "", 384, &Npc},
    {"GenericSpawner", "", 400, &Npc},
    {"GenericSwarm", "", 416, &Npc},
    {"VYRNBiplane", "", 416, &Npc},
    {"Ilva", "", 384, &Npc},
    {"CorvelHuman", "", 384, &Npc},
    {"Trundler", "", 384, &Npc},
    {"TKGeneric", "", 384, &Npc},
    {"KVJet", "", 384, &Npc},
    {"UnnamedNPC228", "", 384, &Npc},
    {"UnnamedNPC229", "", 384, &Npc},
    {"NPCAsset", "", 384, &Npc},
    {"NPCGeneric", "", 384, [](Builder& b) { b.Base(); b.Entity(16, 0x7E5A0002); b.Links(348); }}, // an unregistered entity type gives 0
    {"NPC_Action_MovementData", "", 36, [](Builder& b) { b.Set(20, 7); b.Always(16, 0); }},
    {"NPC_Action_MovementData", "", 36, [](Builder& b) { b.Set(20, 3); b.Set(16, 0); }},
    {"NPC_Action_MovementData", "", 36, [](Builder& b) { b.Set(20, 8); b.Set(16, 4); }},
    {"NPC_Action_MovementData", "", 36, [](Builder& b) { b.Set(20, 7); b.Set(32, 0x41414141); b.Set(16, 32); },
     0, 0, "NPC_Action_MovementData: Custom.AnimationName (+16) names a string that runs past the blob's end"},
    {"Action_NPC_PathFollowMP", "", 44, [](Builder& b) { b.Set(28, 7); b.Always(24); }},
    {"Action_NPC_PathFollowMP", "", 44, [](Builder& b) { b.Set(20, 7); b.Set(28, 3); b.Set(24, 4); }},
    {"Action_NPC_FollowPerceptionTarget", "", 40, [](Builder& b) { b.Set(24, 7); b.Always(20); }},
    {"Action_NPC_Dog_AttackIdle", "", 8, [](Builder& b) { b.Always(0, 4); b.Optional(4); }},
    {"Action_NPC_Dog_AttackIdle", "", 8, [](Builder& b) { b.OptionalZero(0); b.Optional(4); }},
    {"Action_NPC_Dog_FloatOffScreen", "", 76, [](Builder& b) { b.Always(24); b.Always(28); }},
    {"Action_NPC_PlayEELFX", "", 24, [](Builder& b) { b.Array(8, 2, 4); b.Array(16, 3, 4); }},
    {"Action_NPC_Flee", "", 44, &Moving},
    {"Action_NPC_Wasp_FollowPlayer", "", 49, &Moving},
    {"", "", 44, &Moving, 0, 0, nullptr, 0xCCEA304B},

    // Scenes, levels and effects.
    {"Scene", "", 208, [](Builder& b) { b.Always(4); b.Set(8, 4); b.Always(16); b.Set(20, 8); b.Links(200); }},
    {"transition_time", "", 80, [](Builder& b) { LinksAt(b, 16); }},
    {"binary_poi", "", 96, [](Builder& b) { LinksAt(b, 84); }},
    {"Checkpoint", "", 104, [](Builder& b) { b.Base(); b.Array(48, 2, 8); b.Links(92); }},
    {"Springboard", "", 80, [](Builder& b) { LinksAt(b, 68); }},
    {"FMVReference", "", 32, [](Builder& b) { LinksAt(b, 20); }},
    {"ExplosiveProperties", "", 64, [](Builder& b) { b.Links(56); }},
    {"Catapult", "", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"ShrapnelAssetDef", "", 32,
     [](Builder& b) {
         b.Base();
         const uint32_t fragments = b.Array(20, 2, 296);
         // Two fragments of 296 bytes make the 592 in the bound. Each has sounds at +44, +56, +68
         // and +280.
         for (uint32_t f = fragments; f < fragments + 592; f += 296) {
             b.Sound(f + 44, true); b.Sound(f + 56, false); b.Sound(f + 68, true);
             // The flag is false for the first fragment and true for the second, so the sound at
             // +280 is covered in both forms.
             b.Sound(f + 280, f != fragments);
         }
     }},
    {"Ribbon", "", 88, [](Builder& b) { b.Base(); b.Always(84); }},
    {"FXParticleSystem", "", 496,
     [](Builder& b) {
         // The 3 at +132 makes +140 a pointer. The next case stores 2 there and expects the 8 at
         // +140 to stay.
         b.Base(); b.Set(132, 3); b.Always(140);
         // Seven motion lists, one pair every 8 bytes from +200 to +248. Their counts are 0, yet
         // the pointers are still relocated, so an empty list must not be skipped.
         for (uint32_t at = 200; at <= 248; at += 8) { b.Set(at, 0); b.Always(at + 4); }
         // The 4 at +384 is what brings the model at +416 into use. With 1, as in the next case,
         // the words at +440 and +444 inside that area stay as stored.
         b.Set(384, 4); b.Model(416);
     }},
    {"FXParticleSystem", "", 496,
     [](Builder& b) {
         b.Base(); b.Set(132, 2); b.Set(140, 8);
         for (uint32_t at = 200; at <= 248; at += 8) { b.Set(at, 0); b.Always(at + 4); }
         b.Set(384, 1); b.Set(440, 8); b.Set(444, 12);
     }},
    {"FXParticleSystem", "one record in each motion list", 496,
     [](Builder& b) {
         b.Base(); b.Set(132, 0);
         // Record sizes of the seven motion lists in the order of their pairs: entry 5, for
         // example, is the list at 200 + 40 = 240 with records of 80 bytes. The order must follow
         // the record's layout.
         const uint32_t motionBytes[] = {20, 16, 16, 16, 32, 80, 40};
         for (uint32_t i = 0; i < 7; ++i) b.Array(200 + 8 * i, 1, motionBytes[i]);
         b.Set(384, 0);
     }},
    {"FXObjectSystem", "", 560, [](Builder& b) { b.Base(); b.Model(48); b.Set(448, 4); b.Model(480); }},
    {"FXObjectSystem", "", 560, [](Builder& b) { b.Base(); b.Model(48); b.Set(448, 1); b.Set(504, 8); b.Set(508, 12); }},
    {"FXSpawn", "", 96,
     [](Builder& b) {
         b.Base();
         // Widgets are 72 bytes with a sound at +56, once with the flag set and once without.
         const uint32_t widgets = b.Array(88, 2, 72);
         b.Sound(widgets + 56, true); b.Sound(widgets + 72 + 56, false);
     }},
    {"Cloud", "", 96, [](Builder& b) { b.Base(); b.Always(88); b.Always(92); }},
    {"RainControl", "", 88, [](Builder& b) { b.Base(); }},
    {"RaftingBeads", "", 44, [](Builder& b) { b.Set(40, 0); b.Always(12); b.Set(20, 4); b.Set(28, 8); b.Set(36, 12); }},
    {"RaftingBeads", "", 44, [](Builder& b) { b.Set(40, 1); b.Set(12, 4); b.Always(20); b.Set(28, 8); b.Set(36, 12); }},
    {"RaftingBeads", "", 44, [](Builder& b) { b.Set(40, 2); b.Set(12, 4); b.Set(20, 8); b.Always(28); b.Set(36, 12); }},
    {"RaftingBeads", "", 44, [](Builder& b) { b.Set(40, 3); b.Set(12, 4); b.Set(20, 8); b.Set(28, 12); b.Always(36); }},
    {"RaftingBeads", "", 44, [](Builder& b) { b.Set(40, 5); b.Set(12, 4); b.Set(20, 8); b.Set(28, 12); b.Set(36, 16); }},
    {"Scene Package", "", 32,
     [](Builder& b) {
         b.Base();
         // An array of three pointers, each to a separate 8-byte block; both the array pointer and
         // the entries are relocated.
         const uint32_t entries = b.Array(16, 3, 4);
         for (uint32_t i = 0; i < 3; ++i) b.Always(entries + 4 * i, b.Add(8));
         b.Links(24);
     }},
};

using RecordFamilyFixupTest = RecordCaseTest;

TEST_F(RecordFamilyFixupTest, EveryRecordChangesExactlyTheWordsOfItsTable) {
    // Checked before any case runs, and with ASSERT so that the test ends here: if this type were
    // dispatched, expectations that rest on it being unknown would no longer hold.
    ASSERT_FALSE(Zozu::WmlTypeIsDispatched(static_cast<int>(kUnknownType)));
    for (const Case& c : kCases) {
        // A case with a refusal text builds a record that is broken on purpose, so it has no
        // relocated result to compare and goes only through the refusal check below, which runs
        // for every case.
        if (!c.refusal) ExpectExactlyItsWordsChange(c);
        ExpectRefusedWhenItDoesNotFit(c);
    }
}

// The table reaches the fix callback of each of the 96 registry types of these families.
TEST_F(RecordFamilyFixupTest, TheTableCoversEveryRegisteredTypeOfTheseFamilies) {
    // Keyed by name, so a type with several cases, such as InflatablePlatform with five, counts
    // once.
    std::map<std::string, bool> types;
    for (const Case& c : kCases) {
        // A name without a registry type adds no entry and does not count. A registered type with
        // a null fixCB is still stored, as false, so it is reported by name in the loop below and
        // does not merely lower the count.
        if (const Util::RTTID_Data* type = RegistryType(c.type)) types[c.type] = type->fixCB != nullptr;
    }
    // Exact in both directions: dropping the last case of a registered type or adding a case for a
    // new one changes the size, and the number has to be changed along with the table.
    EXPECT_EQ(types.size(), 96u);
    for (const auto& [name, fixed] : types) EXPECT_TRUE(fixed) << name;
}

} // namespace
