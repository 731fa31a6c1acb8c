#include "vesk/modes/commands.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "JUtility/JUTGamePad.h"
#include "vesk/game_clock/game_clock.hpp"
#include "vesk/modes/camera_commands.hpp"
#include "vesk/modes/command_parse.hpp"

namespace vesk {

namespace {
CommandGame s_noGame;
CommandGame* s_game = &s_noGame;
}  // namespace

CommandGame& command_game() { return *s_game; }

void set_command_game(CommandGame* game) { s_game = game != nullptr ? game : &s_noGame; }

namespace command_detail {

std::optional<long> parse_int(const std::string& token) {
  if (token.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(token.c_str(), &end, 0);
  if (end != token.c_str() + token.size()) return std::nullopt;
  return value;
}

std::optional<float> parse_float(const std::string& token) {
  if (token.empty()) return std::nullopt;
  char* end = nullptr;
  const float value = std::strtof(token.c_str(), &end);
  if (end != token.c_str() + token.size()) return std::nullopt;
  return value;
}

std::optional<uint32_t> parse_proc_arg(const std::string& token, const CommandState& state, const CommandPrint& print) {
  if (token.empty() || token[0] != '@') {
    print("Error: proc reference must start with @");
    return std::nullopt;
  }
  uint32_t id = 0;
  const std::string rest = token.substr(1);
  if (rest == "voru") {
    std::optional<uint32_t> player = command_game().player_id();
    if (!player) {
      print("Error: player not available");
      return std::nullopt;
    }
    id = *player;
  } else if (rest == "found") {
    if (state.foundProcId == 0) {
      print("Error: @found is not set");
      return std::nullopt;
    }
    id = state.foundProcId;
  } else {
    std::optional<long> value = parse_int(rest);
    if (!value) {
      print("Error: invalid proc ID");
      return std::nullopt;
    }
    id = static_cast<uint32_t>(*value);
  }
  if (!command_game().process_exists(id)) {
    print(fmt::format("Error: proc {} not found", id));
    return std::nullopt;
  }
  return id;
}

std::optional<CommandActor> parse_actor_arg(const std::string& token, const CommandState& state,
                                            const CommandPrint& print) {
  std::optional<uint32_t> id = parse_proc_arg(token, state, print);
  if (!id) return std::nullopt;
  std::optional<CommandActor> actor = command_game().actor(*id);
  if (!actor) {
    print("Error: proc is not an actor");
  }
  return actor;
}

}  // namespace command_detail

namespace {

using namespace command_detail;
using Args = std::vector<std::string>;

std::vector<std::string> SplitArgs(std::string_view line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) tokens.emplace_back(line.substr(start, i - start));
  }
  return tokens;
}

std::optional<int16_t> parse_actor_type(const std::string& token) {
  if (std::optional<long> value = parse_int(token)) return static_cast<int16_t>(*value);
  return command_game().search_name(token);
}

std::string ActorShortName(int16_t prof) { return command_game().stage_name_of(prof).value_or("?"); }

std::string actorLine(const CommandActor& a) {
  return fmt::format("procId={} 0x{:04X} ({}) @ ({:.2f}, {:.2f}, {:.2f}) room={}", a.procId,
                     static_cast<uint16_t>(a.profName), ActorShortName(a.profName), a.pos.x, a.pos.y, a.pos.z,
                     static_cast<int>(a.room));
}

std::vector<CommandActor> actors_of(int16_t prof) {
  std::vector<CommandActor> found;
  for (const CommandActor& a : command_game().walk_actors()) {
    if (a.profName == prof) found.push_back(a);
  }
  return found;
}

// The player actor, or none after printing why.
std::optional<CommandActor> need_player(const CommandPrint& print) {
  std::optional<uint32_t> id = command_game().player_id();
  std::optional<CommandActor> player = id ? command_game().actor(*id) : std::nullopt;
  if (!player) print("Error: player not available");
  return player;
}

void cmd_spawn(const Args& a, CommandState&, const CommandPrint& print) {
  if (a.size() == 1) {
    print("Usage: spawn <actorId> [params] [x y z] [angle]");
    return;
  }
  std::optional<CommandActor> player = need_player(print);
  if (!player) return;
  std::optional<int16_t> prof = parse_actor_type(a[1]);
  if (!prof) {
    print("Error: unknown actor ID or name");
    return;
  }
  uint32_t params = 0xFFFFFFFF;
  if (a.size() >= 3) {
    std::optional<long> p = parse_int(a[2]);
    if (!p) {
      print("Error: invalid params");
      return;
    }
    params = static_cast<uint32_t>(*p);
  }
  cXyz pos = player->pos;
  if (a.size() >= 6) {
    auto x = parse_float(a[3]), y = parse_float(a[4]), z = parse_float(a[5]);
    if (!x || !y || !z) {
      print("Error: invalid spawn coordinates");
      return;
    }
    pos = cXyz(*x, *y, *z);
  }
  int16_t angle = 0;
  if (a.size() >= 7) {
    std::optional<long> v = parse_int(a[6]);
    if (!v) {
      print("Error: invalid angle");
      return;
    }
    angle = static_cast<int16_t>(*v);
  }
  csXyz rotation;
  rotation.x = 0;
  rotation.y = angle;
  rotation.z = 0;
  const uint32_t id = command_game().spawn(*prof, params, pos, player->room, rotation);
  if (id == 0) {
    print(fmt::format("Failed to spawn actorId=0x{:04X}", static_cast<uint16_t>(*prof)));
  } else {
    print(fmt::format("Spawned actorId=0x{:04X} procId={}", static_cast<uint16_t>(*prof), id));
  }
}

void cmd_reset(const Args&, CommandState&, const CommandPrint& print) {
  JUTGamePad::C3ButtonReset::sResetSwitchPushing = true;
  print("Soft reset triggered");
}

void cmd_warp(const Args& a, CommandState& state, const CommandPrint& print) {
  if (a.size() < 4) {
    print("Usage: warp <stageName> <point> <roomNo> [layer=-1]");
    print("  e.g.  warp F_SP121 0 0");
    return;
  }
  std::optional<long> point = parse_int(a[2]), room = parse_int(a[3]);
  if (!point || !room) {
    print("Error: invalid point or room number");
    return;
  }
  long layer = -1;
  if (a.size() >= 5) {
    std::optional<long> l = parse_int(a[4]);
    if (!l) {
      print("Error: invalid layer");
      return;
    }
    layer = *l;
  }
  state.warpStage = a[1];
  const auto r = static_cast<int8_t>(*room);
  const auto l = static_cast<int8_t>(layer);
  command_game().set_next_stage(state.warpStage, static_cast<int16_t>(*point), r, l);
  print(fmt::format("Warping to {} point={} room={} layer={}", state.warpStage, static_cast<int16_t>(*point),
                    static_cast<int>(r), static_cast<int>(l)));
}

void cmd_list(const Args& a, CommandState&, const CommandPrint& print) {
  int16_t type = -1;
  if (a.size() >= 2) {
    std::optional<int16_t> t = parse_actor_type(a[1]);
    if (!t) {
      print("Error: unknown actor ID or name");
      return;
    }
    type = *t;
  }
  std::vector<std::string> lines;
  for (const CommandActor& actor : command_game().walk_actors()) {
    if (type < 0 || actor.profName == type) lines.push_back("  " + actorLine(actor));
  }
  if (lines.empty()) {
    print("No matching actors found");
    return;
  }
  print(fmt::format("Found {} actor(s):", lines.size()));
  for (const std::string& line : lines) print(line);
}

// A new angle from `token` for `id`; false after printing the error.
bool set_angle_from(const std::string& token, uint32_t id, const CommandPrint& print) {
  std::optional<long> v = parse_int(token);
  if (!v) {
    print("Error: invalid angle");
    return false;
  }
  command_game().set_actor_angle(id, static_cast<int16_t>(*v));
  return true;
}

void cmd_tp(const Args& a, CommandState& state, const CommandPrint& print) {
  static const char* kUsage = "Usage: tp <x> <y> <z> [angle]  |  tp @<procId> [<x> <y> <z> [angle] | @voru]";
  std::optional<CommandActor> player = need_player(print);
  if (!player) return;
  if (a.size() == 1) {
    print(kUsage);
    return;
  }
  if (a[1][0] != '@') {
    if (a.size() < 4) {
      print(kUsage);
      return;
    }
    auto x = parse_float(a[1]), y = parse_float(a[2]), z = parse_float(a[3]);
    if (!x || !y || !z) {
      print("Error: invalid coordinates");
      return;
    }
    command_game().set_actor_position(player->procId, cXyz(*x, *y, *z));
    if (a.size() >= 5 && !set_angle_from(a[4], player->procId, print)) return;
    print(fmt::format("Teleported to ({:.2f}, {:.2f}, {:.2f})", *x, *y, *z));
    return;
  }
  std::optional<CommandActor> target = parse_actor_arg(a[1], state, print);
  if (!target) return;
  if (a.size() >= 3 && a[2][0] == '@') {
    std::optional<CommandActor> dest = parse_actor_arg(a[2], state, print);
    if (!dest) return;
    command_game().set_actor_position(target->procId, dest->pos);
    print(fmt::format("Moved actor {} to ({:.2f}, {:.2f}, {:.2f})", target->procId, dest->pos.x, dest->pos.y,
                      dest->pos.z));
    return;
  }
  if (a.size() >= 5) {
    auto x = parse_float(a[2]), y = parse_float(a[3]), z = parse_float(a[4]);
    if (!x || !y || !z) {
      print("Error: invalid coordinates");
      return;
    }
    command_game().set_actor_position(target->procId, cXyz(*x, *y, *z));
    if (a.size() >= 6 && !set_angle_from(a[5], target->procId, print)) return;
    print(fmt::format("Moved actor {} to ({:.2f}, {:.2f}, {:.2f})", target->procId, *x, *y, *z));
    return;
  }
  command_game().set_actor_position(player->procId, target->pos);
  print(fmt::format("Teleported to actor {} ({:.2f}, {:.2f}, {:.2f})", target->procId, target->pos.x, target->pos.y,
                    target->pos.z));
}

void cmd_killall(const Args& a, CommandState&, const CommandPrint& print) {
  if (a.size() == 1) {
    print("Usage: killall <actorId|name>");
    return;
  }
  std::optional<int16_t> prof = parse_actor_type(a[1]);
  if (!prof) {
    print("Error: unknown actor ID or name");
    return;
  }
  std::vector<CommandActor> found = actors_of(*prof);
  for (const CommandActor& actor : found) command_game().delete_process(actor.procId);
  print(fmt::format("Deleted {} actor(s) of type {} ({})", found.size(), *prof, ActorShortName(*prof)));
}

void cmd_heal(const Args& a, CommandState&, const CommandPrint& print) {
  if (!need_player(print)) return;
  CommandGame& game = command_game();
  const int full = game.max_life() / 5 * 4;
  int life = full;
  if (a.size() >= 2) {
    std::optional<long> amount = parse_int(a[1]);
    if (!amount) {
      print("Error: invalid amount");
      return;
    }
    const long wanted = static_cast<long>(game.life()) + *amount;
    life = static_cast<int>(std::clamp<long>(wanted, 0, full));
  }
  game.set_life(static_cast<int16_t>(life));
  print(fmt::format("Health: {}/{}", life, full));
}

void cmd_kill(const Args& a, CommandState& state, const CommandPrint& print) {
  if (a.size() >= 2) {
    std::optional<uint32_t> id = parse_proc_arg(a[1], state, print);
    if (!id) return;
    command_game().delete_process(*id);
    print(fmt::format("Deleted proc {}", *id));
    return;
  }
  if (!need_player(print)) return;
  command_game().set_life(0);
  print("Set Voru's health to 0");
}

void cmd_freeze(const Args& a, CommandState& state, const CommandPrint& print, bool freeze) {
  if (a.size() >= 2) {
    std::optional<CommandActor> actor = parse_actor_arg(a[1], state, print);
    if (!actor) return;
    command_game().pause_actor(actor->procId, freeze);
    print(fmt::format("{} actor {}", freeze ? "Froze" : "Unfroze", actor->procId));
    return;
  }
  command_game().set_global_freeze(freeze);
  print(freeze ? "Global freeze on" : "Global freeze off");
}

void cmd_rate(const Args& a, CommandState&, const CommandPrint& print) {
  if (a.size() >= 2) {
    std::optional<long> hz = parse_int(a[1]);
    if (!hz || *hz <= 0) {
      print("Error: rate must be a positive integer");
      return;
    }
    game_clock::set_sim_rate(static_cast<float>(*hz));
  }
  print(fmt::format("Sim rate: {:.0f} hz", game_clock::get_sim_rate()));
}

void cmd_ebf(const Args& a, CommandState&, const CommandPrint& print) {
  if (a.size() >= 2) {
    std::optional<long> v = parse_int(a[1]);
    if (!v || *v < 0 || *v > 255) {
      print("Error: value must be 0-255");
      return;
    }
    command_game().set_skip_info(static_cast<uint8_t>(*v));
  }
  print(fmt::format("EBF = {}", command_game().skip_info()));
}

void cmd_time(const Args& a, CommandState&, const CommandPrint& print) {
  CommandGame& game = command_game();
  if (a.size() >= 2) {
    std::optional<float> t = parse_float(a[1]);
    if (!t || !(*t >= 0.0f && *t <= 360.0f)) {
      print("Error: time must be a float between 0 and 360");
      return;
    }
    game.set_time_of_day(*t);
  }
  print(fmt::format("Time: {:.2f} ({}:{:02d})", game.time_of_day(), game.hour(), game.minute()));
}

void cmd_gems(const Args& a, CommandState&, const CommandPrint& print) {
  CommandGame& game = command_game();
  if (a.size() >= 2) {
    std::optional<long> amount = parse_int(a[1]);
    if (!amount) {
      print("Error: invalid amount");
      return;
    }
    game.set_gems(static_cast<int16_t>(std::clamp<long>(*amount, 0, game.gem_max())));
  }
  print(fmt::format("Gems: {}/{}", game.gems(), game.gem_max()));
}

void cmd_find(const Args& a, CommandState& state, const CommandPrint& print) {
  CommandGame& game = command_game();
  if (a.size() == 1) {
    if (state.foundProcId == 0) {
      print("@found is not set");
      return;
    }
    std::optional<CommandActor> actor = game.process_exists(state.foundProcId) ? game.actor(state.foundProcId)
                                                                                : std::nullopt;
    if (actor) {
      print("@found = " + actorLine(*actor));
    } else {
      print(fmt::format("@found = {} (no longer exists)", state.foundProcId));
    }
    return;
  }
  std::optional<int16_t> prof = parse_actor_type(a[1]);
  if (!prof) {
    print("Error: unknown actor ID or name");
    return;
  }
  long n = 1;
  if (a.size() >= 3) {
    std::optional<long> v = parse_int(a[2]);
    if (!v || *v < 1) {
      print("Error: index must be >= 1");
      return;
    }
    n = *v;
  }
  std::vector<CommandActor> found = actors_of(*prof);
  if (found.empty()) {
    print(fmt::format("No actors found for '{}'", a[1]));
    return;
  }
  std::sort(found.begin(), found.end(),
            [](const CommandActor& l, const CommandActor& r) { return l.procId < r.procId; });
  if (static_cast<size_t>(n) > found.size()) {
    print(fmt::format("Error: only {} actor(s) of that type exist", found.size()));
    return;
  }
  const CommandActor& chosen = found[static_cast<size_t>(n - 1)];
  state.foundProcId = chosen.procId;
  print(fmt::format("@found [{}/{}] {}", n, found.size(), actorLine(chosen)));
}

void cmd_echo(const Args& a, CommandState& state, const CommandPrint& print) {
  if (a.size() >= 2 && a[1] == "off") {
    state.echo = false;
    print("Echo disabled");
  } else if (a.size() >= 2 && a[1] == "on") {
    state.echo = true;
    print("Echo enabled");
  } else {
    print(state.echo ? "Echo: on" : "Echo: off");
  }
}

void cmd_transform(const Args&, CommandState&, const CommandPrint& print) {
  if (!need_player(print)) return;
  command_game().transform_player();
  print("Transforming");
}

void cmd_angle(const Args& a, CommandState&, const CommandPrint& print) {
  std::optional<CommandActor> player = need_player(print);
  if (!player) return;
  if (a.size() == 1) {
    print(fmt::format("Angle: {}", player->angleY));
    return;
  }
  std::optional<long> v = parse_int(a[1]);
  if (!v) {
    print("Error: invalid angle");
    return;
  }
  const auto angle = static_cast<int16_t>(*v);
  command_game().set_actor_angle(player->procId, angle);
  print(fmt::format("Angle set to {}", angle));
}

void cmd_pos(const Args&, CommandState&, const CommandPrint& print) {
  std::optional<CommandActor> player = need_player(print);
  if (!player) return;
  print(fmt::format("pos: {:.4f} {:.4f} {:.4f}", player->pos.x, player->pos.y, player->pos.z));
  print(fmt::format("stage: {}  room: {}  entry: {}", command_game().start_stage_name(),
                    static_cast<int>(player->room), command_game().start_stage_point()));
}

struct HelpEntry {
  const char* syntax;
  const char* text;
};

constexpr HelpEntry kHelp[] = {
    {"angle [value]", "Get or set Voru's facing angle"},
    {"camera detach | attach", "Detach or reattach camera"},
    {"camera pos", "Print camera position and angles"},
    {"camera tp <x> <y> <z> [h] [v]", "Teleport camera (h/v are s16 angles)"},
    {"camera tp @<ref>", "Teleport camera to actor"},
    {"camera fly <t> <x> <y> <z> [h] [v]", "Fly camera over t seconds (h/v are s16 angles)"},
    {"camera fly <t> @<ref>", "Fly camera to actor"},
    {"ebf [0-255]", "Get or set cDmr_SkipInfo"},
    {"echo on | off", "Enable or disable command echo"},
    {"find <id|name> [n=1]", "Store nth actor as @found"},
    {"freeze [@<ref>]", "Freeze globally, or freeze actor"},
    {"heal [amount]", "Heal to max, or by relative amount"},
    {"kill", "Set Voru health to 0"},
    {"kill @<ref>", "Delete proc"},
    {"killall <id|name>", "Delete all actors of a type"},
    {"list [id|name]", "List actors in scene"},
    {"pos", "Print player position and stage"},
    {"rate [hz]", "Get or set sim rate (1-480, default 30)"},
    {"reset", "Soft reset"},
    {"gems [amount]", "Get or set gem count"},
    {"spawn <id|name> [params] [x y z] [angle]", "Spawn actor"},
    {"time [0-360]", "Get or set time of day"},
    {"tp <x> <y> <z> [angle]", "Teleport Voru to coords"},
    {"tp @<ref>", "Teleport Voru to actor"},
    {"tp @<ref> <x> <y> <z> [angle]", "Move actor to coords"},
    {"tp @<ref> @<ref>", "Move actor to actor"},
    {"transform", "Force transform"},
    {"unfreeze [@<ref>]", "Unfreeze globally, or unfreeze actor"},
    {"warp <stage> <point> <room> [layer]", "Warp to stage"},
};

void cmd_help(const Args&, CommandState&, const CommandPrint& print) {
  print("@<ref>  =  @<procId> | @found | @voru");
  print("");
  for (const HelpEntry& e : kHelp) print(fmt::format("{:<44}{}", e.syntax, e.text));
}

struct Command {
  const char* word;
  void (*run)(const Args&, CommandState&, const CommandPrint&);
};

const Command kCommands[] = {
    {"spawn", cmd_spawn},
    {"reset", cmd_reset},
    {"warp", cmd_warp},
    {"list", cmd_list},
    {"tp", cmd_tp},
    {"killall", cmd_killall},
    {"heal", cmd_heal},
    {"kill", cmd_kill},
    {"freeze", [](const Args& a, CommandState& s, const CommandPrint& p) { cmd_freeze(a, s, p, true); }},
    {"unfreeze", [](const Args& a, CommandState& s, const CommandPrint& p) { cmd_freeze(a, s, p, false); }},
    {"rate", cmd_rate},
    {"ebf", cmd_ebf},
    {"time", cmd_time},
    {"gems", cmd_gems},
    {"find", cmd_find},
    {"camera", runCameraCommand},
    {"echo", cmd_echo},
    {"transform", cmd_transform},
    {"angle", cmd_angle},
    {"pos", cmd_pos},
    {"help", cmd_help},
};

}  // namespace

void runCommand(std::string_view line, CommandState& state, const CommandPrint& print) {
  if (state.echo) {
    print(fmt::format("> {}", line));
  }
  if (!line.empty() && (state.history.empty() || state.history.back() != line)) {
    state.history.emplace_back(line);
    if (state.history.size() > kCommandHistoryLimit) {
      state.history.erase(state.history.begin());
    }
  }
  const Args args = SplitArgs(line);
  if (args.empty()) {
    return;
  }
  for (const Command& command : kCommands) {
    if (args[0] == command.word) {
      command.run(args, state, print);
      return;
    }
  }
  print(fmt::format("Unknown command '{}' (try 'help')", args[0]));
}

}  // namespace vesk
