/*
 * Encodes a load result as a tag byte plus any reason, then decodes it with the child's end into a
 * refusal, the first matching cause winning.
 */
#include "platform/load_trial_verdict.h"

#include "platform/isolation.h"
#include "report_words.h"

namespace {

constexpr char kLoaded = 'L';
constexpr char kNotLoaded = 'E';

}  // namespace

std::string TrialVerdict(const LoadedSymbol &loaded) {
    return loaded.function != nullptr ? std::string(1, kLoaded) : kNotLoaded + loaded.error;
}

std::string TrialRefusal(const std::string &library, const TrialEnd &end) {
    const std::string whose = library + ": the library's initialisation";
    // Tested first: a child killed for overrunning may have sent nothing and died of a signal,
    // which would read as a crash below.
    if (end.timed_out) {
        return whose + " did not end within " +
               std::to_string(kLoadTrialTimeoutMilliseconds / 1000) + " seconds";
    }
    if (end.verdict.empty()) {
        if (end.signal != 0) {
            return whose + " crashed (" + SignalName(end.signal) + ")";
        }
        return whose + " ended the process with status " + std::to_string(end.status);
    }
    // Drops the tag, so "Eno such file" is refused as "no such file".
    if (end.verdict[0] != kLoaded) {
        return end.verdict.substr(1);
    }
    if (end.written > 0) {
        return whose + " wrote to standard output (" + Bytes(end.written) +
               "): searchcheck's report would hold it";
    }
    return {};
}
