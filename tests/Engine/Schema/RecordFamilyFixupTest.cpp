// The relocation of every record family from devices without a declared layout to scenes, levels
// and effects: one table of records, each built with distinct stored words, fixed at a known engine
// address, and compared byte for byte with what its relocation table says.
#include "Engine/Schema/FixWmlType.h"
#include "Engine/Schema/Fixup.h"
#include "Engine/Schema/WmlTypeID.h"
#include "Platform/Console/Memory/EngineAddress.h"
#include "Source/Engine/Util/RTTID.h"
#include "Source/Shared/ByteOrder.h"
#include "FixupTestSupport.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using Zozu::Fixup;
using Zozu::WmlTypeID;

// A type id that the dispatch does not know: the record behind it is left as stored.
constexpr uint32_t kUnknownType = 0x7E5A0001;

// Builds a blob from its top-level record and writes down, word by word, what the fixup must make
// of it. Bytes nobody sets hold distinct filler words that are no valid offset, so a word relocated
// by mistake refuses the record and a word changed by mistake shows in the comparison.
class Builder {
public:
    Builder(uint32_t recordSize, uint32_t typeHash) : typeHash_(typeHash) { Add(recordSize); }

    /// Appends a region of filler; returns its offset.
    uint32_t Add(uint32_t size) {
        const auto at = static_cast<uint32_t>(bytes_.size());
        bytes_.resize(at + ((size + 3) & ~3u));
        for (uint32_t o = at; o < bytes_.size(); o += 4) Shared::StoreBE<uint32_t>(&bytes_[o], 0xF0000000u | o);
        return at;
    }
    /// Stores a value that the fixup must leave as it is.
    void Set(uint32_t at, uint32_t value, uint32_t width = 4) {
        if (width == 1) bytes_.at(at) = static_cast<unsigned char>(value);
        else if (width == 2) Shared::StoreBE<uint16_t>(&bytes_.at(at + 1) - 1, static_cast<uint16_t>(value));
        else Shared::StoreBE<uint32_t>(&bytes_.at(at + 3) - 3, value);
        expect_.erase(at & ~3u);
    }
    /// A word that must become the record's address plus its stored value (its own offset unless given).
    void Always(uint32_t at) { Always(at, at); }
    void Always(uint32_t at, uint32_t stored) {
        Set(at, stored);
        expect_[at] = {stored, true};
    }
    /// The type hash at `at` must become the index of its type (0 when no type has it).
    void BaseType(uint32_t at, uint32_t hash) {
        Set(at, hash);
        expect_[at] = {Util::RTTID_TypeIndex(hash), false};
    }
    /// The record's own type hash at +8.
    void Base() { BaseType(8, typeHash_); }
    /// An array member at `at` with `count` elements in a new region; returns the region.
    uint32_t Array(uint32_t at, uint32_t count, uint32_t elementSize) {
        const uint32_t data = Add(count * elementSize);
        Set(at, count);
        Always(at + 4, data);
        return data;
    }
    /// A typed pointer to `target`.
    void Typed(uint32_t at, uint32_t type, uint32_t target) {
        Set(at, type);
        Always(at + 4, target);
    }
    /// A typed pointer to a new "Textbox On" parameter record, whose text pointer is fixed by its type.
    void TypedText(uint32_t at) {
        const uint32_t param = Add(4);
        Typed(at, WmlTypeID("Textbox On"), param);
        Always(param);
    }
    /// A typed pointer to a new record of a type that the dispatch does not know.
    void TypedUnknown(uint32_t at) { Typed(at, kUnknownType, Add(8)); }
    /// A link list of `count` links: an unknown source event, and a text event fixed by its type.
    void Links(uint32_t at, uint32_t count = 2) {
        const uint32_t links = Array(at, count, 40);
        for (uint32_t i = 0; i < count; ++i) {
            TypedUnknown(links + 40 * i);
            TypedText(links + 40 * i + 8);
        }
    }
    /// The two array words of a model instance at `at`.
    void Model(uint32_t at) {
        Always(at + 24);
        Always(at + 28);
    }
    /// A sound source at `at`, with or without an index list.
    void Sound(uint32_t at, bool indices) {
        Always(at + 4);
        if (indices) Always(at + 8);
        else Set(at + 8, 0);
    }
    /// An entity record at `at` with the given type hash; its three sounds have, lack, have indices.
    void Entity(uint32_t at, uint32_t hash) {
        BaseType(at + 8, hash);
        Model(at + 80);
        Sound(at + 180, true);
        Sound(at + 192, false);
        Sound(at + 204, true);
    }
    /// An immediate-geometry instance at `at` with one renderable settings record per entry of
    /// `params`, each with that many material parameters of every type.
    void Immediate(uint32_t at, std::vector<uint32_t> params) {
        Set(at + 8, static_cast<uint32_t>(params.size()), 2);
        const uint32_t settings = Add(8 * static_cast<uint32_t>(params.size()));
        Always(at + 12, settings);
        for (size_t i = 0; i < params.size(); ++i) {
            const uint32_t s = settings + 8 * static_cast<uint32_t>(i);
            Set(s, params[i], 1);
            const uint32_t list = Add(8 * params[i]);
            Always(s + 4, list);
            for (uint32_t j = 0; j < params[i]; ++j) {
                Set(list + 8 * j, j % 5, 1); // types 0 to 3 and one that no type names
                Always(list + 8 * j + 4);
            }
        }
    }

