#pragma once
// The game's start-up: runs the whole session and returns the process exit code.
int game_main(int argc, char** argv);
