#pragma once
// Whether a story moment runs: set by the dispatcher's begin and end, cleared at every scene set-up
// and reset. While it runs no player switches, joins or drops, and a human-driven player ignores the
// events a story moment guards.

class zStoryMoment {
public:
    /// The run's one record, made on first use.
    static zStoryMoment* GetInstance();
    /// True while a story moment runs.
    static bool Active() { return GetInstance()->active; }
    /// Sets the flag and tells every player of the party that the moment begins or ends.
    static void Set(bool on);

    bool active = false;
};
