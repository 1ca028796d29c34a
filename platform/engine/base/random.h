// The random source: rand/srand-style calls over a generator of our own (the 32-bit Mersenne
// Twister, its top 31 bits), behind a seam that tests seed or script, so that a seed gives the
// same draws with every C library. Values run from 0 to kRandomMax = 2^31 - 1 (code such as the
// screen shake divides by it). Every random draw of the game and the engine goes through here.
// Depends on the standard library only.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

constexpr int kRandomMax = 2147483647;

// Like rand(): 0..kRandomMax; the next scripted value while a script runs.
int randomInt();
// Like srand(): restarts the sequence (std::mt19937 seeded with `seed`; 1 before any call).
void seedRandom(unsigned seed);
// randomInt() / kRandomMax, in [0, 1].
float randomUnit();

// For tests: while alive, randomInt() returns `values` in turn (each clamped to 0..kRandomMax), then
// falls back to the seeded source. Restores any outer script when destroyed.
class RandomScript {
  public:
    explicit RandomScript(std::vector<int> values);
    ~RandomScript();
    RandomScript(const RandomScript&) = delete;
    RandomScript& operator=(const RandomScript&) = delete;
    // Scripted values not yet drawn.
    std::size_t remaining() const;

  private:
    std::vector<int> previous_;
    std::size_t previousNext_;
};

}  // namespace engine
