#include "counting.h"

#include <algorithm>

#include "model.h"

namespace {

routines::Search Rest(const routines::Search &search, std::size_t from) {
    return {search.text + from, search.length - from, search.pattern, search.patternLength};
}

// Where the next search starts after a match at offset `at` of the whole text.
std::size_t After(const routines::Search &search, int64_t at, Restart restart) {
    const std::size_t step = restart == Restart::AfterStart ? 1 : search.patternLength;
    return static_cast<std::size_t>(at) + std::max<std::size_t>(step, 1);
}

// The count, asking `stop` before every call whether to give up.
template <typename Stop>
int64_t Count(const Contestant &contestant, const routines::Search &search,
              std::vector<int64_t> *found, Restart restart, Stop stop) {
    int64_t count = 0;
    for (std::size_t from = 0; from <= search.length;) {
        if (stop()) {
            return kGaveUp;
        }
        const routines::Search rest = Rest(search, from);
        const int64_t offset = FoundOffset(contestant, rest, contestant.call(contestant, rest));
        if (offset == routines::kNoMatch) {
            break;
        }
        const int64_t at = static_cast<int64_t>(from) + offset;
        if (found != nullptr) {
            found->push_back(at);
        }
        ++count;
        from = After(search, at, restart);
    }
    return count;
}

}  // namespace

int64_t CountMatches(const Contestant &contestant, const routines::Search &search,
                     std::vector<int64_t> *found, Restart restart) {
    return Count(contestant, search, found, restart, [] { return false; });
}

int64_t CountMatchesBefore(const Contestant &contestant, const routines::Search &search,
                           std::vector<int64_t> *found,
                           std::chrono::steady_clock::time_point deadline, Restart restart) {
    return Count(contestant, search, found, restart,
                 [deadline] { return std::chrono::steady_clock::now() > deadline; });
}

std::vector<int64_t> ContractCount(const Contestant &contestant, const routines::Search &search,
                                   const std::vector<int64_t> &modelMatches, Restart restart) {
    std::vector<int64_t> offsets;
    const routines::ResultForm form = contestant.routine->result;
    std::size_t from = 0;
    for (std::size_t k = 0; k <= modelMatches.size(); ++k) {
        const routines::Search rest = Rest(search, from);
        const int64_t model = k < modelMatches.size() ? modelMatches[k] - static_cast<int64_t>(from)
                                                      : routines::kNoMatch;
        const int64_t offset =
            routines::OffsetOf(form, rest, routines::Expected(form, rest, model));
        if (offset == routines::kNoMatch) {
            break;
        }
        offsets.push_back(static_cast<int64_t>(from) + offset);
        from = After(search, offsets.back(), restart);
    }
    return offsets;
}

std::vector<int64_t> ModelMatches(const routines::Search &search, Restart restart) {
    std::vector<int64_t> matches;
    for (std::size_t from = 0; from <= search.length;) {
        const int64_t offset = routines::ModelFind(Rest(search, from));
        if (offset == routines::kNoMatch) {
            break;
        }
        matches.push_back(static_cast<int64_t>(from) + offset);
        from = After(search, matches.back(), restart);
    }
    return matches;
}
