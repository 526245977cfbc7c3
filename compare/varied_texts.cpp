#include "varied_texts.h"

namespace {

// A linear congruential generator (Knuth's MMIX constants); its high bits serve as the draw.
class Draws {
  public:
    explicit Draws(uint64_t seed) : state_(seed) {}
    // A number from lo to hi, both included.
    std::size_t Between(std::size_t lo, std::size_t hi) {
        state_ = state_ * 6364136223846793005u + 1442695040888963407u;
        return lo + static_cast<std::size_t>((state_ >> 33) % (hi - lo + 1));
    }

  private:
    uint64_t state_;
};

// Runs of `unit` of drawn lengths, each followed by `breaker`, cut to the length.
std::string Runs(std::size_t length, uint64_t seed, const std::string &unit, char breaker,
                 std::size_t shortest, std::size_t longest) {
    Draws draws(seed);
    std::string text;
    text.reserve(length + longest * unit.size() + 1);
    while (text.size() < length) {
        for (std::size_t n = draws.Between(shortest, longest); n > 0; --n) {
            text += unit;
        }
        text += breaker;
    }
    text.resize(length);
    return text;
}

}  // namespace

std::string PairsWithShiftingParity(std::size_t length, uint64_t seed) {
    return Runs(length, seed, "X6", 'X', 2, 40);
}

std::string FirstByteWithScatteredPairs(std::size_t length, uint64_t seed) {
    return Runs(length, seed, "e", ' ', 1, 31);
}

std::string RandomOver(std::string_view alphabet, std::size_t length, uint64_t seed) {
    Draws draws(seed);
    std::string text(length, '\0');
    for (char &c : text) {
        c = alphabet[draws.Between(0, alphabet.size() - 1)];
    }
    return text;
}
