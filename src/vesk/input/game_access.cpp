#include "vesk/input/game_access.hpp"

namespace vesk::input {
namespace {
GameAccess s_noGame;
GameAccess* s_game = &s_noGame;
}  // namespace

GameAccess& game() { return *s_game; }

void set_game(GameAccess* access) { s_game = access != nullptr ? access : &s_noGame; }

}  // namespace vesk::input
