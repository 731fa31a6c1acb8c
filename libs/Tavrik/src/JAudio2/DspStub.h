#pragma once
// The signal processor's entry points, supplied by the host layer. The host mixes in software, so the
// processor control calls end the program; the table set-up and the mixer level have nothing to do.
#include <cstdint>

typedef void (*DspCallback)(void* argument);
typedef void (*DspCommandCallback)(std::uint16_t reply);

[[noreturn]] void DspBoot(DspCallback callback);
[[noreturn]] void DspFinishWork(std::uint16_t frame);
[[noreturn]] void DsyncFrame2(std::uint32_t subFrames, std::uint32_t left, std::uint32_t right);
[[noreturn]] void DsyncFrame2ch(std::uint32_t subFrames, std::uint32_t left, std::uint32_t right);
[[noreturn]] void DsyncFrame4ch(std::uint32_t subFrames, std::uint32_t left, std::uint32_t right,
                                std::uint32_t surround);
[[noreturn]] void DSPSendCommands2(std::uint32_t* commands, std::uint32_t count, DspCommandCallback callback);
[[noreturn]] void DSPReleaseHalt2(std::uint32_t message);
void DsetupTable(std::uint32_t channels, std::uint32_t channelBuffer, std::uint32_t table0, std::uint32_t table1,
                 std::uint32_t fxBuffer);
void DsetMixerLevel(float level);
