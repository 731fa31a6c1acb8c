#pragma once
// The graphics hooks through which the process framework reaches the frame painter. The graphics
// module fills the table at set-up; an empty entry does nothing.
typedef void (*cAPI_Func)();

struct cAPI_Interface {
  cAPI_Func create;
  cAPI_Func beforeOfDraw;
  cAPI_Func afterOfDraw;
  cAPI_Func painter;
  cAPI_Func blankingOn;
  cAPI_Func blankingOff;
};

extern cAPI_Interface g_cAPI_Interface;

void cAPIGph_Painter();
void cAPIGph_BeforeOfDraw();
void cAPIGph_AfterOfDraw();
