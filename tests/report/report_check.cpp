/*
 * Checks a captured report byte by byte against a table that describes one of two program layouts,
 * then recomputes the averages and the ratio printed in it. The layout builders produce lists of
 * lines made of typed segments; the matcher walks them with one cursor into the output and stores
 * the timings, averages and ratio as it passes them. The arithmetic is checked only once the whole
 * text has matched, because it needs those stored numbers. Checking stops at the first difference,
 * which is turned into a message giving its position, the expected text and the text found.
 */
#include "report_check.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// --- the layouts ---------------------------------------------------------------------------

enum class Group { None, BM, BMRavDB, InString, InstrQV };

// Match and Rendered treat every kind except Literal and Banner as a number, and MatchNumber
// applies the code size rule to whatever is not Timing, Average or Ratio. A new kind therefore
// needs its own case in all three.
enum class SegmentKind {
    Literal,   // exactly these bytes
    Banner,    // brand text, then " (SSE" digit ")\r\n", or nothing at all for level 0
    Timing,    // a per-call count of the segment's group
    Average,   // the average of the segment's group
    Ratio,     // InstrQV's cost in percent of InString's
    CodeSize,  // a routine's code size in bytes
};

struct Segment {
    SegmentKind kind;
    std::string_view text = {};  // Literal: its bytes; CodeSize: the line's label
    Group group = Group::None;
};

using Line = std::vector<Segment>;

// The views in a layout do not own their bytes. The builders here pass string literals, which live
// as long as the process; text built at run time would have to outlive the layout.
struct Layout {
    std::string_view program;
    std::vector<Line> lines;
};

Line LiteralLine(std::string_view bytes) {
    return {{SegmentKind::Literal, bytes}};
}

// Must be the only segment of its line and have a line after it: at SSE level 0 the matcher finds
// the end of the brand by looking for the text that opens the next line.
Line BannerLine() {
    return {{SegmentKind::Banner}};
}

// The number comes first and the label carries the tab and the line end, so the digits start in
// column 1, as they do on the timing lines.
Line AverageLine(Group group, std::string_view label) {
    return {{SegmentKind::Average, {}, group}, {SegmentKind::Literal, label}};
}

Line RatioLine(std::string_view opening) {
    return {
        {SegmentKind::Literal, opening}, {SegmentKind::Ratio}, {SegmentKind::Literal, " %\r\n"}};
}

Line CodeSizeLine(std::string_view label) {
    return {{SegmentKind::Literal, label},
            {SegmentKind::CodeSize, label},
            {SegmentKind::Literal, "\r\n"}};
}

// Appends one run of timing lines, one per literal, each repeated `repeat` times, and the empty
// line that closes the run.
void AddTimingRun(Layout &layout, Group group, std::initializer_list<std::string_view> literals,
                  int repeat = 1) {
    // Copies of one literal stay together: one literal with a repeat of 3 gives three equal lines
    // and then the empty line, not three separate runs.
    for (std::string_view literal : literals) {
        for (int i = 0; i < repeat; ++i) {
            layout.lines.push_back(
                {{SegmentKind::Timing, {}, group}, {SegmentKind::Literal, literal}});
        }
    }
    layout.lines.push_back(LiteralLine("\r\n"));
}

// The timings both programs share: BMRavDB, InString, and three runs of InstrQV.
void AddSharedTimings(Layout &layout) {
    AddTimingRun(layout, Group::BMRavDB,
                 {"\tBMRavDB, addr Mainstr, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n",
                  "\tBMRavDB, addr Mainstr, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n",
                  "\tBMRavDB, addr Mainstr, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"});
    AddTimingRun(layout, Group::InString,
                 {"\tInString, 1, addr Mainstr, addr TestSubE\r\n",
                  "\tInString, 1, addr Mainstr, addr TestSubD\r\n",
                  "\tInString, 1, addr Mainstr, addr TestSubX\r\n"});
    // Three runs of three lines put nine counts in the InstrQV group, against three in each other
    // timed group. The average and the ratio divide by the number of counts collected, so changing
    // a repeat here needs no change in the arithmetic.
    AddTimingRun(layout, Group::InstrQV, {"\tInstrQV, 1, addr Mainstr, addr TestSubE, 0\r\n"}, 3);
    AddTimingRun(layout, Group::InstrQV, {"\tInstrQV, 1, addr Mainstr, addr TestSubD, 0\r\n"}, 3);
    AddTimingRun(layout, Group::InstrQV, {"\tInstrQV, 1, addr Mainstr, addr TestSubX, 0\r\n"}, 3);
}

