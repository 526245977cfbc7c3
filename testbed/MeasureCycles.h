#ifndef TESTBED_MEASURECYCLES_H
#define TESTBED_MEASURECYCLES_H

// The cycle measurement of both programs: cycles of the time-stamp counter per call of one
// routine with fixed arguments, the cost of the loop around the calls taken off.

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <variant>

#include "conventions.h"

// One routine and the arguments it is called with, fixed when the call is written down.
template <typename Result, typename... Args>
struct FixedCall {
    Result (*routine)(Args...);
    std::tuple<Args...> args;
};

// FixedCall from a routine and its arguments, converted to the routine's parameter types:
// Call(BM, 0, text, sMain, pattern, 8).
template <typename Result, typename... Args>
constexpr FixedCall<Result, Args...> Call(Result (*routine)(Args...),
                                          std::type_identity_t<Args>... args) {
    return {routine, {args...}};
}

// The FixedCall of a routine of the function-pointer type Function.
template <typename Function>
struct FixedCallFor;
template <typename Result, typename... Args>
struct FixedCallFor<Result (*)(Args...)> {
    using type = FixedCall<Result, Args...>;
};
template <typename Function>
using FixedCallOf = typename FixedCallFor<Function>::type;

// The conventions that are timed: those of BM, BMRavDB, InString and InstrQV (InstrQVEarlier has
// InstrQV's). A routine of another convention is timed by adding it here.
using TimedCall =
    std::variant<FixedCallOf<routines::BMFunction>, FixedCallOf<routines::BMRavDBFunction>,
                 FixedCallOf<routines::InStringFunction>, FixedCallOf<routines::InstrQVFunction>>;

// Whether MeasureCycles pauses before it times: Pause for a measurement made on its own, BackToBack
// for one of a series that the caller makes without a break, where a pause before each would let
// the processor idle (its clock slow down, its caches go to other work) between them.
enum class Settle : uint8_t { Pause, BackToBack };

// Sleeps 50 ms (unless settle is BackToBack), raises the process priority above the caller's and
// keeps the thread on its processor (PlatformBeginTiming), then with the serialised time-stamp
// counter times an empty loop of loop_count passes and a loop of loop_count calls of the routine,
// built alike (the counter in memory, decremented and tested for zero, each body starting on a
// 16-byte code boundary), puts priority and processor back as they were and returns the low 32 bits
// of (loop time - empty-loop time) / loop_count, rounded by DivideRoundingToEven. Every call is
// made, through a pointer the compiler cannot see through, with its arguments passed anew; its
// result is dropped. loop_count must be at least 1.
uint32_t MeasureCycles(const TimedCall &call, int32_t loop_count, Settle settle = Settle::Pause);

// elapsed / divisor rounded to the nearest integer, a tie to the even one, computed exactly in
// integer arithmetic (the effect of an x87 division in its default rounding mode, with no
// floating-point state to depend on). divisor must be at least 1.
int64_t DivideRoundingToEven(int64_t elapsed, int32_t divisor);

#endif
