#include "f_pc/f_pc_drawing.h"

#include "Morvex/SComponent/c_API.h"
#include "f_pc/f_pc_base.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_pause.h"
#include "zuzuvavi/log.hpp"

namespace {
const zuzuvavi::Log DrawingLog("vesk");
int sHandlerLogCount = 0;
}  // namespace

s32 fpcDw_Execute(void* object) {
  base_process_class* process = static_cast<base_process_class*>(object);
  if (fpcPause_IsEnable(process, 2)) {
    return 0;
  }
  fpcLy_Switch layer(process->layer_tag.layer);
  return fpcMtd_Method(static_cast<leafdraw_method_class*>(process->methods)->mpDrawFunc, process);
}

s32 fpcDw_Handler(fpcDw_HandlerFuncFunc iterator, fpcDw_HandlerFunc draw) {
  const bool log = sHandlerLogCount < 5;
  if (log) {
    ++sHandlerLogCount;
    DrawingLog.debug("fpcDw_Handler: before BeforeOfDraw");
  }
  cAPIGph_BeforeOfDraw();
  if (log) {
    DrawingLog.debug("fpcDw_Handler: before draw iteration");
  }
  const s32 result = iterator(draw);
  if (log) {
    DrawingLog.debug("fpcDw_Handler: before AfterOfDraw");
  }
  cAPIGph_AfterOfDraw();
  if (log) {
    DrawingLog.debug("fpcDw_Handler: done");
  }
  return result;
}