// The padding before each equals sign is part of the literal and is compared byte for byte like
// the rest.
void AddCodeSizes(Layout &layout) {
    layout.lines.push_back(CodeSizeLine("InstrQV      = "));
    layout.lines.push_back(CodeSizeLine("BM           = "));
    layout.lines.push_back(CodeSizeLine("BMRavDB      = "));
    layout.lines.push_back(CodeSizeLine("InStringR    = "));
}

Layout SearchbedLayout() {
    Layout layout{"searchbed", {}};
    layout.lines.push_back(BannerLine());
    layout.lines.push_back(LiteralLine("Test correctness: OK\r\n"));
    // A bare LF, unlike the CR LF of the neighbouring lines. The comparison is exact, so making
    // the line ends uniform here would reject a matching report.
    layout.lines.push_back(LiteralLine("\n"));
    layout.lines.push_back(LiteralLine("Cycle counts:\r\n"));
    AddTimingRun(layout, Group::BM,
                 {"\tBM, 0, addr Mainstr, sMain, addr TestSubEx, (SIZEOF TestSubEx)-1\r\n",
                  "\tBM, 0, addr Mainstr, sMain, addr TestSubDx, (SIZEOF TestSubDx)-1\r\n",
                  "\tBM, 0, addr Mainstr, sMain, addr TestSubXx, (SIZEOF TestSubXx)-1\r\n"});
    AddSharedTimings(layout);
    layout.lines.push_back(LiteralLine("Average cycle counts:\r\n"));
    // The averages come in a different order from the timings. That is harmless because each
    // number is filed under its group, not by its position.
    layout.lines.push_back(AverageLine(Group::InstrQV, "\t InstrQV (qv1994)\r\n"));
    layout.lines.push_back(AverageLine(Group::BMRavDB, "\t BMRavDB (Ravno)\r\n"));
    layout.lines.push_back(AverageLine(Group::BM, "\t BM (Boyer-Moore Drask)\r\n"));
    layout.lines.push_back(AverageLine(Group::InString, "\t InString (Nupa32 Lib)\r\n"));
    layout.lines.push_back(RatioLine("InstrQV : InString = "));
    layout.lines.push_back(LiteralLine("\n"));
    layout.lines.push_back(LiteralLine("Code sizes:\r\n"));
    AddCodeSizes(layout);
    return layout;
}

// Differs from the other layout in having no correctness line and no BM timings or average, and in
// the wording of some headings and labels. BM still appears among the code sizes.
Layout SearchbenchLayout() {
    Layout layout{"searchbench", {}};
    layout.lines.push_back(BannerLine());
    layout.lines.push_back(LiteralLine("\r\n"));
    layout.lines.push_back(LiteralLine("Cycle counts:\r\n"));
    AddSharedTimings(layout);
    layout.lines.push_back(LiteralLine("Average cycle count:\r\n"));
    layout.lines.push_back(AverageLine(Group::InstrQV, "\t InstrQV (qv1994)\r\n"));
    layout.lines.push_back(AverageLine(Group::BMRavDB, "\t BMRavDB (Ravno)\r\n"));
    // This label differs from the one in the other layout but belongs to the same group, so it is
    // checked against the InString timings.
    layout.lines.push_back(AverageLine(Group::InString, "\t NupaLib InstringR\r\n"));
    layout.lines.push_back(RatioLine("InstrQV : InstringR = "));
    layout.lines.push_back(LiteralLine("Code sizes:\r\n"));
    AddCodeSizes(layout);
    return layout;
}

