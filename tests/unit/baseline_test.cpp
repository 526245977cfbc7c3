// searchcheck --baseline: an earlier run's JSON file read back, and this run set beside it (which
// text got faster or slower beyond the spread the runs show, which verdicts changed), on small
// JSON files made here as searchcheck writes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "searchcheck/baseline.h"
#include "searchcheck/json_read.h"

namespace {

TEST(JsonRead, ReadsWhatSearchcheckWrites) {
    const JsonValue v =
        ReadJson(R"({"a": [1, -2.5e3, null, true, false], "b": {"c": "x\"\\\u00e9\n"}, "a2": []})");
    ASSERT_EQ(v["a"].items.size(), 5u);
    EXPECT_EQ(v["a"].items[1].number, -2500);
    EXPECT_TRUE(v["a"].items[2].IsNull());
    EXPECT_TRUE(v["a"].items[3].flag);
    EXPECT_EQ(v["a"].items[4].kind, JsonValue::Kind::Flag);
    EXPECT_FALSE(v["a"].items[4].flag);
    // \u00XX is the byte XX: searchcheck's writer escapes bytes.
    EXPECT_EQ(v["b"]["c"].text, "x\"\\\xe9\n");
    EXPECT_TRUE(v["none"]["deeper"].IsNull());
    EXPECT_EQ(v["a2"].kind, JsonValue::Kind::Array);
}

TEST(JsonRead, RefusesWhatIsNotJson) {
    for (const char *text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "\"open", "{} x", "[1] [2]",
                             "\"\\q\"", "\"\\u12\""}) {
        EXPECT_THROW(ReadJson(text), JsonError) << text;
    }
    std::string deep(100, '[');
    deep += std::string(100, ']');
    EXPECT_THROW(ReadJson(deep), JsonError);
}

// One text's row: the figures of the routine under test and of two others, and the routine's
// relative figure (median, quartiles).
struct Row {
    std::string name;
    double yours, other1, other2;
    double median, lower, upper;
};

std::string RowJson(const Row &r) {
    const auto n = [](double x) { return std::to_string(x); };
    return R"({"name": ")" + r.name + R"(", "cycles": [1, 1, 1], "middle_mean_cycles": [)" +
           n(r.yours) + ", " + n(r.other1) + ", " + n(r.other2) +
           R"(], "yours_relative": {"median": )" + n(r.median) + R"(, "lower_quartile": )" +
           n(r.lower) + R"(, "upper_quartile": )" + n(r.upper) + "}}";
}

// A run as its JSON file says it: the correctness set "random" with that many failures, the reach
// past the source, the processor.
std::string RunJson(const std::vector<Row> &rows, int failed = 0, int past_source = 0,
                    bool within = true, const std::string &processor = "CPU X") {
    std::string cases;
    for (const Row &r : rows) {
        cases += (cases.empty() ? "" : ", ") + RowJson(r);
    }
    return R"({"searchcheck": "1.0", "library": "lib.so", "symbol": "f", "machine": {"processor": ")" +
           processor +
           R"("}, "quick": true, "correctness": [{"name": "random", "cases": 9, "failed": )" +
           std::to_string(failed) + R"(}], "reach": {"past_source": {"guard_reach": )" +
           std::to_string(past_source) + R"(, "exact_reach": null, "within": )" +
           (within ? "true" : "false") +
           R"(}}, "speed": {"contenders": ["f", "A", "B"], "cases": [)" + cases +
           R"(]}, "passed": )" + (failed == 0 && within ? "true" : "false") + "}";
}

BaselineComparison Compare(const std::string &earlier, const std::string &now) {
    const JsonValue old_run = ReadJson(earlier);
    CheckBaseline(old_run);
    return CompareWithBaseline(old_run, ReadJson(now), "old.json");
}

TEST(Baseline, SameFiguresAreWithinTheSpreadOnEveryText) {
    const std::vector<Row> rows = {{"t1", 100, 10, 20, 5, 4.9, 5.1}, {"t2", 50, 5, 8, 7, 6.8, 7.2}};
    const BaselineComparison b = Compare(RunJson(rows), RunJson(rows));
    ASSERT_EQ(b.texts.size(), 2u);
    for (const TextAgainstBaseline &t : b.texts) {
        EXPECT_DOUBLE_EQ(t.ratio, 1.0);
        EXPECT_FALSE(t.beyond) << t.text;
    }
    EXPECT_TRUE(b.differences.empty());
    EXPECT_TRUE(b.changed.empty());
    EXPECT_EQ(b.verdict, "within the spread on all 2 texts");
}

