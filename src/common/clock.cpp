// The clock in force.
#include "common/clock.h"

namespace {
// Keeps the clock in force as a plain pointer, so a set clock must outlive its use.
const Clock systemClock;
const Clock *currentClock = &systemClock;
} // namespace

const Clock &Clock::current() {
    return *currentClock;
}

void Clock::set(const Clock *clock) {
    currentClock = clock ? clock : &systemClock;
}