const char *GroupName(Group group) {
    switch (group) {
        case Group::BM: return "BM";
        case Group::BMRavDB: return "BMRavDB";
        case Group::InString: return "InString";
        case Group::InstrQV: return "InstrQV";
        case Group::None: break;
    }
    return "?";
}

// --- messages --------------------------------------------------------------------------------

// Lines of garbage with no LF are cut here in messages.
constexpr std::size_t kLongestShownLine = 200;

// Makes control bytes visible, so that a wrong line end shows up in a message. Bytes outside
// printable ASCII become two hex digits: 0x1B is shown as \x1B. Backslash and quote are escaped as
// well, which keeps the quoted text unambiguous.
std::string Escaped(std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (char c : bytes) {
        // The unsigned conversion matters for bytes from 0x80 up: with a signed char, the shift
        // below would give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '\r': text += "\\r"; break;
            case '\n': text += "\\n"; break;
            case '\t': text += "\\t"; break;
            case '\\': text += "\\\\"; break;
            case '"': text += "\\\""; break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    text += c;
                } else {
                    text += "\\x";
                    text += kHex[byte >> 4];
                    text += kHex[byte & 15];
                }
        }
    }
    return text;
}

std::string Rendered(const Line &line) {
    std::string text;
    for (const Segment &segment : line) {
        switch (segment.kind) {
            case SegmentKind::Literal: text += Escaped(segment.text); break;
            case SegmentKind::Banner: text += "<brand> (SSE<digit>)\\r\\n"; break;
            default: text += "<number>";
        }
    }
    return text;
}

// Adds the quotes only. Callers pass text that has already been through Escaped or Rendered;
// escaping again here would double the backslashes.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

// --- matching --------------------------------------------------------------------------------

// A number of the report: its value, where it starts in the output, its layout line.
struct Found {
    int32_t value;
    std::size_t pos;
    std::size_t line;
};

// Holds the cursor, the current layout line and the numbers found so far. Nothing resets them, so
// one matcher serves one Run.
class ReportMatcher {
  public:
    ReportMatcher(const Layout &layout, std::string_view output, uint32_t min_sse_level)
        : layout_(layout), output_(output), min_sse_level_(min_sse_level) {}

    ReportCheck Run() {
        // The loop variable is a member because NextLineStart, MatchNumber and Fail all need to
        // know which layout line is being matched.
        for (line_ = 0; line_ < layout_.lines.size(); ++line_) {
            const Line &line = layout_.lines[line_];
            for (std::size_t s = 0; s < line.size(); ++s) {
                if (!Match(line[s], s + 1 < line.size() ? nullptr : NextLineStart())) {
                    return {false, message_};
                }
            }
        }
        if (pos_ != output_.size()) {
            // After the loop line_ is one past the last layout line, so the expected text has to
            // be passed in: Fail's default would index layout_.lines with it.
            return Fail(pos_, "output goes on after the report's last line", "(end of output)");
        }
        if (!ArithmeticHolds()) {
            return {false, message_};
        }
        // Counts LF bytes in the output, not layout lines. At SSE level 0 the two differ by one,
        // because the banner has no line end of its own.
        std::size_t lines = 0;
        for (char c : output_) {
            lines += c == '\n';
        }
        return {true, std::string(layout_.program) + " report: " + std::to_string(lines) +
                          " lines, layout and arithmetic as expected"};
    }

  private:
    const Segment *NextLineStart() const {
        return line_ + 1 < layout_.lines.size() ? &layout_.lines[line_ + 1].front() : nullptr;
    }

    bool Match(const Segment &segment, const Segment *next_line_start) {
        switch (segment.kind) {
            case SegmentKind::Literal: return MatchLiteral(segment.text);
            case SegmentKind::Banner: return MatchBanner(next_line_start);
            default: return MatchNumber(segment);
        }
    }

