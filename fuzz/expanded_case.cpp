#include "expanded_case.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "case_layout.h"

namespace fuzz_case {
namespace {

std::size_t LittleEndian(const uint8_t *at, std::size_t bytes) {
    std::size_t value = 0;
    for (std::size_t k = bytes; k-- > 0;) {
        value = (value << 8) | at[k];
    }
    return value;
}

void PutLittleEndian(std::string &bytes, std::size_t value, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        bytes.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
    }
}

// `length` bytes drawn from the unit by a linear congruential sequence from the seed.
std::string Drawn(const std::string &unit, std::size_t length, uint16_t seed) {
    std::string text(length, '\0');
    uint32_t state = seed;
    for (char &byte : text) {
        state = state * 1103515245u + 12345u;
        byte = unit[(state >> 16) % unit.size()];
    }
    return text;
}

// The unit repeated to `length` bytes.
std::string Repeated(const std::string &unit, std::size_t length) {
    std::string text;
    text.reserve(length);
    while (text.size() < length) {
        text.append(unit, 0, std::min(unit.size(), length - text.size()));
    }
    return text;
}

std::string Hex(std::string_view bytes, std::size_t most) {
    std::string shown;
    char piece[4];
    for (std::size_t k = 0; k < std::min(bytes.size(), most); ++k) {
        std::snprintf(piece, sizeof piece, "%02x ", static_cast<unsigned char>(bytes[k]));
        shown += piece;
    }
    return bytes.size() > most ? shown + "..." : shown;
}

std::string Describe(const Expansion &e, const ExpandedTexts &texts) {
    char head[256];
    std::snprintf(head, sizeof head,
                  "expanded case: shape 0x%02x, m %zu, n %zu, plant offset %zu, seed %u; "
                  "haystack %u and needle %u bytes past a 16-byte boundary\n",
                  e.shape, texts.needle.size(), texts.haystack.size(), e.plantOffset, e.seed,
                  e.haystackAlignment, e.needleAlignment);
    return std::string(head) + "  needle unit   " + Hex(e.needleUnit, 32) + "\n  haystack unit " +
           Hex(e.haystackUnit, 32) + "\n  needle        " + Hex(texts.needle, 32) +
           "\n  haystack      " + Hex(texts.haystack, 32) + "\n";
}

std::string in_flight;

}  // namespace

Expansion DecodeExpansion(std::span<const uint8_t> input) {
    uint8_t header[kExpandedHeaderBytes] = {};
    std::copy_n(input.begin(), std::min(input.size(), kExpandedHeaderBytes), header);
    Expansion e;
    e.haystackAlignment = header[0] & 15;
    e.needleAlignment = header[0] >> 4;
    e.shape = header[1];
    e.needleLength = LittleEndian(header + 2, 2) % kMaxNeedle + 1;
    e.haystackLength = LittleEndian(header + 4, 3) % (kMaxHaystack + 1);
    e.plantOffset = LittleEndian(header + 7, 3);
    e.seed = static_cast<uint16_t>(LittleEndian(header + 10, 2));
    const std::span<const uint8_t> rest =
        input.subspan(std::min(input.size(), kExpandedHeaderBytes));
    const std::size_t unit = std::min<std::size_t>(header[12], rest.size());
    e.needleUnit.assign(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(unit));
    e.haystackUnit.assign(rest.begin() + static_cast<std::ptrdiff_t>(unit), rest.end());
    return e;
}

std::string EncodeExpansion(const Expansion &e) {
    std::string bytes;
    bytes.push_back(
        static_cast<char>((e.haystackAlignment & 15) | ((e.needleAlignment & 15) << 4)));
    bytes.push_back(static_cast<char>(e.shape));
    PutLittleEndian(bytes, (e.needleLength + kMaxNeedle - 1) % kMaxNeedle, 2);
    PutLittleEndian(bytes, e.haystackLength % (kMaxHaystack + 1), 3);
    PutLittleEndian(bytes, e.plantOffset, 3);
    PutLittleEndian(bytes, e.seed, 2);
    const std::size_t unit = std::min<std::size_t>(e.needleUnit.size(), 255);
    bytes.push_back(static_cast<char>(unit));
    bytes.append(e.needleUnit, 0, unit);
    bytes.append(e.haystackUnit);
    return bytes;
}

