#pragma once

#include <cstdint>
#include <random>

namespace resivo
{

/// A source of pseudo-random fractions, uniform in [0, 1). The program and the tests pass
/// one in wherever a value is jittered, so that tests and reference files are exact.
class UniformRandom
{
public:
    virtual ~UniformRandom() = default;
    /// The next fraction, at least 0 and below 1.
    virtual double NextFraction() = 0;
};

/// The 64-bit Mersenne twister from a seed; the same seed gives the same fractions on every
/// platform (the fraction is the top 53 bits of each draw).
class SeededRandom : public UniformRandom
{
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    double NextFraction() override;

private:
    std::mt19937_64 engine_;
};

} // namespace resivo