TEST(Baseline, ADifferenceCountsOnlyBeyondBothSpreads) {
    // The others A and B move against each other by 4 % between the runs on t1 and t3, by 2 % on
    // t2 and t4: the spread between the runs is 1.4826 x 3 % (the median, in logs), some 4.5 %;
    // beyond it, a ratio more than some 13 % off.
    const std::vector<Row> before = {{"t1", 100, 10, 20, 5.0, 4.95, 5.05},
                                     {"t2", 100, 10, 20, 5.0, 4.95, 5.05},
                                     {"t3", 100, 10, 20, 5.0, 4.95, 5.05},
                                     {"t4", 100, 10, 20, 5.0, 4.60, 5.40}};
    const std::vector<Row> after = {
        {"t1", 100, 10.2, 19.6, 6.0, 5.95, 6.05},   // +20 %, both spreads apart: slower
        {"t2", 100, 10.1, 19.8, 5.25, 5.2, 5.3},    // +5 %: middle halves apart, under 3 spreads
        {"t3", 100, 10.2, 19.6, 4.0, 3.95, 4.05},   // -20 %: faster
        {"t4", 100, 10.1, 19.8, 6.0, 5.30, 6.50}};  // +20 %, but the middle halves overlap
    const BaselineComparison b = Compare(RunJson(before), RunJson(after));
    ASSERT_EQ(b.texts.size(), 4u);
    EXPECT_NEAR(b.texts[0].ratio, 1.2, 1e-9);
    EXPECT_TRUE(b.texts[0].beyond);
    EXPECT_FALSE(b.texts[1].beyond);
    EXPECT_TRUE(b.texts[2].beyond);
    EXPECT_FALSE(b.texts[3].beyond);
    EXPECT_GT(b.between_runs, 1.04);
    EXPECT_LT(b.between_runs, 1.05);
    EXPECT_EQ(b.verdict,
              "faster on 1 text, slower on 1: t1 +20.0 %, beyond the spread; 2 within "
              "the spread");
}

TEST(Baseline, OtherTextsAndProcessorAreNamed) {
    const BaselineComparison b = Compare(
        RunJson({{"t1", 1, 1, 1, 1, 1, 1}, {"gone", 1, 1, 1, 1, 1, 1}}),
        RunJson({{"t1", 1, 1, 1, 1, 1, 1}, {"new", 1, 1, 1, 1, 1, 1}}, 0, 0, true, "CPU Y"));
    EXPECT_EQ(b.differences, (std::vector<std::string>{"another processor: CPU X before, CPU Y now",
                                                       "timed in the earlier run only: gone",
                                                       "timed in this run only: new"}));
    EXPECT_EQ(b.texts.size(), 1u);
}

TEST(Baseline, ChangedCorrectnessAndReachAreNamed) {
    const std::vector<Row> rows = {{"t1", 1, 1, 1, 1, 1, 1}};
    const BaselineComparison b = Compare(RunJson(rows), RunJson(rows, 3, 16, false));
    EXPECT_EQ(b.changed,
              (std::vector<std::string>{
                  "random: passed before, 3 FAILED now",
                  "reach past the source: none, within before; 16 bytes, READ BEYOND now",
                  "result: passed before, FAILED now"}));
    // A reach that moved but stayed within is named too; a verdict that held is not.
    const BaselineComparison moved = Compare(RunJson(rows, 2, 8), RunJson(rows, 3, 1));
    EXPECT_EQ(moved.changed, (std::vector<std::string>{
                                 "reach past the source: 8 bytes, within before; 1 byte, within "
                                 "now"}));
}

TEST(Baseline, RefusesWhatIsNoRunOfItsOwn) {
    EXPECT_THROW(CheckBaseline(ReadJson(R"({"a": 1})")), JsonError);
    // Figures without the routine's relative spread: an older searchcheck's file.
    EXPECT_THROW(CheckBaseline(ReadJson(
                     R"({"searchcheck": "0.9", "reach": {}, "speed": {"cases": [{"name": "t",
                     "cycles": [5, 6]}]}})")),
                 JsonError);
    EXPECT_NO_THROW(CheckBaseline(ReadJson(R"({"searchcheck": "1", "reach": {}, "speed": null})")));
}

TEST(Baseline, AnotherModeIsSaid) {
    const std::string quick = RunJson({{"t1", 1, 1, 1, 1, 1, 1}});
    std::string full = quick;
    full.replace(full.find("\"quick\": true"), std::string("\"quick\": true").size(),
                 "\"quick\": false");
    EXPECT_EQ(Compare(quick, full).differences,
              (std::vector<std::string>{"the earlier run was --quick, this one is not"}));
    EXPECT_EQ(Compare(full, quick).differences,
              (std::vector<std::string>{"this run is --quick, the earlier one was not"}));
}

TEST(Baseline, AnUntimedRunIsSaidSo) {
    const std::string timed = RunJson({{"t1", 1, 1, 1, 1, 1, 1}});
    std::string untimed = timed;
    untimed.replace(untimed.find("\"speed\": {"), std::string("\"speed\": {").size(),
                    "\"speed\": null, \"x\": {");
    const BaselineComparison b = Compare(timed, untimed);
    EXPECT_EQ(b.differences, (std::vector<std::string>{"this run is not timed"}));
    EXPECT_EQ(b.verdict, "no text timed in both runs");
}

}  // namespace
