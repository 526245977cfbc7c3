#ifndef BENCH_INSTRQVEARLIER_H
#define BENCH_INSTRQVEARLIER_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The earlier InstrQV that searchbench times: the same results and reads as InstrQV (the 1-based
 * position of the first occurrence of pattern before the source's NUL, 0 for none or for an empty
 * pattern; start and mode ignored; reads up to 16 bytes past the source's NUL and the first six
 * bytes of the pattern's storage), but a candidate of a pattern of three bytes or more is compared
 * byte by byte from pattern byte 0. No state; reentrant. Needs SSE2. */
uint32_t InstrQVEarlier(int32_t start, const char *source, const char *pattern, int32_t mode);

#ifdef __cplusplus
}
#endif

#endif
