// The words for what a call broke, and their trip through a step report.
#include "call/call_faults.h"

#include "call/checked_call.h"
#include "call/subject.h"
#include "platform/process_state.h"
#include "report_words.h"
#include "show_input.h"

namespace {

unsigned long long Hex(int64_t value) {
    return static_cast<unsigned long long>(value);
}

// "into the source at offset 5", "over the source's NUL", "2 bytes past the source's end",
// "1 byte before the pattern".
std::string WritePlace(const Subject &subject, const CallCheck &c, const TextCase &input) {
    const char *text = c.detail == 0 ? "source" : "pattern";
    const auto length = static_cast<int64_t>((c.detail == 0 ? input.source : input.pattern).size());
    if (c.offset < 0) {
        return Bytes(static_cast<std::size_t>(-c.offset)) + " before the " + text;
    }
    if (c.offset < length) {
        return Format("into the %s at offset %lld", text, static_cast<long long>(c.offset));
    }
    if (EndsAtNul(subject)) {
        return c.offset == length ? std::string("over the ") + text + "'s NUL"
                                  : Bytes(static_cast<std::size_t>(c.offset - length)) +
                                        " past the " + text + "'s NUL";
    }
    return Bytes(static_cast<std::size_t>(c.offset - length + 1)) + " past the " + text + "'s end";
}

// "it crashes (SIGSEGV)", "it gives s + 3 instead of s + 0".
std::string OtherOutcome(const Subject &subject, const CallCheck &c) {
    if (c.detail != 0) {
        return std::string("it crashes (") + SignalName(c.detail) + ")";
    }
    return "it gives " + ResultText(subject, c.after) + " instead of " +
           ResultText(subject, c.before);
}

// "installs a handler for SIGSEGV and leaves it installed".
std::string StateChangeText(const CallCheck &c) {
    const char *signal = SignalName(static_cast<int>(c.offset));
    switch (static_cast<StateChange>(c.detail)) {
        case StateChange::None: break;
        case StateChange::Handler:
            return Format("installs a handler for %s and leaves it installed", signal);
        case StateChange::Disposition:
            return Format("changes how %s is handled and leaves it changed", signal);
        case StateChange::SignalMask:
            return Format("changes the signal mask and leaves it changed (%s %s)", signal,
                          c.before != 0 ? "blocked" : "unblocked");
        case StateChange::AlternateStack:
            return "changes the alternate signal stack and leaves it changed";
        case StateChange::ExceptionFilter:
            return "installs an unhandled-exception filter and leaves it installed";
    }
    return "changes the process's signal handling";
}

}  // namespace

StepReport BrokenCallReport(std::size_t step, int64_t expected, int64_t actual,
                            const CallCheck &check) {
    StepReport report;
    report.step = step;
    report.code = kBrokenCallReport;
    report.values[0] = expected;
    report.values[1] = actual;
    report.values[2] = static_cast<int64_t>(check.fault) |
                       static_cast<int64_t>(static_cast<uint64_t>(check.detail) << 8);
    report.values[3] = check.before;
    report.values[4] = check.after;
    report.values[5] = check.offset;
    return report;
}

CallCheck CallCheckOf(const StepReport &report) {
    CallCheck check;
    check.fault = static_cast<CallFault>(report.values[2] & 0xFF);
    check.detail = static_cast<int32_t>(static_cast<uint64_t>(report.values[2]) >> 8);
    check.before = report.values[3];
    check.after = report.values[4];
    check.offset = report.values[5];
    return check;
}

std::string CallFaultText(const Subject &subject, const CallCheck &c, const TextCase &input) {
    switch (c.fault) {
        case CallFault::None: return "nothing";
        case CallFault::Register:
            return Format("%s changed across the call (%#llx before, %#llx after)",
                          CalleeSavedName(c.detail), Hex(c.before), Hex(c.after));
        case CallFault::VectorRegister:
            return Format(
                "xmm%d changed across the call (its %s 64 bits: %#llx before, %#llx after)",
                c.detail, c.offset == 0 ? "low" : "high", Hex(c.before), Hex(c.after));
        case CallFault::StackPointer: {
            // detail: the arguments' bytes where --call exists, negative when checked as stdcall.
            const bool stdcall = c.detail < 0;
            const int64_t arguments = stdcall ? -int64_t{c.detail} : c.detail;
            const int64_t off = c.after - c.before - (stdcall ? arguments : 0);
            std::string text =
                Format("%s changed across the call: off by %s%lld (%#llx before, %#llx after)",
                       StackPointerName(), off > 0 ? "+" : "", static_cast<long long>(off),
                       Hex(c.before), Hex(c.after));
            if (!stdcall && arguments != 0 && off == arguments) {
                text +=
                    ": the routine removes its own arguments: it is stdcall; give --call stdcall";
            } else if (stdcall && off == -arguments) {
                text +=
                    ": the routine leaves its arguments on the stack: it is cdecl; give --call "
                    "cdecl";
            }
            return text;
        }
        case CallFault::CallerFrame:
            if (sizeof(void *) == 4) {
                return Format(
                    "stack above the arguments overwritten (the caller's frame, %lld bytes past "
                    "the last argument)",
                    static_cast<long long>(c.offset));
            }
            return Format(
                "stack above the %s overwritten (the caller's frame, at return address + %lld)",
                ShadowSpaceBytes() != 0 ? "shadow space" : "return address",
                static_cast<long long>(c.offset));
        case CallFault::DirectionFlag: return "direction flag left set: cld missing";
        case CallFault::AlignmentCheck: return "leaves the alignment-check flag (AC) set";
        case CallFault::ProcessState:
            return StateChangeText(c) +
                   ": a routine's own fault handler hides its faults from the checker";
        case CallFault::Mxcsr:
            return Format("MXCSR changed %#llx -> %#llx", Hex(c.before), Hex(c.after));
        case CallFault::X87Control:
            return Format("x87 control word changed %#06llx -> %#06llx", Hex(c.before),
                          Hex(c.after));
        case CallFault::X87Stack:
            return Format("x87 stack left non-empty: emms or fstp missing (tag word %#06llx)",
                          Hex(c.before));
        case CallFault::UpperState:
            return (c.before & (1 << 6)) != 0 ? "upper ZMM state left dirty: vzeroupper missing"
                                              : "upper YMM state left dirty: vzeroupper missing";
        case CallFault::UpperHalves:
            return "relies on the upper 32 bits of start and mode, which the ABI leaves "
                   "undefined: with junk there " +
                   OtherOutcome(subject, c);
        case CallFault::BelowStack:
            return std::string("keeps data below ") +
                   (RedZoneBytes() != 0 ? Format("the red zone (more than %d bytes below %s)",
                                                 RedZoneBytes(), StackPointerName())
                                        : std::string("the stack pointer")) +
                   ", where a signal's frame overwrites it: with a signal at each instruction " +
                   OtherOutcome(subject, c);
        case CallFault::Write:
            return "writes " + WritePlace(subject, c, input) +
                   (c.before < 0 ? std::string(" (caught on a read-only page)")
                                 : Format(" (0x%02llx -> 0x%02llx)", Hex(c.before), Hex(c.after)));
    }
    return "";
}

std::string CallFaultNote(const CallCheck &c) {
    switch (c.fault) {
        case CallFault::Write: return "compare s and p before and after the call";
        case CallFault::UpperHalves:
            return "searchcheck's checked call puts junk in the upper halves of start and mode";
        case CallFault::BelowStack:
            return "searchcheck's checked call single-steps it, a signal at each instruction";
        default: return "only searchcheck's checked call shows this: the assert alone may pass";
    }
}
