#pragma once
// The GX command FIFO, as the host frame drives it.
namespace dadaza::gx::fifo {

void init();
void shutdown();
// Publishes pending commands and waits until the worker has decoded them.
void drain();
void begin_frame();
void end_frame();

bool initialized();
bool frame_active();

}  // namespace dadaza::gx::fifo
