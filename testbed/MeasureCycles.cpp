// MeasureCycles: cycles per call of one routine, from the serialised time-stamp counter.
//
// Two loops are timed, built alike: an empty one, and one that calls the routine once per pass.
// Both keep their counter in memory (volatile), decrement it and test it for zero, and both are
// framed alike: CPUID and RDTSC, the counter set, CPUID, the loop, CPUID and RDTSC. The
// difference of the two loops' times thus leaves the cost of the calls and their argument
// passing only. This file is compiled with -O2 -falign-loops=16
// (testbed/CMakeLists.txt) so that each loop body, the target of the loop's backward jump,
// starts on a 16-byte code boundary in every build type; the test `measure_cycles_loop_alignment`
// checks that in the disassembly.
//
// The routine is called through a volatile pointer, read anew for every call: the compiler
// cannot know what it calls, so it can neither drop nor merge nor hoist a call, and sets up the
// arguments for each call afresh.
#include "MeasureCycles.h"

#include "cpu.h"
#include "platform.h"

namespace {

// The pause before each timing, so that it starts on a fresh time slice.
constexpr uint32_t kSettleMilliseconds = 50;

template <typename Result, typename... Args>
uint32_t TimeCalls(Result (*routine)(Args...), int32_t loop_count, Settle settle, Args... args) {
    if (settle == Settle::Pause) {
        PlatformSleep(kSettleMilliseconds);
    }
    volatile int32_t count = loop_count;  // in memory for the whole timing
    volatile int32_t counter;             // the one counter of both loops
    Result (*volatile target)(Args...) = routine;

    PlatformBeginTiming();
    SerialiseExecution();
    const uint64_t t0 = ReadTimeStampCounter();
    counter = count;
    SerialiseExecution();
    do {
        counter = counter - 1;
    } while (counter != 0);
    SerialiseExecution();
    const uint64_t t1 = ReadTimeStampCounter();
    const uint64_t overhead = t1 - t0;

    SerialiseExecution();
    const uint64_t t2 = ReadTimeStampCounter();
    counter = count;
    SerialiseExecution();
    do {
        target(args...);
        counter = counter - 1;
    } while (counter != 0);
    SerialiseExecution();
    const uint64_t t3 = ReadTimeStampCounter();
    PlatformEndTiming();

    const auto elapsed = static_cast<int64_t>((t3 - t2) - overhead);
    return static_cast<uint32_t>(DivideRoundingToEven(elapsed, count));
}

}  // namespace

uint32_t MeasureCycles(const TimedCall &call, int32_t loop_count, Settle settle) {
    return std::visit(
        [loop_count, settle](const auto &fixed) {
            return std::apply(
                [&](auto... args) { return TimeCalls(fixed.routine, loop_count, settle, args...); },
                fixed.args);
        },
        call);
}

int64_t DivideRoundingToEven(int64_t elapsed, int32_t divisor) {
    // Truncating division: the remainder has the sign of elapsed and |remainder| < divisor, so
    // twice its magnitude still fits in 33 bits and compares exactly with the divisor.
    const int64_t quotient = elapsed / divisor;
    const int64_t remainder = elapsed % divisor;
    const uint64_t magnitude =
        remainder < 0 ? 0 - static_cast<uint64_t>(remainder) : static_cast<uint64_t>(remainder);
    const uint64_t twice = 2 * magnitude;
    const auto whole = static_cast<uint64_t>(divisor);
    if (twice > whole || (twice == whole && quotient % 2 != 0)) {
        return elapsed < 0 ? quotient - 1 : quotient + 1;  // away from zero, to the nearer one
    }
    return quotient;
}
