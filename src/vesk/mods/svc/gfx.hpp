#pragma once
// The graphics service of the mod interface: the points of the game's frame where mods draw.

struct view_class;
class view_port_class;

namespace vesk::mods {

// Runs the draw hooks that mods registered for the stage (0-4), with the camera's view and viewport or null.
void gfx_run_stage(int stage, const view_class* view, const view_port_class* viewport);

}  // namespace vesk::mods
