#include "d/d_msg_unit.h"

#include <cstdio>

#include "vesk/content/version.hpp"

dMsgUnit_c::~dMsgUnit_c() {}

void dMsgUnit_c::setTag(int unit, int value, TextSpan out, bool inMessage) {
  if (vesk::language::is_japanese()) {
    setTag_jpn(unit, value, out, inMessage);
    return;
  }
  if (out.empty()) {
    return;
  }
  out.data()[0] = '\0';
  if (unit == 0x10001) {
    std::snprintf(out.data(), out.size(), "%d-%d", value / 10, value % 10);
  } else {
    std::snprintf(out.data(), out.size(), "%d", value);
  }
}

void dMsgUnit_c::setTag_jpn(int unit, int value, TextSpan out, bool) {
  if (out.empty()) {
    return;
  }
  out.data()[0] = '\0';
  if (unit == 0x10001) {
    std::snprintf(out.data(), out.size(), "%d-%d", value / 10, value % 10);
  } else {
    std::snprintf(out.data(), out.size(), "%d", value);
  }
}
