#pragma once
// Layouts for tests from a list of panes: (tag, kind, box, parent), written as a version-2 screen
// layout with the layout writer. Panes are plain panes, pictures without textures or text boxes
// with an empty string buffer; parents come before their children.
#include <cstdint>
#include <string>
#include <vector>

#include "testing/layout_file.hpp"

namespace testing_support {

struct KitPane {
  enum Kind { Pane, Picture, TextBox };
  std::string tag;
  Kind kind = Pane;
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
  std::string parent;  // empty: the screen
};

// A pane tag from its name, the first character in the highest used byte.
inline uint64_t kit_tag(const std::string& name) {
  uint64_t tag = 0;
  for (char c : name) {
    tag = tag << 8 | static_cast<uint8_t>(c);
  }
  return tag;
}

class LayoutKit {
 public:
  using Bytes = LayoutFile::Bytes;

  explicit LayoutKit(std::vector<KitPane> panes) : panes_(std::move(panes)) {}

  Bytes build() const {
    const uint8_t grey[4] = {10, 20, 30, 255};
    LayoutFile file("blo2");
    file.info(608, 448, grey);
    children(file, "");
    file.block("MAT1", Bytes(12, 0));
    return file.ext().build();
  }
  std::string build_string() const {
    const Bytes bytes = build();
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  void children(LayoutFile& file, const std::string& parent) const {
    for (const KitPane& p : panes_) {
      if (p.parent != parent) {
        continue;
      }
      write(file, p);
      bool any = false;
      for (const KitPane& q : panes_) {
        any |= q.parent == p.tag;
      }
      if (any) {
        file.begin();
        children(file, p.tag);
        file.end();
      }
    }
  }

  static void write(LayoutFile& file, const KitPane& p) {
    Bytes pane = LayoutFile::pane2_block(kit_tag(p.tag), p.width, p.height, p.x, p.y);
    if (p.kind == KitPane::Pane) {
      // The block as written is a whole "PAN2" block: its body is what follows the header.
      file.block("PAN2", Bytes(pane.begin() + 8, pane.end()));
      return;
    }
    if (p.kind == KitPane::Picture) {
      Bytes ext(48, 0);
      ext[4] = ext[5] = 0xFF;  // no material
      for (int i = 0; i < 4; ++i) {
        ext[0x10 + 4 * i + 1] = static_cast<uint8_t>(i);
        ext[0x20 + 4 * i] = 255;
        ext[0x20 + 4 * i + 1] = 255;
        ext[0x20 + 4 * i + 2] = 255;
        ext[0x20 + 4 * i + 3] = 255;
      }
      pane.insert(pane.end(), ext.begin(), ext.end());
      file.block("PIC2", pane);
      return;
    }
    Bytes text(32, 0);
    text[4] = text[5] = 0xFF;  // no material
    text[0x0B] = 24;           // font size
    text[0x0E] = 2;
    text[0x0F] = 2;
    text[0x1C] = 0x02;  // a 528-byte string buffer
    text[0x1D] = 0x10;
    pane.insert(pane.end(), text.begin(), text.end());
    pane.insert(pane.end(), {0, 0, 0, 0});
    file.block("TBX2", pane);
  }

  std::vector<KitPane> panes_;
};

}  // namespace testing_support
