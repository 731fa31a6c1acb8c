#include "vesk/interp/line.hpp"

#include "vesk/interp/samples.hpp"

namespace vesk::interp::line {

void reset(const void* owner) { erase_owned_samples(owner); }

// Line sets keep no history yet: in-between frames show the last step's strips.
void capture(const void*, Points) {}
void write(const void*, Points) {}

}  // namespace vesk::interp::line
