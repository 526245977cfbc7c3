#include "routine_table.h"

#include <string.h>  // memmem, where the C library has it
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "InstrQVEarlier.h"
#include "TextLength.h"
#include "rare_pair.h"
#include "searchlib.h"

namespace routines {
namespace {

constexpr std::size_t kAnyLength = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kInt32Max = std::numeric_limits<int32_t>::max();

template <typename Function>
void (*Address(Function *function))() {
    return reinterpret_cast<void (*)()>(function);
}

// strstr is overloaded in C++; the row needs the C library's function itself.
const char *CStrstr(const char *source, const char *pattern) {
    return std::strstr(source, pattern);
}

// MemRarePairPrepare and MemRarePairFind as one memmem: the library's prepared form, whose two
// calls have no calling form of their own in the table.
const void *MemRarePairPrepared(const void *haystack, std::size_t n, const void *needle,
                                std::size_t m) {
    MemRarePairFinder finder;
    MemRarePairPrepare(needle, m, &finder);
    return MemRarePairFind(&finder, haystack, n);
}

// A row in the making: a search of NUL-ended texts that reads nothing outside them and takes
// every pattern length, with what differs set by name.
class RowOf {
  public:
    RowOf(std::string_view name, Convention convention, ResultForm result,
          void (*function)() = nullptr)
        : row_{.name = name,
               .convention = convention,
               .result = result,
               .function = function,
               .sourceEnd = TextEnd::Nul,
               .patternEnd = TextEnd::Nul,
               .readsPastSource = 0,
               .readsPastPattern = 0,
               .readsPatternStorage = 0,
               .readsBefore = 0,
               .minPattern = 0,
               .maxPattern = kAnyLength,
               .patternRule = {},
               .inLibrary = false,
               .timedWithEightByteForm = false,
               .needs = {},
               .runsHere = nullptr} {}

    RowOf &ReadsPast(std::size_t source, std::size_t pattern) {
        row_.readsPastSource = source;
        row_.readsPastPattern = pattern;
        return *this;
    }
    RowOf &ReadsPatternStorage(std::size_t bytes) {
        row_.readsPatternStorage = bytes;
        return *this;
    }
    RowOf &Ends(TextEnd source, TextEnd pattern) {
        row_.sourceEnd = source;
        row_.patternEnd = pattern;
        return *this;
    }
    RowOf &Patterns(std::size_t shortest, std::size_t longest, std::string_view rule) {
        row_.minPattern = shortest;
        row_.maxPattern = longest;
        row_.patternRule = rule;
        return *this;
    }
    RowOf &InLibrary() {
        row_.inLibrary = true;
        return *this;
    }
    RowOf &TimedWithEightByteForm() {
        row_.timedWithEightByteForm = true;
        return *this;
    }
    RowOf &Needs(std::string_view instructions, bool (*runs_here)()) {
        row_.needs = instructions;
        row_.runsHere = runs_here;
        return *this;
    }
    operator Routine() const { return row_; }

