#include "model.h"

int64_t ModelFind(const SearchArgs &args) {
    if (args.patternLength > args.length) {
        return kNoMatch;
    }
    for (std::size_t at = 0; at + args.patternLength <= args.length; ++at) {
        std::size_t k = 0;
        while (k < args.patternLength && args.text[at + k] == args.pattern[k]) {
            ++k;
        }
        if (k == args.patternLength) {
            return static_cast<int64_t>(at);
        }
    }
    return kNoMatch;
}
