#include "m_Do/m_Do_main_state.h"

s8 mDoMain::developmentMode = -1;

u8 selectedLanguage = 0;

u8 OSGetLanguage() { return selectedLanguage; }
