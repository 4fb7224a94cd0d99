/*
 * Keeps armed alarms in a linked list and runs the handlers of those whose time has come. Setting
 * an alarm only stores an absolute fire time; handlers run inside OSFireDueAlarms, on its caller's
 * thread. One recursive lock covers the list, the running handlers and the span between
 * OSDisableInterrupts and OSRestoreInterrupts.
 */
#include "Platform/Console/OS/OS.h"

#include <mutex>

namespace {
std::recursive_mutex gAlarmLock;
OSAlarm* gAlarms = nullptr; // armed alarms, unordered

void Unlink(OSAlarm* alarm) {
    for (OSAlarm** p = &gAlarms; *p; p = &(*p)->next) {
        if (*p == alarm) {
            *p = alarm->next;
            break;
        }
    }
    alarm->next = nullptr;
    alarm->armed = false;
}

void Arm(OSAlarm* alarm, OSTime fire, OSTime period, OSAlarmHandler handler) {
    std::lock_guard<std::recursive_mutex> guard(gAlarmLock);
    if (alarm->armed) Unlink(alarm);
    alarm->handler = handler;
    alarm->fire = fire;
    alarm->period = period;
    alarm->next = gAlarms;
    alarm->armed = true;
    gAlarms = alarm;
}
} // namespace

void OSCreateAlarm(OSAlarm* alarm) { *alarm = OSAlarm{}; }

void OSSetAlarm(OSAlarm* alarm, OSTime ticks, OSAlarmHandler handler) { Arm(alarm, OSGetTime() + ticks, 0, handler); }

void OSSetPeriodicAlarm(OSAlarm* alarm, OSTime start, OSTime period, OSAlarmHandler handler) {
    Arm(alarm, start, period > 0 ? period : 0, handler);
}

void OSCancelAlarm(OSAlarm* alarm) {
    std::lock_guard<std::recursive_mutex> guard(gAlarmLock);
    if (alarm->armed) Unlink(alarm);
}

void OSFireDueAlarms() {
    std::lock_guard<std::recursive_mutex> guard(gAlarmLock);
    const OSTime now = OSGetTime();
    // Fire one due alarm at a time, earliest first; handlers may re-arm or cancel alarms.
    while (true) {
        OSAlarm* due = nullptr;
        for (OSAlarm* a = gAlarms; a; a = a->next)
            if (a->fire <= now && (!due || a->fire < due->fire)) due = a;
        if (!due) return;
        // Rescheduled or unlinked before the handler runs, so the handler's own re-arm or cancel
        // has the last word. Missed periods are made up one by one: fire 100, period 10, now 125
        // runs for 100, 110 and 120, then leaves 130.
        if (due->period > 0) {
            due->fire += due->period;
        } else {
            Unlink(due);
        }
        due->handler(due, nullptr);
    }
}

// Calls nest; each needs its own OSRestoreInterrupts on the same thread.
bool OSDisableInterrupts() {
    gAlarmLock.lock();
    return true;
}

void OSRestoreInterrupts(bool) { gAlarmLock.unlock(); }
