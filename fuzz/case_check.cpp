#include "case_check.h"

#include <string_view>

#include "case_layout.h"
#include "case_report.h"
#include "conventions.h"
#include "model.h"
#include "start_models.h"

namespace fuzz_case {
namespace {

using routines::Convention;
using routines::Routine;
using routines::Search;

template <typename Function>
Function As(void (*function)()) {
    return reinterpret_cast<Function>(function);
}

struct Answer {
    int64_t value;
    const char *address = nullptr;  // InstrRef's match address
};

// The routine called with the call's start and mode where it takes them; through the table's
// Invoke otherwise.
Answer CallRoutine(const Routine &row, const Search &s, const Call &call) {
    const auto srclen = static_cast<int32_t>(s.length);
    const auto m = static_cast<int32_t>(s.patternLength);
    switch (row.convention) {
        case Convention::InstrQV:
            return {As<routines::InstrQVFunction>(row.function)(call.start, s.text, s.pattern,
                                                                call.mode)};
        case Convention::InstrRef: {
            const InstrRefResult result = As<routines::InstrRefFunction>(row.function)(
                call.start, s.text, s.pattern, call.mode);
            return {result.position, result.address};
        }
        case Convention::BM:
            return {
                As<routines::BMFunction>(row.function)(call.start, s.text, srclen, s.pattern, m)};
        case Convention::InString:
            return {As<routines::InStringFunction>(row.function)(call.start, s.text, s.pattern)};
        default: return {routines::Invoke(row, s)};
    }
}

// What the contract answers; InstrQV ignores start and mode.
int64_t ContractAnswer(const Routine &row, const Search &s, const Call &call,
                       routines::InstrRefModel &instr_ref) {
    const std::string_view source(s.text, s.length);
    const std::string_view pattern(s.pattern, s.patternLength);
    switch (row.convention) {
        case Convention::InstrRef: return instr_ref.Find(source, pattern, call.start, call.mode);
        case Convention::BM: return routines::BMModel(call.start, source, pattern);
        case Convention::InString: return routines::InStringModel(call.start, source, pattern);
        default: return routines::Expected(row.result, s, routines::ModelFind(s));
    }
}

// InstrRef keeps LastMatchPosition between calls: a two-byte match at position 1 sets it to the
// value the model starts from, so that every case runs the same whatever ran before it.
void ResetState(const Routine &row) {
    if (row.convention == Convention::InstrRef) {
        static constexpr char kTwoBytes[] = "ab\0\0\0";  // its NUL, then 3 readable bytes
        As<routines::InstrRefFunction>(row.function)(1, kTwoBytes, kTwoBytes, 0);
    }
}

// For a source ended by the pattern's copy, the first occurrence in the memory from the source
// to the copy's end must lie wholly inside the source's length or be the copy itself: one that
// reaches from the source over its NUL into the copy (a pattern with a NUL or a border) has an
// answer the table's result forms do not state.
bool OccurrenceCrossesIntoCopy(const LaidCase &laid) {
    if (!laid.patternIsCopy()) {
        return false;
    }
    const Search &s = laid.search();
    const std::size_t copy_offset = s.length + 1;
    const int64_t first =
        routines::ModelFind({s.text, copy_offset + s.patternLength, s.pattern, s.patternLength});
    const auto at = static_cast<std::size_t>(first);
    return first != routines::kNoMatch && at < copy_offset && at + s.patternLength > s.length;
}

std::string AddressFault(const Search &s, const Answer &answer) {
    const char *expected = answer.value == 0 ? nullptr : s.text + answer.value - 1;
    if (answer.address == expected) {
        return {};
    }
    return "its address is " +
           (answer.address == nullptr
                ? std::string("null")
                : "the source's byte " + std::to_string(answer.address - s.text)) +
           ", not " +
           (expected == nullptr ? std::string("null")
                                : "byte " + std::to_string(answer.value - 1)) +
           "\n";
}

// The case whose calls are being made, for DescribeCallInFlight.
struct InFlight {
    const Routine &row;
    const FuzzCase &fuzz_case;
    const LaidCase &laid;
    int call;
};
const InFlight *in_flight = nullptr;

class InFlightScope {
  public:
    explicit InFlightScope(const InFlight &call) { in_flight = &call; }
    ~InFlightScope() { in_flight = nullptr; }
    InFlightScope(const InFlightScope &) = delete;
    InFlightScope &operator=(const InFlightScope &) = delete;
};

}  // namespace

std::string DescribeInput(const Routine &row, const FuzzCase &fuzz_case) {
    return std::string(row.name) + "\n" + DescribeCase(row, fuzz_case, LaidCase(row, fuzz_case));
}

std::string DescribeCallInFlight() {
    if (in_flight == nullptr) {
        return {};
    }
    return std::string(in_flight->row.name) + " failed in call " +
           std::to_string(in_flight->call + 1) + " on\n" +
           DescribeCase(in_flight->row, in_flight->fuzz_case, in_flight->laid);
}

bool TakesStart(Convention convention) {
    return convention == Convention::InstrQV || convention == Convention::InstrRef ||
           convention == Convention::BM || convention == Convention::InString;
}

int32_t WholeSourceStart(Convention convention) {
    return convention == Convention::BM ? 0 : 1;
}

CheckResult Check(const Routine &row, const FuzzCase &fuzz_case) {
    const std::size_t pattern_length = TextOfField(fuzz_case.patternField, row.patternEnd).size();
    if (routines::IsSearch(row) &&
        (pattern_length < row.minPattern || pattern_length > row.maxPattern)) {
        return {Verdict::OutsideContract, std::string(row.patternRule)};
    }
    const LaidCase laid(row, fuzz_case);
    if (OccurrenceCrossesIntoCopy(laid)) {
        return {Verdict::OutsideContract, "an occurrence reaches over the source's end"};
    }
    ResetState(row);
    routines::InstrRefModel instr_ref;
    const int calls = TakesStart(row.convention) ? 2 : 1;
    for (int call = 0; call < calls; ++call) {
        const InFlight in_call{row, fuzz_case, laid, call};
        const InFlightScope scope(in_call);
        const Answer answer = CallRoutine(row, laid.search(), fuzz_case.calls[call]);
        const int64_t expected =
            ContractAnswer(row, laid.search(), fuzz_case.calls[call], instr_ref);
        const std::string address_fault =
            row.convention == Convention::InstrRef ? AddressFault(laid.search(), answer) : "";
        if (answer.value != expected || !address_fault.empty()) {
            return {Verdict::Differs,
                    std::string(row.name) + " gives " + std::to_string(answer.value) + " on call " +
                        std::to_string(call + 1) + " of " + std::to_string(calls) +
                        ", its contract " + std::to_string(expected) + "\n" + address_fault +
                        DescribeCase(row, fuzz_case, laid)};
        }
    }
    return {Verdict::Agrees, {}};
}

}  // namespace fuzz_case