  private:
    Routine row_;
};

bool RunsAVX2() {
    return rare_pair::KernelRuns(rare_pair::Kernel::AVX2);
}
bool RunsAVX512() {
    return rare_pair::KernelRuns(rare_pair::Kernel::AVX512);
}
bool RunsAVX512VBMI() {
    return rare_pair::KernelRuns(rare_pair::Kernel::AVX512VBMI);
}

constexpr TextEnd kNul = TextEnd::Nul;
constexpr TextEnd kLength = TextEnd::Length;
constexpr TextEnd kPatternCopy = TextEnd::PatternCopy;

std::vector<Routine> BuildTable() {
    using C = Convention;
    using R = ResultForm;
    std::vector<Routine> table{
        RowOf("InstrQV", C::InstrQV, R::Position, Address(&InstrQV))
            .ReadsPast(16, 0)
            .ReadsPatternStorage(6)
            .InLibrary(),
        RowOf("InstrQVEarlier", C::InstrQV, R::Position, Address(&InstrQVEarlier))
            .ReadsPast(16, 0)
            .ReadsPatternStorage(6),
        RowOf("InstrRef", C::InstrRef, R::Position, Address(&InstrRef)).ReadsPast(1, 3).InLibrary(),
        RowOf("BM", C::BM, R::Offset, Address(&BM))
            .Ends(kLength, kLength)
            .Patterns(2, kInt32Max, "BM takes patterns of 2 bytes or more")
            .InLibrary()
            .TimedWithEightByteForm(),
        RowOf("BMRavDB", C::BMRavDB, R::OffsetZeroForNone, Address(&BMRavDB))
            .Ends(kPatternCopy, kLength)
            .ReadsPast(0, 1)
            .Patterns(8, 254, "BMRavDB takes patterns of 8 to 254 bytes")
            .InLibrary()
            .TimedWithEightByteForm(),
        RowOf("InString", C::InString, R::PositionOrNotShorter, Address(&InString))
            .ReadsPast(3, 3)
            .InLibrary(),
        RowOf("InStringR", C::Strstr, R::Offset, Address(&InStringR))
            .Ends(kPatternCopy, kNul)
            .ReadsPatternStorage(4)
            .Patterns(1, kAnyLength, "InStringR takes patterns of 1 byte or more")
            .InLibrary(),
        RowOf("MemRarePair", C::Memmem, R::Offset, Address(&MemRarePair))
            .Ends(kLength, kLength)
            .InLibrary(),
        RowOf("MemRarePairSSE2", C::Memmem, R::Offset, Address(&MemRarePairSSE2))
            .Ends(kLength, kLength)
            .InLibrary(),
        RowOf("MemRarePairAVX2", C::Memmem, R::Offset, Address(&MemRarePairAVX2))
            .Ends(kLength, kLength)
            .InLibrary()
            .Needs("AVX2", &RunsAVX2),
        RowOf("MemRarePairAVX512", C::Memmem, R::Offset, Address(&MemRarePairAVX512))
            .Ends(kLength, kLength)
            .InLibrary()
            .Needs("AVX-512BW", &RunsAVX512),
        RowOf("MemRarePairAVX512VBMI", C::Memmem, R::Offset, Address(&MemRarePairAVX512VBMI))
            .Ends(kLength, kLength)
            .InLibrary()
            .Needs("AVX-512VBMI", &RunsAVX512VBMI),
        RowOf("MemRarePairPrepared", C::Memmem, R::Offset, Address(&MemRarePairPrepared))
            .Ends(kLength, kLength),
        RowOf("TextLength", C::TextLength, R::Length, Address(&TextLength)).ReadsPast(3, 0),
        RowOf("TextLengthBytewise", C::TextLength, R::Length, Address(&TextLengthBytewise))
            .InLibrary(),
        RowOf("strstr", C::Strstr, R::Offset, Address(&CStrstr)),
        RowOf("string_view::find", C::StringViewFind, R::Offset).Ends(kLength, kLength),
        RowOf("std::boyer_moore_searcher", C::BoyerMooreSearcher, R::Offset).Ends(kLength, kLength),
        RowOf("std::boyer_moore_horspool_searcher", C::HorspoolSearcher, R::Offset)
            .Ends(kLength, kLength),
    };
#if SEARCHBED_HAVE_MEMMEM  // a GNU and BSD extension, not in every C library
    table.push_back(RowOf("memmem", C::Memmem, R::Offset, Address(&memmem)).Ends(kLength, kLength));
#endif
    return table;
}

const std::vector<Routine> kTable = BuildTable();

int64_t OffsetOrNone(const void *found, const char *text) {
    return found == nullptr ? kNoMatch : static_cast<const char *>(found) - text;
}

template <typename Searcher>
int64_t SearchWith(const Search &s) {
    const char *end = s.text + s.length;
    const char *found = std::search(s.text, end, Searcher(s.pattern, s.pattern + s.patternLength));
    return found == end ? kNoMatch : found - s.text;
}

template <typename Function>
Function As(void (*function)()) {
    return reinterpret_cast<Function>(function);
}

}  // namespace

std::span<const Routine> Routines() {
    return kTable;
}

const Routine &RoutineNamed(std::string_view name) {
    for (const Routine &routine : kTable) {
        if (routine.name == name) {
            return routine;
        }
    }
    std::fprintf(stderr, "no routine %.*s in the table\n", static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

int64_t InvokeAs(Convention convention, void (*function)(), const Search &s) {
    const auto srclen = static_cast<int32_t>(s.length);
    const auto m = static_cast<int32_t>(s.patternLength);
    switch (convention) {
        case Convention::InstrQV: return As<InstrQVFunction>(function)(1, s.text, s.pattern, 0);
        case Convention::InstrRef:
            return As<InstrRefFunction>(function)(1, s.text, s.pattern, 0).position;
        case Convention::BM: return As<BMFunction>(function)(0, s.text, srclen, s.pattern, m);
        case Convention::BMRavDB: return As<BMRavDBFunction>(function)(s.text, s.pattern, m);
        case Convention::InString: return As<InStringFunction>(function)(1, s.text, s.pattern);
        case Convention::Strstr:
            return OffsetOrNone(As<StrstrFunction>(function)(s.text, s.pattern), s.text);
        case Convention::Memmem:
            return OffsetOrNone(
                As<MemmemFunction>(function)(s.text, s.length, s.pattern, s.patternLength), s.text);
        case Convention::TextLength: return As<TextLengthFunction>(function)(s.text);
        case Convention::StringViewFind: {
            const std::size_t found = std::string_view(s.text, s.length)
                                          .find(std::string_view(s.pattern, s.patternLength));
            return found == std::string_view::npos ? kNoMatch : static_cast<int64_t>(found);
        }
        case Convention::BoyerMooreSearcher:
            return SearchWith<std::boyer_moore_searcher<const char *>>(s);
        case Convention::HorspoolSearcher:
            return SearchWith<std::boyer_moore_horspool_searcher<const char *>>(s);
    }
    std::abort();
}

int64_t Invoke(const Routine &routine, const Search &search) {
    return InvokeAs(routine.convention, routine.function, search);
}

int64_t Expected(ResultForm form, const Search &search, int64_t model) {
    switch (form) {
        case ResultForm::Position:
            return model == kNoMatch || search.patternLength == 0 ? 0 : model + 1;
        case ResultForm::PositionOrNotShorter:
            if (search.patternLength >= search.length) {
                return -1;
            }
            return model == kNoMatch || search.patternLength == 0 ? 0 : model + 1;
        case ResultForm::Offset: return model;
        case ResultForm::OffsetZeroForNone: return model == kNoMatch ? 0 : model;
        case ResultForm::Length: return static_cast<int64_t>(search.length);
    }
    std::abort();
}

int64_t OffsetOf(ResultForm form, const Search &search, int64_t result) {
    switch (form) {
        case ResultForm::Position:
        case ResultForm::PositionOrNotShorter: return result <= 0 ? kNoMatch : result - 1;
        case ResultForm::Offset: return result < 0 ? kNoMatch : result;
        case ResultForm::OffsetZeroForNone:
            if (result != 0) {
                return result;
            }
            return search.patternLength <= search.length &&
                           std::memcmp(search.text, search.pattern, search.patternLength) == 0
                       ? 0
                       : kNoMatch;
        case ResultForm::Length: return kNoMatch;
    }
    std::abort();
}

std::size_t PatternReadableAfter(const Routine &routine, std::size_t length) {
    const std::size_t stored = routine.patternEnd == TextEnd::Nul ? length + 1 : length;
    const std::size_t storage_reach =
        routine.readsPatternStorage > stored ? routine.readsPatternStorage - stored : 0;
    return std::max(routine.readsPastPattern, storage_reach);
}

std::size_t LargestReadPastSource() {
    std::size_t slack = 0;
    for (const Routine &routine : kTable) {
        slack = std::max(slack, routine.readsPastSource);
    }
    return slack;
}

}  // namespace routines