    const std::vector<unsigned char>& Bytes() const { return bytes_; }
    /// The blob as the fixup must leave it at engine address `base`.
    std::vector<unsigned char> Expected(uint32_t base) const {
        std::vector<unsigned char> out = bytes_;
        for (const auto& [at, word] : expect_) Shared::StoreBE<uint32_t>(&out[at], word.second ? word.first + base : word.first);
        return out;
    }
    /// The last byte that the fixup changes.
    uint32_t LastChanged() const { return expect_.empty() ? 0 : expect_.rbegin()->first + 3; }

private:
    uint32_t typeHash_;
    std::vector<unsigned char> bytes_;
    std::map<uint32_t, std::pair<uint32_t, bool>> expect_; // word offset: value, relative to the base
};

struct Case {
    const char* type;  ///< registry type name, or the name of a dispatch key
    uint32_t size;     ///< of the top-level record
    void (*build)(Builder&);
    const char* refused = nullptr; ///< the refusal that the record must meet, if any
    uint32_t id = 0;               ///< a dispatch key known only by its id
};

void Npc(Builder& b) {
    b.Base();
    b.Entity(16, WmlTypeID("Platform"));
    b.Links(348);
}
void NpcGroup(Builder& b) {
    b.Base();
    b.Always(20);
    b.Links(24);
}
void LinksAt(Builder& b, uint32_t at) {
    b.Base();
    b.Links(at);
}
void Moving(Builder& b) { // movement data at +0 with the custom move type
    b.Set(20, 7);
    b.Always(16);
}

