#ifndef SEARCHCHECK_WATCHPOINTS_H
#define SEARCHCHECK_WATCHPOINTS_H

// Hardware watchpoints: the processor's debug registers, which see every access to a watched
// byte, also inside a page that can be read. One narrow interface: on Linux perf_event_open
// breakpoint events, on Windows the debug registers loaded through an exception's context.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/trap_registers.h"

// Decides at a watchpoint's trap whether the instruction before registers.instruction touched
// the watched byte (call/masked_access.h): false only where it can tell that it did not.
using AccessJudge = bool (*)(const TrapRegisters &registers, uintptr_t byte);

class Watchpoints {
  public:
    virtual ~Watchpoints() = default;

    // Up to kMaxSlots one-byte watchpoints on this thread's reads and writes in user space, or
    // null, with the reason in *why_not, when the platform or its settings do not allow them.
    static std::unique_ptr<Watchpoints> Open(std::string *why_not);

    // How the platform sets them, for the report: "debug registers, perf_event_open".
    static const char *How();

    static constexpr std::size_t kMaxSlots = 4;
    virtual std::size_t slots() const = 0;

    // Points every slot at a byte (null: the slot watches nothing useful and reports no hit).
    // Then Start, the accesses to watch, Stop, and Hit per slot.
    virtual bool Aim(const void *const (&bytes)[kMaxSlots]) = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual bool Hit(std::size_t slot) = 0;
    // After Stop: the address of the instruction after the first access seen between Start and
    // Stop (a data watchpoint traps after the access), 0 when none was seen or the platform
    // cannot tell.
    virtual uintptr_t FirstAccessor() { return 0; }

    // From now on each trap is judged with the registers it stopped at: a hit that the judge
    // says did not touch its byte (a masked-out element, a prefetch) is no hit, and the first
    // accessor is the first that did. Whether the platform can: false when its traps give no
    // registers, and every hit stays one.
    virtual bool JudgeBy(AccessJudge judge) = 0;
};

#endif
