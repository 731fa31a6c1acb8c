#include "Morvex/SComponent/c_API.h"

cAPI_Interface g_cAPI_Interface = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

namespace {
void call(cAPI_Func function) {
  if (function != nullptr) {
    function();
  }
}
}  // namespace

void cAPIGph_Painter() { call(g_cAPI_Interface.painter); }
void cAPIGph_BeforeOfDraw() { call(g_cAPI_Interface.beforeOfDraw); }
void cAPIGph_AfterOfDraw() { call(g_cAPI_Interface.afterOfDraw); }