    // Moves the cursor only on a full match; otherwise the error points at the first differing
    // byte. If "Cycle counts:\n" stands where "Cycle counts:\r\n" is expected, 13 bytes agree and
    // the message points at the LF.
    bool MatchLiteral(std::string_view literal) {
        std::size_t same = 0;
        while (same < literal.size() && pos_ + same < output_.size() &&
               output_[pos_ + same] == literal[same]) {
            ++same;
        }
        if (same == literal.size()) {
            pos_ += same;
            return true;
        }
        Fail(pos_ + same, "the bytes differ from the report's text");
        return false;
    }

    // A number as DwordToText writes it: an optional minus sign and decimal digits, no leading
    // zero, no "-0", within the signed 32-bit range.
    bool MatchNumber(const Segment &segment) {
        // Reading stops after 11 digits, which keeps magnitude far from 64-bit overflow. Nothing
        // too long slips through: 11 digits without a leading zero are at least 10000000000, above
        // both limits. The limits differ by sign, so -2147483648 is accepted and 2147483648 is
        // not.
        std::size_t end = pos_;
        const bool negative = end < output_.size() && output_[end] == '-';
        end += negative;
        const std::size_t first_digit = end;
        int64_t magnitude = 0;
        while (end < output_.size() && output_[end] >= '0' && output_[end] <= '9' &&
               end - first_digit < 11) {
            magnitude = magnitude * 10 + (output_[end] - '0');
            ++end;
        }
        const std::size_t digits = end - first_digit;
        const bool well_formed =
            digits > 0 && !(digits > 1 && output_[first_digit] == '0') &&
            !(negative && magnitude == 0) &&
            magnitude <= (negative ? int64_t{2147483648} : int64_t{2147483647});
        if (!well_formed) {
            Fail(pos_, "expected a decimal number as DwordToText writes it");
            return false;
        }
        const auto value = static_cast<int32_t>(negative ? -magnitude : magnitude);
        // Keeps the start of the number, since pos_ moves past it and a later arithmetic error has
        // to point back here.
        const Found found{value, pos_, line_};
        pos_ = end;
        switch (segment.kind) {
            case SegmentKind::Timing: timings_[Index(segment.group)].push_back(found); break;
            case SegmentKind::Average: averages_[Index(segment.group)] = found; break;
            case SegmentKind::Ratio: ratio_ = found; break;
            default:
                if (value <= 0) {
                    Fail(found.pos, "a routine's code size must be at least one byte");
                    return false;
                }
        }
        return true;
    }

    // " (SSE" digit ")", the digit from `lowest` to `highest`.
    static constexpr std::size_t kLevelSuffixSize = 7;
    // Looks only at the last seven bytes, so a similar text earlier in the brand is ignored. The
    // caller chooses the digit range: 1 to 4 to accept a level, 0 to 9 to recognise any suffix of
    // this shape.
    static bool EndsWithLevel(std::string_view text, char lowest, char highest) {
        if (text.size() < kLevelSuffixSize) {
            return false;
        }
        const std::string_view suffix = text.substr(text.size() - kLevelSuffixSize);
        return suffix.substr(0, 5) == " (SSE" && suffix[5] >= lowest && suffix[5] <= highest &&
               suffix[6] == ')';
    }

