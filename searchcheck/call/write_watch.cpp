#include "call/write_watch.h"

#include <cstring>

void WriteWatch::Take(const routines::Search &s, const CallRoom &room) {
    const auto take = [](Copy &copy, const char *text, std::size_t length, const TextRoom &r) {
        copy.text = text;
        copy.from = text - r.before;
        copy.bytes.assign(copy.from, r.before + length + r.after);
    };
    take(copies_[0], s.text, s.length, room.source);
    take(copies_[1], s.pattern, s.patternLength, room.pattern);
}

CallCheck WriteWatch::Compare() const {
    for (int which = 0; which < 2; ++which) {
        const Copy &copy = copies_[which];
        if (std::memcmp(copy.from, copy.bytes.data(), copy.bytes.size()) == 0) {
            continue;
        }
        for (std::size_t i = 0; i < copy.bytes.size(); ++i) {
            const auto was = static_cast<unsigned char>(copy.bytes[i]);
            const auto now = static_cast<unsigned char>(copy.from[i]);
            if (was != now) {
                return {CallFault::Write, which, was, now, (copy.from + i) - copy.text};
            }
        }
    }
    return {};
}
