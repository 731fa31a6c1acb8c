#pragma once
// Message files loaded into a container for the tests.
#include <memory>
#include <string>
#include <vector>

#include "JMessage/resource.h"
#include "testing/bmg_writer.hpp"

namespace jmessage_test {

// Keeps the file images alive as long as the container.
struct Library {
  JMessage::TResourceContainer container;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> files;

  bool load(const std::vector<uint8_t>& bytes, u32 flags = 0) {
    files.push_back(std::make_unique<std::vector<uint8_t>>(bytes));
    JMessage::TParse parse(&container);
    const void* at = files.back()->data();
    return parse.parse_next(&at, static_cast<u32>(files.back()->size()), flags);
  }
  bool load(const testing_support::BmgWriter& writer, u32 flags = 0) { return load(writer.write(), flags); }
};

}  // namespace jmessage_test
