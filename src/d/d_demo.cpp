#include "d/d_demo.h"

#include "d/d_msg_class.h"

namespace d_demo {
namespace {
jmessage_tControl l_mesgControl;
}  // namespace
}  // namespace d_demo

JStudio::TControl dDemo_c::m_control;
jmessage_tControl* dDemo_c::m_mesgControl = &d_demo::l_mesgControl;
