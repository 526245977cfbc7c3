#ifndef SEARCHCHECK_MASKED_ACCESS_CHECK_H
#define SEARCHCHECK_MASKED_ACCESS_CHECK_H

// Whether the judge of masked accesses works on this platform: a masked load over a watched byte,
// once with the byte's element masked out, once in. For the report's note on the exact reach.

#include <string>

#include "platform/watchpoints.h"

// watch: opened, judged by TouchedByte (call/masked_access.h). "masked-out elements ... are not
// counted as reads", or why they are.
std::string MaskedAccessNote(Watchpoints &watch);

#endif
