#ifndef COMPARE_VARIED_TEXTS_H
#define COMPARE_VARIED_TEXTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Candidate-heavy synthetic texts whose candidates lie at places that vary along the text, so
// that windows of them taken in turn differ: the same kind of work in every window, never the
// same branches. Made from a fixed seed, so that every run searches the same bytes.

// "X6" repeated, with a lone 'X' after runs of 2 to 40 pairs of pseudo-random length: the pair
// "X6" is still at every other byte, but its offsets change between even and odd at each lone
// 'X', and a run shorter than a pattern of "X6" pairs ends its candidate early ("XX").
std::string PairsWithShiftingParity(std::size_t length, uint64_t seed);

// 'e' repeated, with a space after runs of 1 to 31 'e's of pseudo-random length: a pattern
// starting "e " has its first byte everywhere and its first pair at irregular places.
std::string FirstByteWithScatteredPairs(std::size_t length, uint64_t seed);

// Letters of the alphabet drawn one by one, each as likely as the others.
std::string RandomOver(std::string_view alphabet, std::size_t length, uint64_t seed);

#endif
