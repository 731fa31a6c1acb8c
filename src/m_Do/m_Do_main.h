#pragma once
// The game's start-up: runs the whole session and returns the process exit code.
#include <string_view>

int game_main(int argc, char** argv);

namespace vesk {
struct StageRequest;
}

namespace mDoMain {

enum class StageParse { Ok, InvalidArgument, OutOfRange };

// "STAGE[,ROOM[,POINT[,LAYER]]]": missing numbers default to room 0, point 0, layer -1.
StageParse parse_stage(std::string_view text, vesk::StageRequest& request);

// Points the engine's host hooks at the host: the pad read samples the host's action bindings, and the
// fader learns whether presentation is decoupled from the game steps and how far into the next step it is.
void install_engine_hooks();

}  // namespace mDoMain
