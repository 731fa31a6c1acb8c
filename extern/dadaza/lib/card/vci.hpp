#pragma once
// Single-save files (".vci"): a card file entry followed by the file's blocks, named after the save.
#include <string>
#include <string_view>

namespace dadaza::card {

// "<maker>-<game>-<file name>.vci" with characters that folders cannot hold made safe; empty unless the game
// code has 4 bytes, the maker code 2 and the file name at most 32, none of them holding a zero byte.
std::string vci_filename(std::string_view game, std::string_view maker, std::string_view fileName);

// Whether a host file name is exactly what vci_filename makes of its own parts.
bool is_vci_filename(std::string_view name);

}  // namespace dadaza::card
