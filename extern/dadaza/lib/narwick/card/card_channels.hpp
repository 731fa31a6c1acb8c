#pragma once
// Process-wide state of the CARD calls: the cards in the two slots, their host paths and the load type.
#include <array>
#include <filesystem>
#include <memory>

#include "narwick/card/card_interface.hpp"

namespace dadaza::card {

struct CardChannels {
  std::array<std::unique_ptr<ICard>, 2> cards;
  bool initialized = false;
  bool fastMode = false;

  CardChannels() = default;
  CardChannels(const CardChannels&) = delete;
  CardChannels& operator=(const CardChannels&) = delete;
  // Slot B goes first; closing a raw card commits what it still holds.
  ~CardChannels() { reset(); }
  void reset() {
    cards[1].reset();
    cards[0].reset();
    initialized = false;
    fastMode = false;
  }
};

// Load types: raw card images or folders of single-save files.
enum class LoadType : s32 { Raw = 0, Folder = 1 };

// Card types as the host tools report them.
enum class CardType : s32 { None = 0, Folder = 1, Raw = 2 };

CardChannels& channels();

// The load type chosen by CARDSetLoadType (folder until changed).
LoadType selected_file_type();
void set_selected_file_type(LoadType type);
CardType selected_card_type();

// Host paths of slots A and B; empty until set up.
std::array<std::filesystem::path, 2>& card_paths();

// Slot 0 or 1, or none.
ICard* card_in_slot(s32 slot);

}  // namespace dadaza::card