const Case kCases[] = {
    // Devices without a declared layout.
    {"HitButton", 196, [](Builder& b) { b.Base(); b.Model(48); b.Model(112); b.Links(188); }},
    {"Trampoline", 264, [](Builder& b) { b.Entity(0, WmlTypeID("Trampoline")); b.Links(256); }},
    {"PuckReflector", 148, [](Builder& b) { b.Base(); b.Model(48); b.Links(140); }},
    {"Spinner", 152, [](Builder& b) { b.Base(); b.Model(48); b.Links(144); }},
    {"Hammer", 176, [](Builder& b) { b.Base(); b.Model(64); b.Links(168); }},
    {"RubberBand", 16, [](Builder& b) { b.Base(); }},
    {"Fountain", 160, [](Builder& b) { b.Base(); b.Model(48); }},
    {"Tiki", 328, [](Builder& b) { b.Entity(0, WmlTypeID("Tiki")); b.Links(320); }},
    {"BungeeBall", 200, [](Builder& b) { b.Base(); b.Model(16); b.Model(80); b.Always(188); b.Links(192); }},
    {"InflatablePlatform", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Always(112); b.Links(124); }},
    {"InflatablePlatform", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Always(112, 0); b.Links(124, 0); }},
    {"InflatablePlatform", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 2); b.Set(112, 40); b.Links(124); }},
    {"InflatablePlatform", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 0); b.Set(112, 0xFFFF0000); b.Links(124); }},
    {"InflatablePlatform", 132, [](Builder& b) { b.Base(); b.Model(16); b.Set(104, 1); b.Set(112, 0xFFFF0000); },
     "InflatablePlatform: word112 (+112) holds offset 0xFFFF0000, past the blob's end"},
    {"CustomRobot", 48, [](Builder& b) { b.Base(); b.Links(40); }},

    // Hints, animation sequences, input mappings and navigation.
    {"HintSphere", 112,
     [](Builder& b) {
         b.Base();
         const uint32_t levels = b.Array(92, 2, 32);
         const uint32_t speakers = b.Array(levels + 20, 2, 24);
         const uint32_t sounds = b.Array(speakers + 12, 2, 16);
         b.Sound(sounds, true);
         b.Sound(sounds + 16, false);
         b.Array(speakers + 24 + 12, 0, 16);
         b.Array(levels + 32 + 20, 0, 24);
         b.Links(100);
     }},
    {"HintSphere", 112,
     [](Builder& b) {
         b.Base();
         const uint32_t levels = b.Array(92, 1, 32);
         const uint32_t speakers = b.Array(levels + 20, 1, 24);
         b.Set(speakers + 12, 0x10000000); b.Set(speakers + 16, 0);
     },
     "HintSphere: sounds.data (+156) holds 268435456 elements of 16 bytes"},
    {"PlayerAnimSeq", 12,
     [](Builder& b) {
         const uint32_t entries = b.Array(4, 2, 48);
         b.Always(entries + 32); b.Always(entries + 36);
         b.Always(entries + 48 + 32); b.Set(entries + 48 + 36, 0);
     }},
    {"InputMapping", 8,
     [](Builder& b) {
         const uint32_t actions = b.Array(0, 3, 12);
         b.Always(actions + 8); b.Always(actions + 20); b.Always(actions + 32);
     }},
    {"NavMarker", 40, [](Builder& b) { b.Base(); }},
    {"NavLink", 48, [](Builder& b) { LinksAt(b, 36); }},
    {"WallNetGroup", 24, [](Builder& b) { b.Base(); b.Always(20); }},
    {"NPCGenericPool", 24, [](Builder& b) { b.Base(); b.Always(20); }},

    // Behaviour trees and their nodes, behaviour and action sets, player-AI commands.
    {"BehaviorTree", 72,
     [](Builder& b) {
         b.Always(12);
         const uint32_t selectors = b.Array(16, 3, 20);
         b.Set(selectors + 16, 0, 1); b.Set(selectors + 12, 8);       // Priority: left as stored
         b.Set(selectors + 36, 1, 1); b.Always(selectors + 32, 0);    // Probability: relocated even when 0
         b.Set(selectors + 56, 2, 1); b.Set(selectors + 52, 4);       // Random
         b.Always(28);
         const uint32_t decorators = b.Array(32, 3, 28);
         const uint32_t idle = b.Add(8);
         b.Set(decorators + 24, 5, 1); b.Typed(decorators + 8, WmlTypeID("Action_NPC_Dog_AttackIdle"), idle);
         b.Always(idle); b.Always(idle + 4);
         b.Set(decorators + 52, 7, 1); b.Set(decorators + 36, 16); b.Set(decorators + 40, 24); // past the last variant
         b.Set(decorators + 80, 0, 1);
         const uint32_t actions = b.Array(40, 2, 16);
         b.TypedText(actions + 8);
         b.TypedUnknown(actions + 24);
         const uint32_t conditions = b.Array(48, 1, 24);
         const uint32_t movement = b.Add(36);
         b.Typed(conditions + 12, WmlTypeID("NPC_Action_MovementData"), movement);
         b.Set(movement + 20, 7); b.Always(movement + 16, 0);
         b.Always(60); b.Always(68);
     }},
    {"BehaviorTree", 72,
     [](Builder& b) {
         for (uint32_t at = 8; at < 72; at += 8) b.Array(at, 0, 8);
     }},
    {"SelectorNode", 20, [](Builder& b) { b.Set(16, 1, 1); b.Always(12); }},
    {"SelectorNode", 20, [](Builder& b) { b.Set(16, 0, 1); b.Set(12, 4); }},
    {"SelectorNode", 20, [](Builder& b) { b.Set(16, 1, 1); b.Set(12, 0x00100000); },
     "SelectorNode: Probability.probabilities.data (+12) holds offset 0x100000"},
    {"DecoratorNode", 28, [](Builder& b) { b.Set(24, 5, 1); b.TypedText(8); }},
    {"DecoratorNode", 28, [](Builder& b) { b.Set(24, 6, 1); b.Set(8, WmlTypeID("Textbox On")); b.Set(12, 4); }},
    {"ActionNode", 16, [](Builder& b) { b.TypedText(8); }},
    {"ActionNode", 16, [](Builder& b) { b.TypedUnknown(8); }},
    {"ConditionNode", 24, [](Builder& b) { b.TypedText(12); }},
    {"Action_SendEvent", 24, [](Builder& b) { b.TypedText(12); }},
    {"BehaviorSet", 32,
     [](Builder& b) {
         b.Always(4); b.Always(12);
         const uint32_t goals = b.Array(24, 2, 24);
         b.Always(goals + 20, b.Add(16)); // the tree ids of the list stay as stored
         b.Always(goals + 44, b.Add(8));
     }},
    {"ActionSet", 12,
     [](Builder& b) {
         const uint32_t actions = b.Array(4, 2, 8);
         b.TypedText(actions);
         b.TypedUnknown(actions + 8);
     }},
    {"PlayerAICommand", 40,
     [](Builder& b) {
         b.Base();
         const uint32_t sets = b.Array(32, 2, 20);
         b.Array(sets + 4, 0, 12);
         b.TypedText(b.Array(sets + 12, 1, 8));
         const uint32_t conditions = b.Array(sets + 24, 2, 12);
         b.TypedText(conditions + 4);
         b.TypedUnknown(conditions + 16);
         b.Array(sets + 32, 0, 8);
     }},
    {"PlayerAICommandGroup", 32, [](Builder& b) { b.Base(); b.Always(28); }},

    // Subtitles, sound, music, fog, curve and quest cards.
    {"Subtitles", 24,
     [](Builder& b) {
         b.Base();
         const uint32_t lines = b.Array(16, 2, 12);
         b.Always(lines + 8); b.Always(lines + 20);
     }},
    {"SoundMask", 24,
     [](Builder& b) {
         b.Base();
         const uint32_t polygons = b.Array(16, 2, 16);
         b.Always(polygons + 4); b.Always(polygons + 20);
     }},
    {"Fog", 40, [](Builder& b) { LinksAt(b, 32); }},
    {"BiplaneCurve", 24, [](Builder& b) { b.Base(); b.Always(20); }},
    {"InteractiveMusic", 48, [](Builder& b) { b.Base(); b.Sound(16, false); b.Always(32); b.Links(36); }},
    {"ZoneMarker", 80, [](Builder& b) { b.Always(68); }},
    {"SoundWiimoteSpeaker", 24, [](Builder& b) { b.Base(); }},
    {"VyrnQuestCard", 32,
     [](Builder& b) {
         b.Base();
         const uint32_t cards = b.Array(16, 2, 32);
         const uint32_t levels = b.Array(cards + 8, 3, 4);
         for (uint32_t i = 0; i < 3; ++i) b.Always(levels + 4 * i, b.Add(4)); // the level ids stay as stored
         b.Always(cards + 20); b.Always(cards + 28);
         b.Array(cards + 32 + 8, 0, 4);
         b.Always(cards + 32 + 20); b.Always(cards + 32 + 28);
         b.Links(24);
     }},

    // Widgets, camera parameters, text and references.
    {"Pointer", 32, [](Builder& b) { b.Links(24); }},
    {"Button_Masher_Widget", 56, [](Builder& b) { LinksAt(b, 48); }},
    {"camera_param_asset", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"Flythrough", 48, [](Builder& b) { b.Base(); b.Sound(24, false); b.Links(36); }},
    {"Camera_Tweak", 72, [](Builder& b) { LinksAt(b, 60); }},
    {"CamTweakCurve", 48, [](Builder& b) { b.Base(); b.Always(36); b.Links(40); }},
    {"text_box", 152, [](Builder& b) { b.Base(); b.Always(16, 0); b.Links(140); }},
    {"Player_Location_Ent_Connector", 48, [](Builder& b) { b.Base(); b.Always(20); b.Links(36); }},
    {"Reference", 32, [](Builder& b) { LinksAt(b, 24); }},
    {"StringReference", 32, [](Builder& b) { LinksAt(b, 20); }},
    {"Function_Generator", 64, [](Builder& b) { LinksAt(b, 52); }},

    // UI widgets.
    {"UI_Text", 224, [](Builder& b) { LinksAt(b, 216); }},
    {"UI_User_String", 240, [](Builder& b) { LinksAt(b, 220); }},
    {"UI_Image", 256, [](Builder& b) { b.Base(); b.Immediate(176, {3, 0}); b.Links(240); }},
    {"UI_Image", 256, [](Builder& b) { b.Base(); b.Immediate(176, {255}); b.Links(240, 0); }},
    {"UI_Model", 256, [](Builder& b) { b.Base(); b.Model(176); b.Links(248); }},
    {"UI_Box", 800,
     [](Builder& b) {
         b.Base();
         for (uint32_t part = 176; part <= 688; part += 64) b.Immediate(part, {});
         b.Links(784);
     }},
    {"UI_Box", 800,
     [](Builder& b) {
         b.Base();
         for (uint32_t part = 176; part <= 688; part += 64) b.Immediate(part, {part == 176 ? 2u : 1u});
         b.Links(784, 1);
     }},
    {"UI_Box", 800,
     [](Builder& b) {
         b.Base();
         for (uint32_t part = 176; part < 688; part += 64) b.Immediate(part, {});
         b.Set(688 + 8, 0x1000, 2); b.Set(688 + 12, 0);
     },
     "UI_Box: rendSettings (+700) holds 4096 elements of 8 bytes at 0x0"},
    {"UI_Controller", 176, [](Builder& b) { LinksAt(b, 168); }},
    {"ScaleformPlayer", 240, [](Builder& b) { LinksAt(b, 220); }},
    {"UI_Motion", 56, [](Builder& b) { LinksAt(b, 16); }},
    {"UI_Group", 56, [](Builder& b) { b.Base(); b.Always(20); b.Always(28); b.Always(36); b.Links(44); }},

    // HUD, loading screen, on-screen text, rumble, fade and light.
    {"HudVyrn", 496,
     [](Builder& b) {
         b.Base();
         b.Set(32, 2);
         for (uint32_t list = 0; list < 2; ++list) {
             for (uint32_t i = 0; i < 10; ++i) b.Always(40 + 112 * list + 8 * i + 4);
         }
         b.Links(488);
     }},
    {"HudVyrn", 496,
     [](Builder& b) {
         b.Base();
         b.Set(32, 4);
         for (uint32_t list = 0; list < 4; ++list) {
             for (uint32_t i = 0; i < 10; ++i) b.Always(40 + 112 * list + 8 * i + 4);
         }
         b.Links(488, 0);
     }},
    {"HudVyrn", 496, [](Builder& b) { b.Base(); b.Set(32, 5); b.Links(488); }, "HudVyrn: imageList.count (+32) holds 5 image lists; the record holds 4"},
    {"LoadingScreen", 80,
     [](Builder& b) {
         b.Base(); b.Always(20); b.Always(24);
         const uint32_t hints = b.Array(28, 2, 4);
         b.Always(hints, b.Add(4)); b.Always(hints + 4, b.Add(4));
         const uint32_t elements = b.Array(36, 2, 32);
         b.Immediate(elements, {2}); // the element's movie id at +16 stays as stored
         b.Immediate(elements + 32, {});
         b.Links(72);
     }},
    {"LoadingScreen", 80, [](Builder& b) { b.Base(); b.Always(20); b.Always(24); b.Array(28, 0, 4); b.Array(36, 0, 32); b.Links(72, 0); }},
    {"LoadingScreenElement", 32, [](Builder& b) { b.Immediate(0, {1}); }},
    {"UI_Flash_On_Screen_Text", 48, [](Builder& b) { b.Base(); b.Always(32); b.Links(36); }},
    {"UI_Hint_Box", 32, [](Builder& b) { b.Base(); b.Always(16); b.Links(20); }},
    {"Rumble", 64, [](Builder& b) { LinksAt(b, 56); }},
    {"Rumble_Box_Emitter", 64, [](Builder& b) { LinksAt(b, 52); }},
    {"Rumble_Spherical_Emitter", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"ScreenFade", 40, [](Builder& b) { LinksAt(b, 32); }},
    {"light", 192, [](Builder& b) { b.Base(); b.Model(48); b.Links(176); }},
    {"Light_Effect_Flicker", 56, [](Builder& b) { LinksAt(b, 48); }},
    {"Light_Effect_Strobe", 64, [](Builder& b) { LinksAt(b, 56); }},

    // NPC records and NPC actions.
    {"NPC_Perception", 8,
     [](Builder& b) {
         const uint32_t types = b.Array(0, 2, 16);
         b.Always(types + 12); b.Always(types + 28);
     }},
    {"NPCGroupCircle", 32, &NpcGroup},
    {"NPCGroupSpaceInvaders", 32, &NpcGroup},
    {"UnnamedNPCGroup212", 32, &NpcGroup},
    {"NPCGroupAsset", 32, &NpcGroup},
    {"NPCCounterPattern", 12, [](Builder& b) { b.Always(8); }},
    {"NPCTemplate", 280, [](Builder& b) { b.Always(256); }},
    {"NPCGeneric", 384, &Npc},
    {"VYRNGeneric", 384, &Npc},
    {"AnimViewer", 384, &Npc},
    {"GenericSpawner", 400, &Npc},
    {"GenericSwarm", 416, &Npc},
    {"VYRNBiplane", 416, &Npc},
    {"Ilva", 384, &Npc},
    {"CorvelHuman", 384, &Npc},
    {"Trundler", 384, &Npc},
    {"TKGeneric", 384, &Npc},
    {"KVJet", 384, &Npc},
    {"UnnamedNPC228", 384, &Npc},
    {"UnnamedNPC229", 384, &Npc},
    {"NPCAsset", 384, &Npc},
    {"NPCGeneric", 384, [](Builder& b) { b.Base(); b.Entity(16, 0x7E5A0002); b.Links(348); }}, // an unregistered entity type gives 0
    {"NPC_Action_MovementData", 36, [](Builder& b) { b.Set(20, 7); b.Always(16, 0); }},
    {"NPC_Action_MovementData", 36, [](Builder& b) { b.Set(20, 3); b.Set(16, 0); }},
    {"NPC_Action_MovementData", 36, [](Builder& b) { b.Set(20, 8); b.Set(16, 4); }},
    {"Action_NPC_PathFollowMP", 44, [](Builder& b) { b.Set(28, 7); b.Always(24); }},
    {"Action_NPC_PathFollowMP", 44, [](Builder& b) { b.Set(20, 7); b.Set(28, 3); b.Set(24, 4); }},
    {"Action_NPC_FollowPerceptionTarget", 40, [](Builder& b) { b.Set(24, 7); b.Always(20); }},
    {"Action_NPC_Dog_AttackIdle", 8, [](Builder& b) { b.Always(0); b.Always(4); }},
    {"Action_NPC_Dog_FloatOffScreen", 32, [](Builder& b) { b.Always(24); b.Always(28); }},
    {"Action_NPC_PlayEELFX", 24, [](Builder& b) { b.Always(12); b.Always(20); }},
    {"Action_NPC_Flee", 44, &Moving},
    {"Action_NPC_Wasp_FollowPlayer", 44, &Moving},
    {"", 44, &Moving, nullptr, 0xCCEA304B},

    // Scenes, levels and effects.
    {"Scene", 208, [](Builder& b) { b.Always(4); b.Set(8, 4); b.Always(16); b.Set(20, 8); b.Links(200); }},
    {"transition_time", 80, [](Builder& b) { LinksAt(b, 16); }},
    {"binary_poi", 96, [](Builder& b) { LinksAt(b, 84); }},
    {"Checkpoint", 104, [](Builder& b) { b.Base(); b.Always(52); b.Links(92); }},
    {"Springboard", 80, [](Builder& b) { LinksAt(b, 68); }},
    {"FMVReference", 32, [](Builder& b) { LinksAt(b, 20); }},
    {"ExplosiveProperties", 64, [](Builder& b) { b.Links(56); }},
    {"Catapult", 56, [](Builder& b) { LinksAt(b, 44); }},
    {"ShrapnelAssetDef", 32,
     [](Builder& b) {
         b.Base();
         const uint32_t fragments = b.Array(20, 2, 296);
         for (uint32_t f = fragments; f < fragments + 592; f += 296) {
             b.Sound(f + 44, true); b.Sound(f + 56, false); b.Sound(f + 68, true);
             b.Sound(f + 280, f != fragments);
         }
     }},
    {"Ribbon", 88, [](Builder& b) { b.Base(); b.Always(84); }},
    {"FXParticleSystem", 496,
     [](Builder& b) {
         b.Base(); b.Set(132, 3); b.Always(140);
         for (uint32_t at = 204; at <= 252; at += 8) b.Always(at);
         b.Set(384, 4); b.Model(416);
     }},
    {"FXParticleSystem", 496,
     [](Builder& b) {
         b.Base(); b.Set(132, 2); b.Set(140, 8);
         for (uint32_t at = 204; at <= 252; at += 8) b.Always(at);
         b.Set(384, 1); b.Set(440, 8); b.Set(444, 12);
     }},
    {"FXObjectSystem", 560, [](Builder& b) { b.Base(); b.Model(48); b.Set(448, 4); b.Model(480); }},
    {"FXObjectSystem", 560, [](Builder& b) { b.Base(); b.Model(48); b.Set(448, 1); b.Set(504, 8); b.Set(508, 12); }},
    {"FXSpawn", 96,
     [](Builder& b) {
         b.Base();
         const uint32_t widgets = b.Array(88, 2, 72);
         b.Sound(widgets + 56, true); b.Sound(widgets + 72 + 56, false);
     }},
    {"Cloud", 96, [](Builder& b) { b.Base(); b.Always(88); b.Always(92); }},
    {"RainControl", 88, [](Builder& b) { b.Base(); }},
    {"RaftingBeads", 44, [](Builder& b) { b.Set(40, 0); b.Always(12); b.Set(20, 4); b.Set(28, 8); b.Set(36, 12); }},
    {"RaftingBeads", 44, [](Builder& b) { b.Set(40, 1); b.Set(12, 4); b.Always(20); b.Set(28, 8); b.Set(36, 12); }},
    {"RaftingBeads", 44, [](Builder& b) { b.Set(40, 2); b.Set(12, 4); b.Set(20, 8); b.Always(28); b.Set(36, 12); }},
    {"RaftingBeads", 44, [](Builder& b) { b.Set(40, 3); b.Set(12, 4); b.Set(20, 8); b.Set(28, 12); b.Always(36); }},
    {"RaftingBeads", 44, [](Builder& b) { b.Set(40, 5); b.Set(12, 4); b.Set(20, 8); b.Set(28, 12); b.Set(36, 16); }},
    {"Scene Package", 32,
     [](Builder& b) {
         b.Base();
         const uint32_t entries = b.Array(16, 3, 4);
         for (uint32_t i = 0; i < 3; ++i) b.Always(entries + 4 * i, b.Add(8));
         b.Links(24);
     }},
};

