#include "d/d_s_logo.h"

JKRArchive* g_avhdMain2DPlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes0PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes1PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes2PlimmArchive = nullptr;
JKRArchive* g_avhdMsgRes3PlimmArchive = nullptr;
JKRArchive* g_avhdMsgComPlimmArchive = nullptr;