ExpandedTexts Expand(const Expansion &e) {
    const std::string needle_unit = e.needleUnit.empty() ? std::string(1, '\0') : e.needleUnit;
    const std::string haystack_unit =
        e.haystackUnit.empty() ? std::string(1, '\0') : e.haystackUnit;
    const std::size_t m = e.needleLength;
    ExpandedTexts texts;
    texts.haystack = (e.shape & kRandomHaystack) != 0
                         ? Drawn(haystack_unit, e.haystackLength, e.seed)
                         : Repeated(haystack_unit, e.haystackLength);
    if ((e.shape & kRandomNeedle) != 0) {
        texts.needle = Drawn(needle_unit, m, static_cast<uint16_t>(e.seed ^ 0x5A5A));
    } else if (needle_unit.size() == 1) {
        texts.needle.assign(m, needle_unit[0]);
    } else {
        texts.needle = Repeated(needle_unit.substr(0, needle_unit.size() - 1), m - 1);
        texts.needle.push_back(needle_unit.back());
    }
    if (m > texts.haystack.size()) {
        return texts;
    }
    const std::size_t at = e.plantOffset % (texts.haystack.size() - m + 1);
    if ((e.shape & kNearCopy) != 0) {
        std::string near = texts.needle;
        near[m / 2] = static_cast<char>(near[m / 2] ^ 1);
        texts.haystack.replace(at / 2, m, near);
    }
    if ((e.shape & kPlanted) != 0) {
        texts.haystack.replace(at, m, texts.needle);
    }
    if ((e.shape & kCutNeedle) != 0) {
        texts.needle = texts.haystack.substr(at, m);
    }
    return texts;
}

int64_t LinearModelFind(std::string_view haystack, std::string_view needle) {
    const std::size_t m = needle.size();
    // fail[k]: the length of the longest proper border of the needle's first k + 1 bytes.
    std::vector<std::size_t> fail(m, 0);
    for (std::size_t k = 1, border = 0; k < m; ++k) {
        while (border > 0 && needle[k] != needle[border]) {
            border = fail[border - 1];
        }
        if (needle[k] == needle[border]) {
            ++border;
        }
        fail[k] = border;
    }
    for (std::size_t at = 0, matched = 0; at < haystack.size(); ++at) {
        while (matched > 0 && haystack[at] != needle[matched]) {
            matched = fail[matched - 1];
        }
        if (haystack[at] == needle[matched]) {
            ++matched;
        }
        if (matched == m) {
            return static_cast<int64_t>(at + 1 - m);
        }
    }
    return routines::kNoMatch;
}

CheckResult CheckExpanded(const routines::Routine &row, std::span<const uint8_t> input) {
    const Expansion e = DecodeExpansion(input);
    const ExpandedTexts texts = Expand(e);
    const ExactAllocation haystack(texts.haystack, e.haystackAlignment);
    const ExactAllocation needle(texts.needle, e.needleAlignment);
    const routines::Search search{haystack.data(), texts.haystack.size(), needle.data(),
                                  texts.needle.size()};
    const int64_t expected =
        routines::Expected(row.result, search, LinearModelFind(texts.haystack, texts.needle));
    in_flight = Describe(e, texts);
    const int64_t answer = routines::Invoke(row, search);
    std::string report = in_flight;
    in_flight.clear();
    if (answer == expected) {
        return {Verdict::Agrees, ""};
    }
    char verdict[160];
    std::snprintf(verdict, sizeof verdict, "%.*s gives %lld, its contract %lld\n",
                  static_cast<int>(row.name.size()), row.name.data(),
                  static_cast<long long>(answer), static_cast<long long>(expected));
    return {Verdict::Differs, verdict + report};
}

std::string DescribeExpandedCallInFlight() {
    return in_flight;
}

}  // namespace fuzz_case
