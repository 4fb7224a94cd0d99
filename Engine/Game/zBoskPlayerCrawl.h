#pragma once
// The dog's crawl (0x28): once a crawl space has taken him in, he crawls forward while the stick
// points one way along the tunnel and backward while it points the other, stops when it points
// across or is let go, and comes out when the crawl space can pull him no further. The crawl space
// moves him; his phantom collides with nothing meanwhile.

#include "Engine/Game/zVYRNPlayerAction.h"

class zBoskPlayer;

class zBoskPlayerCrawl : public zVYRNPlayerAction {
public:
    /// The crawl space sets the grace to this when it takes him in; every frame it moves him, to one.
    static constexpr float kLinkGrace = 1.5f;
    static constexpr float kMovedGrace = 1.0f;
    /// The crawl space hears this when he comes out.
    static constexpr uint32_t kEventCrawlEnded = 0xA33B652F;

    /// Which way the stick points along the tunnel.
    enum class StickBand { None, Forward, Backward, Across };

    /// Into "CrawlBegin" while a crawl space holds him, with the caller's test second.
    void AddTransitionsFrom(xAnimTable* table, const char* fromState, xAnimTransitionCB check, xAnimTransitionCB callback, uint16_t priority,
                            float blendTime, uint32_t flags, uint32_t userFlags, SpecialActions special) override;
    uint32_t GetID() override;
    void AddStates(xAnimTable* table) override;
    void AddInternalTransitions(xAnimTable* table) override;
    /// "CrawlEnd" back to idle.
    void AddActionTransitions(xAnimTable* table) override;
    /// The camera becomes his control frame; the crawl space pulls him the way the state crawls, and
    /// his grace is renewed while it can.
    void Move(xScene* scene, float dt, xEntFrame* frame) override;
    /// He stops and his phantom leaves every collision.
    void Begin() override;
    /// He lets go of the crawl space, which hears that he is out, and collides again.
    void End() override;

    /// The dog this action belongs to, or null for another character.
    zBoskPlayer* Dog() const;
    /// No stick (None), or the band of its direction against the tunnel in his control frame.
    StickBand Band() const;

    static uint32_t anCrawlBegin(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anCrawlForward(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anCrawlBackward(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anCrawlIdle(xAnimTransition* transition, xAnimSingle* single, void* object);
    static uint32_t anCrawlEnd(xAnimTransition* transition, xAnimSingle* single, void* object);
};

/// Before-enter hook of the crawl states: the crawl space's clip for the dog, when it has one.
void zCrawlBE(xAnimPlay* play, xAnimState* state, void* object);
