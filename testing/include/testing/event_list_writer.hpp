#pragma once
// Writes event list files ("event_list.dat"): events, their staff, the staff's cuts and the cuts' data items,
// big-endian as the game stores them, with the float, integer and string tables built from the items.
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

struct EventListItem {
  std::string name;
  std::int32_t type = 3;  // 0 float, 1 vector, 3 integers, 4 string
  std::vector<float> floats;
  std::vector<std::int32_t> ints;
  std::string text;

  static EventListItem Int(const std::string& name, std::vector<std::int32_t> values);
  static EventListItem Float(const std::string& name, float value);
  static EventListItem Vec(const std::string& name, float x, float y, float z);
  static EventListItem Str(const std::string& name, const std::string& text);
};

struct EventListCut {
  std::string name;
  std::vector<EventListItem> items;
  // Empty: no condition.
  std::vector<std::int32_t> startFlags;
  // -1: a fresh flag id is given.
  std::int32_t flagId = -1;
};

struct EventListStaff {
  std::string name;
  std::int32_t type = 0;
  std::int32_t tag = 0;
  std::vector<EventListCut> cuts;
};

struct EventListEvent {
  std::string name;
  std::int32_t priority = 0;
  std::vector<EventListStaff> staff;
  // Empty: the own flags of each staff's last cut (at most three).
  std::vector<std::int32_t> finishFlags;
  bool noFinishFlags = false;
};

class EventListWriter {
 public:
  std::vector<EventListEvent> events;
  std::vector<std::uint8_t> write() const;

  // Offsets of the tables in the last written file.
  mutable std::uint32_t eventOffset = 0, staffOffset = 0, cutOffset = 0, dataOffset = 0, floatOffset = 0,
                        intOffset = 0, stringOffset = 0;
};

}  // namespace testing_support
