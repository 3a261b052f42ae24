/*
 * Makes repeatable random numbers in two ways: TRandom advances a state, so its results depend on
 * the order of calls, while TNoise hashes its seed with lattice coordinates and can be sampled in
 * any order.
 */
#include "ArtNoise.h"

#include <cmath>

uint64_t TRandom::Next() {
  // splitmix64
  uint64_t z = (FState += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A float holds 24 bits exactly, so the result cannot round up to 1.
float TRandom::Uniform() { return float(Next() >> 40) / float(1ull << 24); }
float TRandom::Range(float lo, float hi) { return lo + (hi - lo) * Uniform(); }
int TRandom::Int(int lo, int hiInclusive) { return lo + int(Next() % uint64_t(hiInclusive - lo + 1)); }

float TNoise::Lattice(int x, int y) const {
  uint32_t h = FSeed * 0x27D4EB2Du ^ uint32_t(x) * 0x85EBCA6Bu ^ uint32_t(y) * 0xC2B2AE35u;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

float TNoise::Value(float x, float y, int periodX, int periodY) const {
  int x0 = int(std::floor(x)), y0 = int(std::floor(y));
  float fx = x - float(x0), fy = y - float(y0);
  // The remainder of a negative number is negative, hence the second step: -1 with period 4 gives
  // -1, then 3.
  auto wrap = [](int v, int period) { return period > 0 ? ((v % period) + period) % period : v; };
  int xa = wrap(x0, periodX), xb = wrap(x0 + 1, periodX);
  int ya = wrap(y0, periodY), yb = wrap(y0 + 1, periodY);
  float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  float top = Lattice(xa, ya) + (Lattice(xb, ya) - Lattice(xa, ya)) * sx;
  float bottom = Lattice(xa, yb) + (Lattice(xb, yb) - Lattice(xa, yb)) * sx;
  return top + (bottom - top) * sy;
}

float TNoise::Fbm(float x, float y, int octaves, int periodX, int periodY) const {
  float sum = 0, weight = 1, total = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += weight * Value(x, y, periodX, periodY);
    total += weight;
    // The periods double with the coordinates, so each octave repeats over the same span; 0 stays
    // 0, meaning no wrap.
    x *= 2, y *= 2, periodX *= 2, periodY *= 2, weight *= 0.5f;
  }
  return sum / total;
}
