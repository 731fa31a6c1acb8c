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

}  // namespace mDoMain
