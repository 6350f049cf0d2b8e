// The engine's random ranges: min + (max - min) x a step of 0.0001 drawn from rand(), so a fixed
// srand seed gives the same values every run. Used by particles, foliage, effects and scripts.
#pragma once

// min when min >= max (nothing is drawn then).
float RandomRange(float min, float max);
