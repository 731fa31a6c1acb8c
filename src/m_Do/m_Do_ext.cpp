#include "m_Do/m_Do_ext.h"

namespace m_Do_ext {
namespace {
JUTFont* l_mesgFont = nullptr;
}  // namespace
}  // namespace m_Do_ext

JUTFont* mDoExt_getMesgFont() { return m_Do_ext::l_mesgFont; }

void mDoExt_setMesgFont(JUTFont* font) { m_Do_ext::l_mesgFont = font; }
