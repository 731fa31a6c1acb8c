#pragma once
// The frame rate the host would like the display to run at.
namespace vesk::presentation {

// Frames per second; 0 means no preference.
float preferred_frame_rate();
// Hands the preferred rate to the platform services.
void update_frame_rate_preference();

}  // namespace vesk::presentation