class RecordFamilyFixupTest : public FixupTestBase {
protected:
    static const Util::RTTID_Data* RegistryType(const char* name) {
        for (const Util::RTTID_Data& d : Util::g_rttidDataTable) {
            if (std::strcmp(d.tidName, name) == 0) return &d;
        }
        return nullptr;
    }
    // Fixes the record at the start of `p` through the registry's callback of its type, or through
    // the dispatch when `dispatch` is set or the type is not in the registry.
    static bool Fix(const Case& c, unsigned char* p, uint32_t size, Fixup::Mode mode, bool dispatch, std::string& error) {
        const Util::RTTID_Data* type = RegistryType(c.type);
        Fixup f(p, size, c.type, mode);
        bool ok;
        if (type && !dispatch) ok = type->fixCB && type->fixCB(f, 0);
        else ok = Zozu::FixWmlType(f, static_cast<int>(type ? type->wmlType : c.id ? c.id : WmlTypeID(c.type)), 0);
        error = f.Error();
        return ok && f.Ok();
    }
    static std::string Differences(const unsigned char* got, const std::vector<unsigned char>& want) {
        std::string out;
        char line[64];
        for (size_t at = 0; at < want.size(); at += 4) {
            if (std::memcmp(got + at, &want[at], 4) == 0) continue;
            std::snprintf(line, sizeof line, " +%zu: 0x%08X, not 0x%08X;", at, Shared::LoadBE<uint32_t>(got + at), Shared::LoadBE<uint32_t>(&want[at]));
            out += line;
        }
        return out;
    }
};

