#include "testing/event_list_writer.hpp"

#include <cstring>

namespace testing_support {
namespace event_list_writer_detail {
namespace {

void put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 24);
  out[at + 1] = static_cast<std::uint8_t>(v >> 16);
  out[at + 2] = static_cast<std::uint8_t>(v >> 8);
  out[at + 3] = static_cast<std::uint8_t>(v);
}

void putName(std::vector<std::uint8_t>& out, std::size_t at, const std::string& name) {
  std::memcpy(out.data() + at, name.data(), name.size() < 31 ? name.size() : 31);
}

std::uint32_t bitsOf(float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  return v;
}

}  // namespace
}  // namespace event_list_writer_detail

EventListItem EventListItem::Int(const std::string& name, std::vector<std::int32_t> values) {
  EventListItem item;
  item.name = name;
  item.type = 3;
  item.ints = std::move(values);
  return item;
}

EventListItem EventListItem::Float(const std::string& name, float value) {
  EventListItem item;
  item.name = name;
  item.type = 0;
  item.floats = {value};
  return item;
}

EventListItem EventListItem::Vec(const std::string& name, float x, float y, float z) {
  EventListItem item;
  item.name = name;
  item.type = 1;
  item.floats = {x, y, z};
  return item;
}

EventListItem EventListItem::Str(const std::string& name, const std::string& text) {
  EventListItem item;
  item.name = name;
  item.type = 4;
  item.text = text;
  return item;
}

