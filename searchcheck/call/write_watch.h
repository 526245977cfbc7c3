#ifndef SEARCHCHECK_WRITE_WATCH_H
#define SEARCHCHECK_WRITE_WATCH_H

// Writes into and around the texts: a copy of each text and of the readable bytes around it,
// taken before a call and compared after it. A write that is undone before the call returns is
// not seen here; the read-only pages of the read-reach phase catch that one.

#include <cstddef>
#include <string>

#include "call/call_faults.h"
#include "search.h"

// The readable bytes around a text: `before` its first byte, `after` from its end (its length
// bytes; a NUL that ends it is the first of them).
struct TextRoom {
    std::size_t before = 0;
    std::size_t after = 0;
};
struct CallRoom {
    TextRoom source;
    TextRoom pattern;
};

// The room TextPlacement gives each text with that margin.
inline CallRoom PlacedRoom(std::size_t margin) {
    return {{margin, margin + 1}, {margin, margin + 1}};
}

class WriteWatch {
  public:
    void Take(const routines::Search &search, const CallRoom &room);
    // The first byte found changed (the source's before the pattern's), or none.
    CallCheck Compare() const;

  private:
    struct Copy {
        const char *from = nullptr;
        const char *text = nullptr;
        std::string bytes;
    };
    Copy copies_[2];
};

#endif