TEST_F(RecordFamilyFixupTest, EveryRecordChangesExactlyTheWordsOfItsTable) {
    ASSERT_FALSE(Zozu::WmlTypeIsDispatched(static_cast<int>(kUnknownType)));
    for (const Case& c : kCases) {
        const Util::RTTID_Data* type = RegistryType(c.type);
        if (type) {
            EXPECT_NE(type->fixCB, nullptr) << c.type;
        } else {
            EXPECT_TRUE(Zozu::WmlTypeIsDispatched(static_cast<int>(c.id ? c.id : WmlTypeID(c.type)))) << c.type;
        }
        Builder b(c.size, type ? type->wmlType : WmlTypeID(c.type));
        c.build(b);
        const std::vector<unsigned char>& bytes = b.Bytes();
        const auto size = static_cast<uint32_t>(bytes.size());
        std::string error;

        unsigned char* checked = Place(bytes, size);
        const bool fits = Fix(c, checked, size, Fixup::Mode::Check, false, error);
        EXPECT_EQ(std::memcmp(checked, bytes.data(), size), 0) << c.type << ": the check pass wrote";
        if (c.refused) {
            EXPECT_FALSE(fits) << c.type;
            EXPECT_NE(error.find(c.refused), std::string::npos) << c.type << ": " << error;
            unsigned char* applied = Place(bytes, size);
            EXPECT_FALSE(Fix(c, applied, size, Fixup::Mode::Apply, false, error)) << c.type;
            EXPECT_NE(error.find(c.refused), std::string::npos) << c.type << ": " << error;
            EXPECT_TRUE(GuardIntact(applied, size)) << c.type;
            continue;
        }
        if (!fits) {
            ADD_FAILURE() << c.type << ": " << error;
            continue;
        }

        for (bool dispatch : {false, true}) {
            unsigned char* p = Place(bytes, size);
            EXPECT_TRUE(Fix(c, p, size, Fixup::Mode::Apply, dispatch, error)) << c.type << ": " << error;
            const std::vector<unsigned char> want = b.Expected(Console::EngineAddressOf(p));
            EXPECT_EQ(Differences(p, want), "") << c.type << (dispatch ? " through the dispatch" : "");
            EXPECT_TRUE(GuardIntact(p, size)) << c.type;
        }

        // Cut just short of the last word it changes, the blob is refused by both passes, with a
        // message naming the type, and nothing past its end is written.
        const uint32_t cut = b.LastChanged();
        for (Fixup::Mode mode : {Fixup::Mode::Check, Fixup::Mode::Apply}) {
            unsigned char* p = Place(bytes, cut);
            EXPECT_FALSE(Fix(c, p, cut, mode, false, error)) << c.type << " cut to " << cut;
            EXPECT_EQ(error.rfind(std::string(c.type) + ": ", 0), 0u) << error;
            EXPECT_TRUE(GuardIntact(p, cut)) << c.type << " cut to " << cut;
        }
    }
}

// The table reaches the fix callback of each of the 96 registry types of these families.
TEST_F(RecordFamilyFixupTest, TheTableCoversEveryRegisteredTypeOfTheseFamilies) {
    std::map<std::string, bool> types;
    for (const Case& c : kCases) {
        if (const Util::RTTID_Data* type = RegistryType(c.type)) types[c.type] = type->fixCB != nullptr;
    }
    EXPECT_EQ(types.size(), 96u);
    for (const auto& [name, fixed] : types) EXPECT_TRUE(fixed) << name;
}

} // namespace
