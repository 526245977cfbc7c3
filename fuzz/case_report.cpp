#include "case_report.h"

#include <cctype>
#include <cstdio>

#include "case_check.h"

namespace fuzz_case {
namespace {

std::string DescribeText(std::string_view name, const LaidText &text, std::string_view where) {
    const std::string_view bytes(text.text, text.length);
    return "  " + std::string(name) + ": " + std::to_string(text.length) + " bytes, " +
           std::string(where) + std::to_string(text.alignment) +
           " past a 16-byte boundary\n    text  \"" + Escaped(bytes) + "\"\n    hex   " +
           Hex(bytes) + "\n    then " + std::to_string(text.after.size()) +
           " readable bytes: " + Hex(text.after) + "\n";
}

}  // namespace

std::string Escaped(std::string_view bytes) {
    std::string escaped;
    bool after_hex_escape = false;
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            escaped += '\\';
            escaped += byte;
        } else if (code >= 0x20 && code < 0x7F) {
            if (after_hex_escape && std::isxdigit(code) != 0) {
                escaped += "\"\"";  // ends the escape, as in a C literal: "\xff""f"
            }
            escaped += byte;
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", code);
            escaped += hex;
            after_hex_escape = true;
            continue;
        }
        after_hex_escape = false;
    }
    return escaped;
}

std::string Hex(std::string_view bytes) {
    std::string hex;
    for (const char byte : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02x" : " %02x",
                      static_cast<unsigned char>(byte));
        hex += pair;
    }
    return hex;
}

std::string DescribeCase(const routines::Routine &row, const FuzzCase &fuzz_case,
                         const LaidCase &laid) {
    std::string description = DescribeText("source", laid.source(), "first byte ");
    if (routines::IsSearch(row)) {
        description += DescribeText(
            "pattern", laid.pattern(),
            laid.patternIsCopy() ? "its copy after the source's NUL, first byte " : "first byte ");
    }
    if (TakesStart(row.convention)) {
        for (int call = 0; call < 2; ++call) {
            description += "  call " + std::to_string(call + 1) + ": start " +
                           std::to_string(fuzz_case.calls[call].start) + ", mode " +
                           std::to_string(fuzz_case.calls[call].mode) + "\n";
        }
    }
    return description;
}

}  // namespace fuzz_case
