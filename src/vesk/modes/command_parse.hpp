#pragma once
// Token parsing shared by the console's commands.
#include <cstdint>
#include <optional>
#include <string>

#include "vesk/modes/command_game.hpp"
#include "vesk/modes/commands.hpp"

namespace vesk::command_detail {

// The whole token as a C number (integers: base 0); none for an empty token or one with characters left.
std::optional<long> parse_int(const std::string& token);
std::optional<float> parse_float(const std::string& token);
// "@voru", "@found" or "@<id>": a process id, or none after printing why.
std::optional<uint32_t> parse_proc_arg(const std::string& token, const CommandState& state, const CommandPrint& print);
// As parse_proc_arg, and the process must be an actor.
std::optional<CommandActor> parse_actor_arg(const std::string& token, const CommandState& state,
                                            const CommandPrint& print);

}  // namespace vesk::command_detail
