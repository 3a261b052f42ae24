// Seeded randomness for the art generator: a small generator for placements and value noise
// (optionally periodic, so textures and skies wrap without seams).
#pragma once

#include <cstdint>

class TRandom {
 public:
  explicit TRandom(uint64_t seed) : FState(seed) {}
  uint64_t Next();
  float Uniform();                    // [0, 1)
  float Range(float lo, float hi);    // [lo, hi)
  int Int(int lo, int hiInclusive);

 private:
  uint64_t FState;
};

class TNoise {
 public:
  explicit TNoise(uint32_t seed) : FSeed(seed) {}
  // Smooth noise in [0, 1]; a period > 0 makes it repeat every `period` lattice units.
  float Value(float x, float y, int periodX = 0, int periodY = 0) const;
  // Sum of octaves, each twice the frequency and half the weight, normalised to [0, 1].
  float Fbm(float x, float y, int octaves, int periodX = 0, int periodY = 0) const;

 private:
  float Lattice(int x, int y) const;
  uint32_t FSeed;
};
