#pragma once
// Frame interpolation: each game step is recorded so that frames between two steps can be drawn from
// blended state.

class camera_process_class;
struct view_class;

namespace vesk::interp {

// True while frame interpolation is on (the game clock's frame timing says so).
bool is_enabled();
// Bracket one game step's execute and draw passes.
void begin_record();
void end_record();
// True between begin_record and end_record.
bool is_recording();

// The camera: this step's view recorded for blending, callbacks run on each in-between frame, and the
// view record adjusted for the frame being presented. All inert while interpolation is off.
void record_camera(camera_process_class* camera, int index);
using InterpolationCallback = void (*)(void* arg);
void add_interpolation_callback(InterpolationCallback fn, void* arg);
void interp_view(view_class* view);
// The blend factor of the frame being presented, 0 to 1.
float get_interpolation_step();
// Asks for one presented frame that is not blended from the previous game step (camera cuts).
void request_presentation_sync();

}  // namespace vesk::interp
