// A prepared search of the library as the comparison runs it
// (compare/library_prepared_contestants.h): prepared once from the needle, then searching; its
// result read as memmem's whether the search answers with a pointer or with an offset, and its
// needle still readable where the finder only borrows it.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "library_prepared_contestants.h"

namespace {

// Two prepared searches of the shapes the library may give: a finder that borrows the needle and
// answers with a pointer, and one that copies a short needle and answers with an offset.
struct BorrowingFinder {
    const char *needle;
    std::size_t m;
};

void PrepareBorrowing(const void *needle, std::size_t m, BorrowingFinder *finder) {
    *finder = {static_cast<const char *>(needle), m};
}

const void *FindBorrowing(const BorrowingFinder *finder, const void *haystack, std::size_t n) {
    const std::string_view text(static_cast<const char *>(haystack), n);
    const std::size_t at = text.find(std::string_view(finder->needle, finder->m));
    return at == std::string_view::npos ? nullptr : text.data() + at;
}

struct CopyingFinder {
    char needle[16];
    std::size_t m;
};

int PrepareCopying(const char *needle, std::size_t m, CopyingFinder *finder) {
    finder->m = m < sizeof finder->needle ? m : sizeof finder->needle;
    std::memcpy(finder->needle, needle, finder->m);
    return 0;
}

std::ptrdiff_t FindCopying(const CopyingFinder *finder, const char *haystack, std::size_t n) {
    const std::size_t at =
        std::string_view(haystack, n).find(std::string_view(finder->needle, finder->m));
    return at == std::string_view::npos ? -1 : static_cast<std::ptrdiff_t>(at);
}

template <typename Search>
void ExpectMemmemAnswers(const char *name) {
    SCOPED_TRACE(name);
    const Peer row = Search::Row(name);
    EXPECT_EQ(row.name, name);
    ASSERT_NE(row.prepare, nullptr);
    const Contestant contestant{row.name, nullptr, nullptr, nullptr, row.call};
    const std::string text = "a needle in a haystack, a needle";
    struct Case {
        std::string needle;
        int64_t first;
    };
    const Case cases[] = {{"needle", 2}, {"haystack", 14}, {"absent", -1}, {"", 0}, {"a", 0}};
    for (const Case &c : cases) {
        // The search's own needle is overwritten after preparing: the finder must not depend on it.
        std::string given = c.needle;
        row.prepare({text.data(), text.size(), given.data(), given.size()});
        given.assign(given.size(), '#');
        EXPECT_EQ(row.call(contestant, {text.data(), text.size(), given.data(), given.size()}),
                  c.first)
            << c.needle;
        // Later in the text, as a count searches again after a match.
        if (c.first > 0) {
            const std::size_t from = static_cast<std::size_t>(c.first) + 1;
            const int64_t again = row.call(
                contestant, {text.data() + from, text.size() - from, given.data(), given.size()});
            const std::size_t expected = text.find(c.needle, from);
            EXPECT_EQ(again,
                      expected == std::string::npos ? -1 : static_cast<int64_t>(expected - from))
                << c.needle;
        }
    }
}

TEST(PreparedLibrarySearch, AnswersAsMemmemFromAPointerOrAnOffset) {
    ExpectMemmemAnswers<PreparedLibrarySearch<&PrepareBorrowing, &FindBorrowing>>(
        "borrowing (prepared)");
    ExpectMemmemAnswers<PreparedLibrarySearch<&PrepareCopying, &FindCopying>>("copying (prepared)");
}

}  // namespace