    // The banner's line: the brand text (no leading space, no NUL, CR or LF) and " (SSE" digit
    // ")\r\n". With SSE level 0 only the brand text is written, and the next line's first text
    // follows it on the same line.
    bool MatchBanner(const Segment *next_line_start) {
        std::size_t line_end = pos_;
        while (line_end < output_.size() && output_[line_end] != '\r' &&
               output_[line_end] != '\n') {
            ++line_end;
        }
        const std::string_view content = output_.substr(pos_, line_end - pos_);
        std::size_t brand_end;
        std::size_t after;
        uint32_t level = 0;
        // For "Brand X (SSE2)\r\n" at position 0, content is 14 bytes, the brand ends at 7,
        // line_end is 14 and matching resumes at 16.
        if (EndsWithLevel(content, '1', '4')) {
            level = static_cast<uint32_t>(content[content.size() - 2] - '0');
            brand_end = pos_ + content.size() - kLevelSuffixSize;
            if (output_.substr(line_end, 2) != "\r\n") {
                Fail(line_end, "the banner's line must end with CR LF");
                return false;
            }
            after = line_end + 2;
        } else {
            // Level 0: the brand ends where the next line's text begins on this same line.
            std::string_view key = next_line_start ? next_line_start->text : std::string_view{};
            // In "Brand XTest correctness: OK\r\n" the key is "Test correctness: OK", found at 7,
            // so the next layout line matches from there. If the next line is only CR LF, the key
            // is empty, the whole content is the brand and the line end is left for that next
            // line.
            key = key.substr(0, key.find_first_of("\r\n"));
            const std::size_t at = key.empty() ? content.size() : content.find(key);
            // Without the second test, a suffix such as " (SSE0)" or " (SSE7)" would pass as part
            // of a level 0 brand.
            if (at == std::string_view::npos || EndsWithLevel(content.substr(0, at), '0', '9')) {
                Fail(line_end, "the banner must end with \" (SSE\" digit \")\\r\\n\"");
                return false;
            }
            brand_end = pos_ + at;
            after = brand_end;
        }
        // Compared only after the banner's form is accepted, so a well-formed banner with too low
        // a level gets its own message instead of a complaint about the layout.
        if (level < min_sse_level_) {
            Fail(brand_end, "the banner shows SSE level " + std::to_string(level) +
                                ", below the least a machine that runs the routines has (" +
                                std::to_string(min_sse_level_) + ")");
            return false;
        }
        const std::string_view brand = output_.substr(pos_, brand_end - pos_);
        if (!brand.empty() && brand.front() == ' ') {
            Fail(pos_, "the brand text is written from its first non-space character");
            return false;
        }
        if (const std::size_t nul = brand.find('\0'); nul != std::string_view::npos) {
            Fail(pos_ + nul, "the brand text ends at its NUL, which is never written");
            return false;
        }
        pos_ = after;
        return true;
    }

    static std::size_t Index(Group group) { return static_cast<std::size_t>(group); }

    // The report's own bookkeeping: each average is the unsigned 32-bit sum of its group's
    // printed counts divided by their number, remainder dropped; the ratio is
    // floor(floor(100 * InstrQV sum / InstrQV count) / InString average) with a 64-bit product,
    // and 0 when the InString average is 0. A group with a negative count is not checked: the
    // measurement does not produce one, and how an average treats one is the driver's choice.
    bool ArithmeticHolds() {
        uint32_t instrqv_sum = 0;
        for (Group group : {Group::BM, Group::BMRavDB, Group::InString, Group::InstrQV}) {
            const std::vector<Found> &counts = timings_[Index(group)];
            if (counts.empty()) {
                continue;  // a group this program does not time
            }
            // Unsigned, so a large sum wraps modulo 2^32 as the rule above requires. Counts of
            // 100, 101 and 101 sum to 302 and give an average of 100.
            uint32_t sum = 0;
            for (const Found &count : counts) {
                sum += static_cast<uint32_t>(count.value);
                checkable_[Index(group)] &= count.value >= 0;
            }
            const uint32_t average = sum / static_cast<uint32_t>(counts.size());
            const Found &printed = averages_[Index(group)];
            if (checkable_[Index(group)] && static_cast<uint32_t>(printed.value) != average) {
                return ArithmeticFail(printed,
                                      std::string("the ") + GroupName(group) +
                                          " average does not follow from its " +
                                          std::to_string(counts.size()) + " timings",
                                      average);
            }
            // The ratio starts from the sum because the printed average has already lost its
            // remainder. With a sum of 17 over nine counts and an InString average of 1, the ratio
            // is 1700 / 9 = 188; from the average of 1 it would be 100.
            if (group == Group::InstrQV) {
                instrqv_sum = sum;
            }
        }
        const uint64_t count = timings_[Index(Group::InstrQV)].size();
        const auto instring = static_cast<uint32_t>(averages_[Index(Group::InString)].value);
        const uint64_t ratio =
            instring == 0 || count == 0 ? 0 : uint64_t{instrqv_sum} * 100 / count / instring;
        // Both groups must be free of negative counts, since the ratio depends on the timings of
        // one and the average of the other.
        if (checkable_[Index(Group::InstrQV)] && checkable_[Index(Group::InString)] &&
            static_cast<uint32_t>(ratio_.value) != static_cast<uint32_t>(ratio)) {
            return ArithmeticFail(ratio_,
                                  "the ratio does not follow from the InstrQV timings and the "
                                  "InString average",
                                  ratio);
        }
        return true;
    }

