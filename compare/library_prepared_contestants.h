#ifndef COMPARE_LIBRARY_PREPARED_CONTESTANTS_H
#define COMPARE_LIBRARY_PREPARED_CONTESTANTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "peer_contestants.h"

// A prepared search of the library as a contestant: a caller-owned finder filled once per
// workload by Prepare(needle, m, &finder), before the workload's answers are checked and timed,
// then Find(&finder, haystack, n) in every call. The finder is prepared from a copy of the needle
// kept beside it, so a finder that borrows its needle may. Find's result is read as memmem's: a
// pointer to the match or null, or an offset, negative for none. A prepared search joins the
// comparison as one row of library_prepared_contestants.cpp:
//
//     PreparedLibrarySearch<&Prepare, &Find>::Row("Name (prepared)"),

template <typename>
struct FinderOf;
template <typename Result, typename Needle, typename Finder>
struct FinderOf<Result (*)(Needle, std::size_t, Finder *)> {
    using type = Finder;
};

template <auto Prepare, auto Find>
struct PreparedLibrarySearch {
    using Finder = typename FinderOf<decltype(Prepare)>::type;

    static void PrepareFor(const routines::Search &search) {
        needle.assign(search.pattern, search.patternLength);
        finder = Finder{};
        Prepare(needle.data(), needle.size(), &finder);
    }

    static int64_t Call(const Contestant &, const routines::Search &search) {
        const auto found = Find(&finder, search.text, search.length);
        if constexpr (std::is_pointer_v<decltype(found)>) {
            return found == nullptr ? routines::kNoMatch
                                    : static_cast<const char *>(found) - search.text;
        } else {
            return found < 0 ? routines::kNoMatch : static_cast<int64_t>(found);
        }
    }

    static Peer Row(std::string_view name) { return {name, &Call, &PrepareFor}; }

    static inline Finder finder{};
    static inline std::string needle;
};

#endif
