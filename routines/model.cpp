#include "model.h"

namespace routines {

int64_t ModelFind(const Search &search) {
    if (search.patternLength > search.length) {
        return kNoMatch;
    }
    for (std::size_t at = 0; at + search.patternLength <= search.length; ++at) {
        std::size_t k = 0;
        while (k < search.patternLength && search.text[at + k] == search.pattern[k]) {
            ++k;
        }
        if (k == search.patternLength) {
            return static_cast<int64_t>(at);
        }
    }
    return kNoMatch;
}

}  // namespace routines
