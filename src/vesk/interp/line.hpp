#pragma once
// Line strip sets between two game steps: the points of each queued set, so that in-between frames can
// rebuild its strips from blended points.
#include <cstdint>

namespace vesk::interp::line {

// A line set's points: `lines` points at the set's lines, each starting with the pointer to its points.
struct Points {
  void* lines;
  uint16_t lineCount;
  uint16_t pointsPerLine;
};

// Forgets every record the owner holds.
void reset(const void* owner);
// Records the set's points of this game step.
void capture(const void* owner, Points points);
// Writes the set's points blended for the frame being presented.
void write(const void* owner, Points points);

}  // namespace vesk::interp::line
