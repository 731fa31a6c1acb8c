#pragma once
// The logo scene's HD archives of the later console's layouts: set when the HD content holds them,
// null otherwise (and until the logo scene exists).
class JKRArchive;

extern JKRArchive* g_avhdMain2DPlimmArchive;
extern JKRArchive* g_avhdMsgRes0PlimmArchive;
extern JKRArchive* g_avhdMsgRes1PlimmArchive;
extern JKRArchive* g_avhdMsgRes2PlimmArchive;
extern JKRArchive* g_avhdMsgRes3PlimmArchive;
extern JKRArchive* g_avhdMsgComPlimmArchive;
