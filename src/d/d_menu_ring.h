#pragma once
// The item ring's flag that its HD screen exists; the HUD's B button reads it.
extern bool g_avhdItemScreenOpen;
