#include "testing/bmg_writer.hpp"

namespace testing_support {

namespace {

void bmg_append32(std::string& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<char>((value >> shift) & 0xFF));
  }
}

void bmg_append16(std::string& out, uint16_t value) {
  out.push_back(static_cast<char>(value >> 8));
  out.push_back(static_cast<char>(value & 0xFF));
}

std::string bmg_block(const std::string& tag, const std::string& data) {
  std::string out = tag.substr(0, 4);
  out.resize(4, ' ');
  bmg_append32(out, static_cast<uint32_t>(data.size() + 8));
  return out + data;
}

std::vector<std::pair<std::string, std::string>> bmg_blocks(const BmgWriter& w) {
  const size_t width = w.encoding == 2 ? 2 : 1;
  std::string text = w.text_prefix;
  std::string inf;
  bmg_append16(inf, static_cast<uint16_t>(w.texts.size()));
  bmg_append16(inf, w.entry_size);
  bmg_append16(inf, w.group);
  bmg_append16(inf, 0);
  for (size_t i = 0; i < w.texts.size(); ++i) {
    const std::string& t = w.texts[i];
    std::string entry;
    bmg_append32(entry, static_cast<uint32_t>(text.size()));
    if (i < w.attributes.size()) {
      const BmgEntryAttributes& a = w.attributes[i];
      bmg_append16(entry, a.id);
      bmg_append16(entry, a.event_label);
      for (uint8_t byte : {a.voice_type, a.window_kind, a.output_type, a.position, a.reserved, a.alignment,
                           a.first_voice, a.camera, a.anime, a.face_anime}) {
        entry.push_back(static_cast<char>(byte));
      }
    }
    entry.resize(w.entry_size, '\0');
    inf += entry.substr(0, w.entry_size);
    text += t;
    text.append(width, '\0');
  }
  std::vector<std::pair<std::string, std::string>> blocks = {{"INF1", inf}, {"DAT1", text}};
  if (w.with_str1) {
    blocks.emplace_back("STR1", w.str1);
  }
  if (w.with_mid1) {
    std::string mid;
    bmg_append16(mid, static_cast<uint16_t>(w.ids.size()));
    mid.push_back(static_cast<char>(w.mid1_sort));
    mid.push_back(static_cast<char>(w.mid1_format));
    bmg_append32(mid, 0);
    for (uint32_t id : w.ids) {
      bmg_append32(mid, id);
    }
    blocks.emplace_back("MID1", mid);
  }
  for (const auto& extra : w.extra_blocks) {
    blocks.push_back(extra);
  }
  if (w.order.empty()) {
    return blocks;
  }
  std::vector<std::pair<std::string, std::string>> ordered;
  for (const std::string& tag : w.order) {
    for (const auto& block : blocks) {
      if (block.first == tag) {
        ordered.push_back(block);
      }
    }
  }
  return ordered;
}

}  // namespace

std::vector<uint8_t> BmgWriter::write() const {
  const auto blocks = bmg_blocks(*this);
  std::string body;
  for (const auto& block : blocks) {
    body += bmg_block(block.first, block.second);
  }
  std::string header = "MESGbmg1";
  bmg_append32(header, static_cast<uint32_t>(32 + body.size()));
  bmg_append32(header, static_cast<uint32_t>(blocks.size()));
  header.push_back(static_cast<char>(encoding));
  header.resize(32, '\0');
  const std::string file = header + body;
  return std::vector<uint8_t>(file.begin(), file.end());
}

uint32_t BmgWriter::block_offset(const std::string& tag) const {
  uint32_t at = 32;
  for (const auto& block : bmg_blocks(*this)) {
    if (block.first == tag) {
      return at;
    }
    at += static_cast<uint32_t>(block.second.size() + 8);
  }
  return 0;
}

uint16_t BmgFlowWriter::raw(const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> node(bytes);
  node.resize(8, 0);
  nodes.push_back(node);
  return static_cast<uint16_t>(nodes.size() - 1);
}