    bool ArithmeticFail(const Found &printed, const std::string &what, uint64_t correct) {
        // Goes back to the layout line that holds the number, so the message names that line and
        // not the end of the layout.
        line_ = printed.line;
        Fail(printed.pos, what, "the number " + std::to_string(static_cast<int32_t>(correct)));
        return false;
    }

    // Records the first difference, at byte `at` of the output, in the layout line being
    // matched.
    ReportCheck Fail(std::size_t at, const std::string &what, std::string expected = {}) {
        std::size_t line_start = output_.rfind('\n', at == 0 ? 0 : at - 1);
        line_start = line_start == std::string_view::npos || at == 0 ? 0 : line_start + 1;
        std::size_t line_end = output_.find('\n', line_start);
        line_end = line_end == std::string_view::npos ? output_.size() : line_end + 1;
        std::size_t physical_line = 1;
        for (std::size_t i = 0; i < line_start; ++i) {
            physical_line += output_[i] == '\n';
        }
        // The cut is made before escaping, so the text shown can be longer than the limit. An
        // empty piece means the output ended exactly at a line start.
        const std::string_view got =
            output_.substr(line_start, std::min(line_end - line_start, kLongestShownLine));
        if (expected.empty()) {
            expected = Quoted(Rendered(layout_.lines[line_]));
        }
        message_ = std::string(layout_.program);
        message_ += " report, line " + std::to_string(physical_line);
        message_ += ", column " + std::to_string(at - line_start + 1);
        message_ += " (layout line " + std::to_string(line_ + 1);
        message_ += " of " + std::to_string(layout_.lines.size()) + "): ";
        message_ += what;
        message_ += "\n  expected: ";
        message_ += expected;
        message_ += "\n  got:      ";
        message_ += got.empty() ? std::string("(end of output)") : Quoted(Escaped(got));
        return {false, message_};
    }

    // A reference, not a copy: the layout must outlive the matcher, and so must the bytes behind
    // output_.
    const Layout &layout_;
    std::string_view output_;
    uint32_t min_sse_level_;
    std::size_t pos_ = 0;
    std::size_t line_ = 0;
    std::string message_;
    // These arrays are indexed by Group, whose None takes slot 0. Their size has to grow with the
    // enumeration.
    std::vector<Found> timings_[5];
    Found averages_[5] = {};
    Found ratio_ = {};
    bool checkable_[5] = {true, true, true, true, true};
};

}  // namespace

// The name must match exactly, including case. For an unknown name *kind is left unwritten, so
// callers must test the result before using it.
bool ParseReportKind(std::string_view name, ReportKind *kind) {
    if (name == "searchbed") {
        *kind = ReportKind::Searchbed;
        return true;
    }
    if (name == "searchbench") {
        *kind = ReportKind::Searchbench;
        return true;
    }
    return false;
}

ReportCheck CheckReport(ReportKind kind, std::string_view output, uint32_t min_sse_level) {
    // A named local, because the matcher keeps only a reference to it while Run works.
    const Layout layout = kind == ReportKind::Searchbed ? SearchbedLayout() : SearchbenchLayout();
    return ReportMatcher(layout, output, min_sse_level).Run();
}
