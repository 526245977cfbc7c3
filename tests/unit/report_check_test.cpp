// The report checker on small fixture reports: a well-formed report of each program passes, and
// each kind of fault fails at the line where it is, with that line shown.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "report_check.h"

namespace {

// The figures of one report: every number it prints and the banner line.
struct Figures {
    // Carries its own CR LF, because the report builders append the next text straight after it. A
    // fixture that leaves the line end out therefore runs the banner into what follows.
    std::string banner = "Intel(R) Core(TM) i7-4770 CPU @ 3.40GHz (SSE4)\r\n";
    int64_t bm[3] = {1500, 1490, 1510};
    // The three counts of a group are set so that their mean is exact: 2115 / 3 = 705 here, 4500 /
    // 3 = 1500 for bm and 3003 / 3 = 1001 for instring. Changing a count means changing its
    // average below too.
    int64_t bmravdb[3] = {700, 705, 710};
    int64_t instring[3] = {1000, 1001, 1002};
    // Three runs for each of the three patterns, laid out pattern by pattern: entries 0 to 2 are
    // TestSubE, 3 to 5 TestSubD, 6 to 8 TestSubX. They sum to 935 + 1215 + 1165 = 3315.
    int64_t instrqv[9] = {320, 310, 305, 400, 410, 405, 390, 395, 380};
    int64_t avg_instrqv = 368;  // 3315 / 9
    int64_t avg_bmravdb = 705;
    int64_t avg_bm = 1500;
    int64_t avg_instring = 1001;
    // Both divisions round down: 331500 / 9 gives 36833, and 36833 / 1001 = 36.79 gives 36.
    int64_t ratio = 36;  // floor(331500 / 9) / 1001
    // In the order CodeSizes prints them: InstrQV, BM, BMRavDB, InStringR.
    int64_t sizes[4] = {388, 199, 395, 305};
};

// Takes 64 bits so that a fixture can hold negative counts and values wider than the programs' own
// 32-bit figures.
std::string N(int64_t value) {
    return std::to_string(value);
}

// Shared by both programs' fixtures: the BMRavDB, InString and InstrQV timing runs.
std::string SharedTimings(const Figures &f) {
    std::string r;
    r += N(f.bmravdb[0]) + "\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n";
    r += N(f.bmravdb[1]) + "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n";
    r += N(f.bmravdb[2]) + "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n";
    r += "\r\n";
    r += N(f.instring[0]) + "\tInString, 1, addr Mainstr, addr TestSubE\r\n";
    r += N(f.instring[1]) + "\tInString, 1, addr Mainstr, addr TestSubD\r\n";
    r += N(f.instring[2]) + "\tInString, 1, addr Mainstr, addr TestSubX\r\n";
    r += "\r\n";
    const char *patterns[] = {"TestSubE", "TestSubD", "TestSubX"};
    // The outer loop picks the pattern and the inner one repeats it, so run 1, i 2 prints
    // instrqv[5] = 405 beside TestSubD. Each group of three ends with an empty line, the last one
    // included; the "\r\n\r\nAverage" faults below rely on that.
    for (int run = 0; run < 3; ++run) {
        for (int i = 0; i < 3; ++i) {
            r += N(f.instrqv[run * 3 + i]) + "\tInstrQV, 1, addr Mainstr, addr " + patterns[run] +
                 ", 0\r\n";
        }
        r += "\r\n";
    }
    return r;
}

// Both programs print all four sizes, so BM has a line here even in searchbench's report, which
// has no BM timing.
std::string CodeSizes(const Figures &f) {
    return "InstrQV      = " + N(f.sizes[0]) + "\r\nBM           = " + N(f.sizes[1]) +
           "\r\nBMRavDB      = " + N(f.sizes[2]) + "\r\nInStringR    = " + N(f.sizes[3]) + "\r\n";
}

// Builds 40 lines when the banner ends its own line: BM timings on 5 to 7, the shared timings from
// 9, averages on 30 to 33, the ratio on 34 and the sizes on 37 to 40. The fault table names these
// numbers, so a line added here shifts them.
std::string SearchbedReport(const Figures &f = {}) {
    std::string r = f.banner;
    // The empty line after the correctness line is a bare LF, while those between timing groups
    // are CR LF. The checker tells the two apart, so the fixture must keep the mix.
    r += "Test correctness: OK\r\n\nCycle counts:\r\n";
    r += N(f.bm[0]) + "\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n";
    r += N(f.bm[1]) + "\tBM, 0, addr Mainstr, sMain, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n";
    r += N(f.bm[2]) + "\tBM, 0, addr Mainstr, sMain, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n";
    r += "\r\n";
    r += SharedTimings(f);
    r += "Average cycle counts:\r\n";
    r += N(f.avg_instrqv) + "\t InstrQV (qv1994)\r\n";
    r += N(f.avg_bmravdb) + "\t BMRavDB (Ravno)\r\n";
    r += N(f.avg_bm) + "\t BM (Boyer-Moore Drask)\r\n";
    r += N(f.avg_instring) + "\t InString (Nupa32 Lib)\r\nInstrQV : InString = ";
    r += N(f.ratio) + " %\r\n\nCode sizes:\r\n";
    r += CodeSizes(f);
    return r;
}

// Differs from searchbed's report in having an empty CR LF line in place of the correctness line,
// no BM timings or BM average, a singular "count" in the heading, and no empty line before the
// sizes. That makes 33 lines, with the averages on 25 to 27 and the ratio on 28.
std::string SearchbenchReport(const Figures &f = {}) {
    std::string r = f.banner;
    r += "\r\nCycle counts:\r\n";
    r += SharedTimings(f);
    r += "Average cycle count:\r\n";
    r += N(f.avg_instrqv) + "\t InstrQV (qv1994)\r\n";
    r += N(f.avg_bmravdb) + "\t BMRavDB (Ravno)\r\n";
    r += N(f.avg_instring) + "\t NupaLib InstringR\r\nInstrQV : InstringR = ";
    r += N(f.ratio) + " %\r\nCode sizes:\r\n";
    r += CodeSizes(f);
    return r;
}

// Counts LF bytes, so a bare LF is a line of its own and a tail without a line end is not counted.
int LineCount(const std::string &text) {
    int lines = 0;
    for (char c : text) {
        lines += c == '\n';
    }
    return lines;
}

// Replaces the first occurrence of `from`, which the fixture must contain.
std::string Replaced(std::string text, const std::string &from, const std::string &to) {
    // A missing `from` is recorded as a failure but does not stop the test; the text comes back
    // unchanged. Without this check a stale fixture would feed the checker a good report and blame
    // the checker for passing it.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "fixture lacks " << from;
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Each variant changes just the figures its case is about, together with the averages and ratio
// that depend on them, and is then printed as both programs' reports.
TEST(ReportCheck, WellFormedReportsPass) {
    Figures level0;
    // No level in brackets and no line end: the next text of the report follows on the same line.
    level0.banner = "Some CPU without SSE";
    Figures no_brand;
    // An empty brand still leaves the space that stands before the bracket.
    no_brand.banner = " (SSE2)\r\n";
    Figures inner_spaces;
    inner_spaces.banner = "AMD  Ryzen 7   (SSE4)\r\n";
    // A negative count, which the measurement does not produce: its group's average is not
    // checked, since how an average treats one is left open.
    Figures negative;
    // The sum is -12, so a plain mean would be -4; the report prints 0 and must still pass.
    negative.bm[0] = -3;
    negative.bm[1] = -4;
    negative.bm[2] = -5;
    negative.avg_bm = 0;
    // floor(449900 / 9) / 5 = 9997; from the rounded-down average 499 it would be 9980.
    Figures exact_ratio;
    exact_ratio.instring[0] = exact_ratio.instring[1] = exact_ratio.instring[2] = 5;
    exact_ratio.avg_instring = 5;
    for (int64_t &count : exact_ratio.instrqv) {
        count = 500;
    }
    // One count of 499 makes the sum 4499, which 9 does not divide: the average drops to 499 and
    // the remainder shows up in the ratio.
    exact_ratio.instrqv[8] = 499;
    exact_ratio.avg_instrqv = 499;
    exact_ratio.ratio = 9997;
    // 100 x CycleSum = 4.5e9 does not fit in 32 bits.
    Figures wide_product;
    for (int64_t &count : wide_product.instrqv) {
        count = 5000000;
    }
    // The sum is 45000000, so the ratio is 4500000000 / 9 / 1000 = 500000.
    wide_product.avg_instrqv = 5000000;
    wide_product.avg_instring = 1000;
    wide_product.instring[0] = 999;
    wide_product.instring[2] = 1001;
    wide_product.instring[1] = 1000;
    wide_product.ratio = 500000;
    // With an InString average of 0 there is nothing to divide by, and the report must print a
    // ratio of 0.
    Figures instring_zero;
    instring_zero.instring[0] = instring_zero.instring[1] = instring_zero.instring[2] = 0;
    instring_zero.avg_instring = 0;
    instring_zero.ratio = 0;

    const struct {
        const char *name;
        Figures figures;
    } cases[] = {{"typical", {}},
                 {"SSE level 0", level0},
                 {"no brand text", no_brand},
                 {"inner spaces", inner_spaces},
                 {"negative count", negative},
                 {"exact ratio", exact_ratio},
                 {"64-bit product", wide_product},
                 {"InString average 0", instring_zero}};
    for (const auto &c : cases) {
        const std::string bed = SearchbedReport(c.figures);
        const ReportCheck bed_check = CheckReport(ReportKind::Searchbed, bed);
        EXPECT_TRUE(bed_check.ok) << c.name << ": " << bed_check.message;
        const std::string bench = SearchbenchReport(c.figures);
        const ReportCheck bench_check = CheckReport(ReportKind::Searchbench, bench);
        EXPECT_TRUE(bench_check.ok) << c.name << ": " << bench_check.message;
    }
    // Pins the fixtures' lengths, since the fault tables below name places by line number.
    EXPECT_EQ(LineCount(SearchbedReport()), 40);
    EXPECT_EQ(LineCount(SearchbenchReport()), 33);
}

struct Fault {
    const char *name;
    // Gets the good report and returns the faulty one. Some faults ignore the argument and build a
    // whole report from other figures.
    std::function<std::string(std::string)> apply;
    const char *where;  // the place the message must name, "line N,"
};

// `good` must pass first, or a fault's failure would prove nothing; if it does not, the helper
// returns before trying any fault.
void ExpectEachFaultFails(ReportKind kind, const std::string &good,
                          std::initializer_list<Fault> faults) {
    ASSERT_TRUE(CheckReport(kind, good).ok) << CheckReport(kind, good).message;
    for (const Fault &fault : faults) {
        // Every fault starts from the untouched `good`, so faults do not add up.
        const ReportCheck check = CheckReport(kind, fault.apply(good));
        EXPECT_FALSE(check.ok) << fault.name;
        EXPECT_NE(check.message.find(fault.where), std::string::npos)
            << fault.name << ": expected the message to name " << fault.where << ", got\n"
            << check.message;
    }
}

// The closure keeps its own copies, as it is called after the arguments are gone. Being
// std::string, they can also hold a NUL, which the brand fault needs.
std::function<std::string(std::string)> Replace(std::string from, std::string to) {
    return [from, to](std::string text) { return Replaced(std::move(text), from, to); };
}

TEST(ReportCheck, EachSearchbedFaultFailsAtItsLine) {
    Figures bad_average;
    // The BM counts still average 1500, so the wrong line is the average on 32, not a timing.
    bad_average.avg_bm = 1501;
    Figures bad_ratio;
    // 37 is also what rounding 36.79 to the nearest would give, so this shows that the checker
    // wants the ratio rounded down.
    bad_ratio.ratio = 37;
    Figures from_rounded_average;  // the ratio taken from AvgInstrQV instead of the sum
    from_rounded_average.instring[0] = from_rounded_average.instring[1] = 5;
    from_rounded_average.instring[2] = 5;
    from_rounded_average.avg_instring = 5;
    for (int64_t &count : from_rounded_average.instrqv) {
        count = 500;
    }
    from_rounded_average.instrqv[8] = 499;
    from_rounded_average.avg_instrqv = 499;
    // 49900 / 5 = 9980, where the sum gives 9997. The averages are right, so the ratio line alone
    // is at fault.
    from_rounded_average.ratio = 9980;
    Figures ratio_with_zero_instring;
    ratio_with_zero_instring.instring[0] = ratio_with_zero_instring.instring[1] = 0;
    ratio_with_zero_instring.instring[2] = 0;
    ratio_with_zero_instring.avg_instring = 0;
    ratio_with_zero_instring.ratio = 36;
    Figures zero_size;
    zero_size.sizes[2] = 0;
    const std::string good = SearchbedReport();
    ExpectEachFaultFails(
        ReportKind::Searchbed, good,
        {
            {"OK missing", Replace("Test correctness: OK", "Test correctness:"), "line 2,"},
            {"a failing case",
             Replace("correctness: OK", "correctness:\r\nSmSrcU, SmPat7:  \t0\texpected 51, d=-51"),
             "line 2,"},
            {"bare LF as CR LF", Replace("OK\r\n\n", "OK\r\n\r\n"), "line 3,"},
            {"missing CR", Replace("Cycle counts:\r\n", "Cycle counts:\n"), "line 4,"},
            {"CR CR LF", Replace("TestSubEx)-1\r\n", "TestSubEx)-1\r\r\n"), "line 5,"},
            {"TAB as spaces", Replace("1490\tBM", "1490    BM"), "line 6,"},
            {"number with a leading zero", Replace("\r\n705\t", "\r\n0705\t"), "line 10,"},
            {"number with a plus sign", Replace("\r\n1001\tIn", "\r\n+1001\tIn"), "line 14,"},
            {"a timing too many",
             Replace("\r\n\r\nAverage",
                     "\r\n380\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"
                     "\r\nAverage"),
             "line 28,"},
            {"wrong literal", Replace("Average cycle counts:", "Average cycle count:"), "line 29,"},
            {"ratio label of searchbench", Replace("InString = ", "InstringR = "), "line 34,"},
            {"no empty line before the sizes", Replace(" %\r\n\nCode", " %\r\nCode"), "line 35,"},
            {"label one space short", Replace("InstrQV      = ", "InstrQV     = "), "line 37,"},
            {"last line missing", Replace("InStringR    = 305\r\n", ""), "line 40,"},
            {"last line without its line end", Replace("= 305\r\n", "= 305"), "line 40,"},
            {"an extra line", [](std::string r) { return r + "\r\n"; }, "line 41,"},
            {"a NUL at the end", [](std::string r) { return r + '\0'; }, "line 41,"},
            {"empty output", [](std::string) { return std::string(); }, "line 1,"},
            {"brand with a leading space", Replace("Intel", " Intel"), "line 1,"},
            {"banner without its line end", Replace("(SSE4)\r\n", "(SSE4)"), "line 1,"},
            {"banner with LF only", Replace("(SSE4)\r\n", "(SSE4)\n"), "line 1,"},
            {"SSE level 5", Replace("(SSE4)", "(SSE5)"), "line 1,"},
            {"a NUL in the brand", Replace("Intel", std::string("Int\0el", 6)), "line 1,"},
            {"searchbench's report", [](std::string) { return SearchbenchReport(); }, "line 2,"},
            {"BM average off by one", [&](std::string) { return SearchbedReport(bad_average); },
             "line 32,"},
            {"ratio off by one", [&](std::string) { return SearchbedReport(bad_ratio); },
             "line 34,"},
            {"ratio from the rounded average",
             [&](std::string) { return SearchbedReport(from_rounded_average); }, "line 34,"},
            {"ratio not 0 with InString average 0",
             [&](std::string) { return SearchbedReport(ratio_with_zero_instring); }, "line 34,"},
            {"code size 0", [&](std::string) { return SearchbedReport(zero_size); }, "line 39,"},
        });
}

TEST(ReportCheck, EachSearchbenchFaultFailsAtItsLine) {
    const std::string good = SearchbenchReport();
    ExpectEachFaultFails(
        ReportKind::Searchbench, good,
        {
            {"a correctness line", Replace("\r\n\r\nCycle", "\r\nTest correctness: OK\r\n\nCycle"),
             "line 2,"},
            {"no empty line after the banner", Replace("\r\n\r\nCycle", "\r\nCycle"), "line 2,"},
            {"a BM timing",
             Replace("Cycle counts:\r\n",
                     "Cycle counts:\r\n1500\tBM, 0, addr Mainstr, sMain, "
                     "addr TestSubEx, (SIZEOF TestSubEx)-1\r\n"),
             "line 4,"},
            {"a timing too many",
             Replace("\r\n\r\nAverage",
                     "\r\n380\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"
                     "\r\nAverage"),
             "line 23,"},
            {"plural heading", Replace("Average cycle count:", "Average cycle counts:"),
             "line 24,"},
            {"searchbed's InString label",
             Replace("\t NupaLib InstringR", "\t InString (Nupa32 Lib)"), "line 27,"},
            {"searchbed's ratio label", Replace("InstringR = ", "InString = "), "line 28,"},
            {"empty line before the sizes", Replace(" %\r\nCode", " %\r\n\nCode"), "line 29,"},
            {"a BM average line",
             Replace("\t BMRavDB (Ravno)\r\n",
                     "\t BMRavDB (Ravno)\r\n1500\t BM (Boyer-Moore "
                     "Drask)\r\n"),
             "line 27,"},
            {"searchbed's report", [](std::string) { return SearchbedReport(); }, "line 2,"},
        });
}

TEST(ReportCheck, MessageShowsExpectedAndGotEscaped) {
    const ReportCheck check =
        CheckReport(ReportKind::Searchbed,
                    Replaced(SearchbedReport(), "TestSubEx)-1\r\n", "TestSubEx)-1\r\r\n"));
    ASSERT_FALSE(check.ok);
    // Columns count from 1: the number and TAB take 5, the text up to "-1" ends at 69, the first
    // CR is 70, and the second CR stands at 71, where the LF should be.
    EXPECT_NE(check.message.find("line 5, column 71"), std::string::npos) << check.message;
    // The expected side shows <number> because a timing may have any value, while the got side
    // below shows the actual 1500. Control bytes are escaped on both, or the doubled CR could not
    // be seen.
    EXPECT_NE(check.message.find(
                  "expected: \"<number>\\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF "
                  "TestSubEx)-1\\r\\n\""),
              std::string::npos)
        << check.message;
    EXPECT_NE(check.message.find("got:      \"1500\\tBM, 0, addr Mainstr, sMain, addr TestSubEx, "
                                 "(SIZEOF TestSubEx)-1\\r\\r\\n\""),
              std::string::npos)
        << check.message;
}

// A machine that runs the routines has SSE and SSE2: a lower level in a real run means the banner
// is missing or wrong.
TEST(ReportCheck, BannerBelowTheLeastRealLevelFails) {
    const struct {
        const char *banner;
        bool passes;
    } cases[] = {{"", false},
                 {"Some CPU", false},
                 {"Some CPU (SSE1)\r\n", false},
                 {"Some CPU (SSE2)\r\n", true},
                 {"Some CPU (SSE4)\r\n", true}};
    for (const auto &c : cases) {
        Figures figures;
        figures.banner = c.banner;
        for (ReportKind kind : {ReportKind::Searchbed, ReportKind::Searchbench}) {
            const std::string report = kind == ReportKind::Searchbed ? SearchbedReport(figures)
                                                                     : SearchbenchReport(figures);
            // The third argument sets the lowest level accepted. Without it, WellFormedReportsPass
            // shows a banner with no SSE level passing.
            const ReportCheck check = CheckReport(kind, report, kLeastRealSseLevel);
            EXPECT_EQ(check.ok, c.passes) << c.banner << ": " << check.message;
            if (!c.passes) {
                EXPECT_NE(check.message.find("line 1,"), std::string::npos) << check.message;
            }
        }
    }
}

TEST(ReportCheck, ParsesProgramNames) {
    // Starts as the other value, so the first parse must really write through the pointer; the
    // second then has to change it back.
    ReportKind kind = ReportKind::Searchbench;
    EXPECT_TRUE(ParseReportKind("searchbed", &kind));
    EXPECT_EQ(kind, ReportKind::Searchbed);
    EXPECT_TRUE(ParseReportKind("searchbench", &kind));
    EXPECT_EQ(kind, ReportKind::Searchbench);
    // Names match by exact case, and an empty name is refused.
    EXPECT_FALSE(ParseReportKind("Searchbed", &kind));
    EXPECT_FALSE(ParseReportKind("", &kind));
}

}  // namespace