uint16_t BmgFlowWriter::message(uint16_t messageIndex, uint16_t next) {
  return raw({1, 0, static_cast<uint8_t>(messageIndex >> 8), static_cast<uint8_t>(messageIndex),
              static_cast<uint8_t>(next >> 8), static_cast<uint8_t>(next), 0, 0});
}

uint16_t BmgFlowWriter::branch(uint8_t outcomes, uint16_t query, uint16_t param, uint16_t firstEdge) {
  return raw({2, outcomes, static_cast<uint8_t>(query >> 8), static_cast<uint8_t>(query), static_cast<uint8_t>(param >> 8),
              static_cast<uint8_t>(param), static_cast<uint8_t>(firstEdge >> 8), static_cast<uint8_t>(firstEdge)});
}

uint16_t BmgFlowWriter::event(uint8_t number, uint16_t edgeIndex, uint32_t param) {
  return raw({3, number, static_cast<uint8_t>(edgeIndex >> 8), static_cast<uint8_t>(edgeIndex),
              static_cast<uint8_t>(param >> 24), static_cast<uint8_t>(param >> 16), static_cast<uint8_t>(param >> 8),
              static_cast<uint8_t>(param)});
}

uint16_t BmgFlowWriter::event(uint8_t number, uint16_t edgeIndex, uint16_t a, uint16_t b) {
  return event(number, edgeIndex, static_cast<uint32_t>(a) << 16 | b);
}

uint16_t BmgFlowWriter::edge(int16_t target) {
  edges.push_back(target);
  return static_cast<uint16_t>(edges.size() - 1);
}

void BmgFlowWriter::set_next(uint16_t node, uint16_t next) {
  std::vector<uint8_t>& n = nodes.at(node);
  const int at = n[0] == 1 ? 4 : 2;
  n[at] = static_cast<uint8_t>(next >> 8);
  n[at + 1] = static_cast<uint8_t>(next);
}

std::string BmgFlowWriter::flw1() const {
  std::string out;
  bmg_append16(out, static_cast<uint16_t>(node_count >= 0 ? node_count : static_cast<int>(nodes.size())));
  bmg_append16(out, static_cast<uint16_t>(edge_count >= 0 ? edge_count : static_cast<int>(edges.size())));
  bmg_append32(out, 0);
  for (const auto& node : nodes) {
    out.append(node.begin(), node.end());
  }
  for (int16_t e : edges) {
    bmg_append16(out, static_cast<uint16_t>(e));
  }
  return out;
}

std::string BmgFlowWriter::fli1() const {
  std::string out;
  bmg_append16(out, static_cast<uint16_t>(index_count >= 0 ? index_count : static_cast<int>(index.size())));
  out.append(6, '\0');
  for (const auto& entry : index) {
    bmg_append16(out, entry.first);
    bmg_append16(out, 0);
    bmg_append16(out, entry.second);
    bmg_append16(out, 0);
  }
  return out;
}

void BmgFlowWriter::add_to(BmgWriter& writer) const {
  writer.extra_blocks.emplace_back("FLW1", flw1());
  writer.extra_blocks.emplace_back("FLI1", fli1());
}

std::string bmg_tag(uint8_t group, uint16_t type, const std::string& data) {
  std::string out(1, '\x1A');
  out.push_back(static_cast<char>(data.size() + 5));
  out.push_back(static_cast<char>(group));
  bmg_append16(out, type);
  return out + data;
}

std::string tag(uint8_t group, uint16_t id, std::initializer_list<uint8_t> params) {
  std::string data;
  for (uint8_t byte : params) {
    data.push_back(static_cast<char>(byte));
  }
  return bmg_tag(group, id, data);
}

std::string bmg_be16(uint16_t value) {
  std::string out;
  bmg_append16(out, value);
  return out;
}

std::string bmg_be32(uint32_t value) {
  std::string out;
  bmg_append32(out, value);
  return out;
}

}  // namespace testing_support
