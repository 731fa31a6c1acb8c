#pragma once
// Which card kind each slot holds and where its file or folder lives on the host.
#include <filesystem>
#include <string>
#include <string_view>

#include "narwick/card/card_channels.hpp"

namespace dadaza::card {

// "JAP", "EUR" or "USA" from the fourth character of a 4-character game code; empty otherwise.
std::string get_card_region(std::string_view game);

// <base>/<region>/"Card A|B" for the folder kind, <base>/"MemoryCard<A|B>.<region>.raw" otherwise;
// empty when the base is empty or the game code gives no region.
std::filesystem::path get_card_full_path(const std::filesystem::path& base, std::string_view game, CardType type,
                                         u32 slot);

// The SDK layer's configuration folder, else the current working directory.
std::filesystem::path card_base_folder();

// The desktop emulator's card for a slot, empty when it cannot be found.
std::string ResolveNarwickCardPath(ECardSlot slot, const char* region, bool folder);

// The documents folder of the desktop user (XDG), empty when there is no home folder.
std::filesystem::path documents_folder();

}  // namespace dadaza::card