std::vector<std::uint8_t> EventListWriter::write() const {
  using namespace event_list_writer_detail;
  struct Cut {
    const EventListCut* cut;
    std::int32_t flag, next, dataTop;
  };
  struct Staff {
    const EventListStaff* staff;
    std::int32_t firstCut;
  };
  struct Data {
    const EventListItem* item;
    std::int32_t index, number, next;
  };
  std::vector<Staff> staffRecords;
  std::vector<Cut> cutRecords;
  std::vector<Data> dataRecords;
  std::vector<float> floats;
  std::vector<std::int32_t> ints;
  std::string strings;
  std::vector<std::vector<std::int32_t>> eventStaff;
  std::vector<std::vector<std::int32_t>> eventFinish;
  std::int32_t nextFlag = 0;
  for (const EventListEvent& event : events) {
    std::vector<std::int32_t> staffIds;
    std::vector<std::int32_t> finish;
    for (const EventListStaff& staff : event.staff) {
      staffIds.push_back(static_cast<std::int32_t>(staffRecords.size()));
      staffRecords.push_back({&staff, staff.cuts.empty() ? -1 : static_cast<std::int32_t>(cutRecords.size())});
      for (std::size_t c = 0; c < staff.cuts.size(); ++c) {
        const EventListCut& cut = staff.cuts[c];
        Cut record{&cut, cut.flagId >= 0 ? cut.flagId : nextFlag++, -1, -1};
        if (c + 1 < staff.cuts.size()) {
          record.next = static_cast<std::int32_t>(cutRecords.size() + 1);
        }
        for (std::size_t d = 0; d < cut.items.size(); ++d) {
          const EventListItem& item = cut.items[d];
          Data data{&item, 0, 0, -1};
          if (item.type == 3) {
            data.index = static_cast<std::int32_t>(ints.size());
            data.number = static_cast<std::int32_t>(item.ints.size());
            ints.insert(ints.end(), item.ints.begin(), item.ints.end());
          } else if (item.type == 4) {
            data.index = static_cast<std::int32_t>(strings.size());
            data.number = static_cast<std::int32_t>(item.text.size() + 1);
            strings += item.text;
            strings.push_back('\0');
          } else {
            data.index = static_cast<std::int32_t>(floats.size());
            data.number = item.type == 1 ? 1 : static_cast<std::int32_t>(item.floats.size());
            floats.insert(floats.end(), item.floats.begin(), item.floats.end());
          }
          if (d == 0) {
            record.dataTop = static_cast<std::int32_t>(dataRecords.size());
          }
          if (d + 1 < cut.items.size()) {
            data.next = static_cast<std::int32_t>(dataRecords.size() + 1);
          }
          dataRecords.push_back(data);
        }
        if (c + 1 == staff.cuts.size() && finish.size() < 3) {
          finish.push_back(record.flag);
        }
        cutRecords.push_back(record);
      }
    }
    eventStaff.push_back(staffIds);
    eventFinish.push_back(event.noFinishFlags ? std::vector<std::int32_t>{} : event.finishFlags.empty() ? finish
                                                                                                        : event.finishFlags);
  }
  std::uint32_t at = 0x40;
  eventOffset = at;
  at += static_cast<std::uint32_t>(events.size() * 0xB0);
  staffOffset = at;
  at += static_cast<std::uint32_t>(staffRecords.size() * 0x50);
  cutOffset = at;
  at += static_cast<std::uint32_t>(cutRecords.size() * 0x50);
  dataOffset = at;
  at += static_cast<std::uint32_t>(dataRecords.size() * 0x40);
  floatOffset = at;
  at += static_cast<std::uint32_t>(floats.size() * 4);
  intOffset = at;
  at += static_cast<std::uint32_t>(ints.size() * 4);
  stringOffset = at;
  at += static_cast<std::uint32_t>(strings.size());
  std::vector<std::uint8_t> out(at, 0);
  const std::uint32_t table[7][2] = {{eventOffset, static_cast<std::uint32_t>(events.size())},
                                     {staffOffset, static_cast<std::uint32_t>(staffRecords.size())},
                                     {cutOffset, static_cast<std::uint32_t>(cutRecords.size())},
                                     {dataOffset, static_cast<std::uint32_t>(dataRecords.size())},
                                     {floatOffset, static_cast<std::uint32_t>(floats.size())},
                                     {intOffset, static_cast<std::uint32_t>(ints.size())},
                                     {stringOffset, static_cast<std::uint32_t>(strings.size())}};
  for (int i = 0; i < 7; ++i) {
    put32(out, 8 * i, table[i][0]);
    put32(out, 8 * i + 4, table[i][1]);
  }
  for (std::size_t e = 0; e < events.size(); ++e) {
    const std::size_t base = eventOffset + e * 0xB0;
    putName(out, base, events[e].name);
    put32(out, base + 0x28, static_cast<std::uint32_t>(events[e].priority));
    for (std::size_t s = 0; s < 20; ++s) {
      put32(out, base + 0x2C + 4 * s, s < eventStaff[e].size() ? static_cast<std::uint32_t>(eventStaff[e][s]) : 0xFFFFFFFF);
    }
    put32(out, base + 0x7C, static_cast<std::uint32_t>(eventStaff[e].size()));
    for (std::size_t f = 0; f < 3; ++f) {
      put32(out, base + 0x88 + 4 * f, f < eventFinish[e].size() ? static_cast<std::uint32_t>(eventFinish[e][f]) : 0xFFFFFFFF);
    }
  }
  for (std::size_t s = 0; s < staffRecords.size(); ++s) {
    const std::size_t base = staffOffset + s * 0x50;
    putName(out, base, staffRecords[s].staff->name);
    put32(out, base + 0x20, static_cast<std::uint32_t>(staffRecords[s].staff->tag));
    put32(out, base + 0x24, static_cast<std::uint32_t>(s));
    put32(out, base + 0x2C, static_cast<std::uint32_t>(staffRecords[s].staff->type));
    put32(out, base + 0x30, static_cast<std::uint32_t>(staffRecords[s].firstCut));
  }
  for (std::size_t c = 0; c < cutRecords.size(); ++c) {
    const std::size_t base = cutOffset + c * 0x50;
    const Cut& cut = cutRecords[c];
    putName(out, base, cut.cut->name);
    for (std::size_t f = 0; f < 3; ++f) {
      put32(out, base + 0x28 + 4 * f,
            f < cut.cut->startFlags.size() ? static_cast<std::uint32_t>(cut.cut->startFlags[f]) : 0xFFFFFFFF);
    }
    put32(out, base + 0x34, static_cast<std::uint32_t>(cut.flag));
    put32(out, base + 0x38, static_cast<std::uint32_t>(cut.dataTop));
    put32(out, base + 0x3C, static_cast<std::uint32_t>(cut.next));
  }
  for (std::size_t d = 0; d < dataRecords.size(); ++d) {
    const std::size_t base = dataOffset + d * 0x40;
    putName(out, base, dataRecords[d].item->name);
    put32(out, base + 0x24, static_cast<std::uint32_t>(dataRecords[d].item->type));
    put32(out, base + 0x28, static_cast<std::uint32_t>(dataRecords[d].index));
    put32(out, base + 0x2C, static_cast<std::uint32_t>(dataRecords[d].number));
    put32(out, base + 0x30, static_cast<std::uint32_t>(dataRecords[d].next));
  }
  for (std::size_t i = 0; i < floats.size(); ++i) {
    put32(out, floatOffset + 4 * i, bitsOf(floats[i]));
  }
  for (std::size_t i = 0; i < ints.size(); ++i) {
    put32(out, intOffset + 4 * i, static_cast<std::uint32_t>(ints[i]));
  }
  std::memcpy(out.data() + stringOffset, strings.data(), strings.size());
  return out;
}

}  // namespace testing_support
