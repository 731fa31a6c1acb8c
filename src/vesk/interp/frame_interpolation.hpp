#pragma once
// Frame interpolation: each game step is recorded so that frames between two steps can be drawn from
// blended state.

namespace vesk::interp {

// True while frame interpolation is on (the game clock's frame timing says so).
bool is_enabled();
// Bracket one game step's execute and draw passes.
void begin_record();
void end_record();
// True between begin_record and end_record.
bool is_recording();

}  // namespace vesk::interp
