#include "JAudio2/DspStub.h"

#include "narwick/os.h"

namespace dsp_stub {

[[noreturn]] void no_dsp() { OSPanic(__FILE__, __LINE__, "We do not directly emulate the DSP"); }

}  // namespace dsp_stub

void DspBoot(DspCallback) { dsp_stub::no_dsp(); }
void DspFinishWork(std::uint16_t) { dsp_stub::no_dsp(); }
void DsyncFrame2(std::uint32_t, std::uint32_t, std::uint32_t) { dsp_stub::no_dsp(); }
void DsyncFrame2ch(std::uint32_t, std::uint32_t, std::uint32_t) { dsp_stub::no_dsp(); }
void DsyncFrame4ch(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { dsp_stub::no_dsp(); }
void DSPSendCommands2(std::uint32_t*, std::uint32_t, DspCommandCallback) { dsp_stub::no_dsp(); }
void DSPReleaseHalt2(std::uint32_t) { dsp_stub::no_dsp(); }
void DsetupTable(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
void DsetMixerLevel(float) {}
