#include "vesk/audio/Adpcm.hpp"

#include <cmath>
#include <complex>

namespace vesk::audio {
namespace adpcm_detail {

constexpr int16_t kCoefficients[16][2] = {
    {0, 0},        {2048, 0},     {0, 2048},     {1024, 1024},  {4096, -2048}, {3584, -1536},
    {3072, -1024}, {4608, -2560}, {4200, -2248}, {4800, -2300}, {5120, -3072}, {2048, -2048},
    {1024, -1024}, {-1024, 1024}, {-1024, 0},    {-2048, 0}};

int16_t clamp16(int32_t value) {
  if (value < -32767) {
    return -32768;
  }
  if (value > 32767) {
    return 32767;
  }
  return static_cast<int16_t>(value);
}

// A real value maps to sign(v) |v|^(2/3); a complex one to modulus^(2/3) at two thirds of its argument.
std::complex<double> power_two_thirds(std::complex<double> v) {
  const double re = v.real();
  if (std::abs(v.imag()) < 1e-9 * std::max(1.0, std::abs(re))) {
    const double magnitude = std::pow(std::abs(re), 2.0 / 3.0);
    return {re < 0.0 ? -magnitude : magnitude, 0.0};
  }
  return std::polar(std::pow(std::abs(v), 2.0 / 3.0), std::arg(v) * 2.0 / 3.0);
}

}  // namespace adpcm_detail

uint64_t Adpcm4ToPcm16(const uint8_t* src, uint64_t srcBytes, int16_t* dst, uint64_t dstCount, int16_t& hist2,
                       int16_t& hist1) {
  uint64_t written = 0;
  for (uint64_t frame = 0; frame + 9 <= srcBytes && written < dstCount; frame += 9) {
    const uint8_t header = src[frame];
    const int32_t c1 = adpcm_detail::kCoefficients[header & 0xF][0];
    const int32_t c2 = adpcm_detail::kCoefficients[header & 0xF][1];
    const int shift = header >> 4;
    for (int i = 0; i < 16 && written < dstCount; ++i) {
      const uint8_t byte = src[frame + 1 + i / 2];
      int32_t nibble = (i & 1) == 0 ? byte >> 4 : byte & 0xF;
      if (nibble >= 8) {
        nibble -= 16;
      }
      // Shifts of signed values are written as multiplications so that negative nibbles stay defined.
      const int64_t scaled = static_cast<int64_t>(nibble) * (int64_t{1} << shift) * 2048;
      const int64_t sum = scaled + c1 * hist1 + c2 * hist2;
      const int16_t out = adpcm_detail::clamp16(static_cast<int32_t>(std::max<int64_t>(
          std::min<int64_t>(sum >> 11, INT32_MAX), INT32_MIN)));
      hist2 = hist1;
      hist1 = out;
      dst[written++] = out;
    }
  }
  return written;
}

void RemapBiquad32to48(const int16_t coefficients[4], float out[4]) {
  using complex = std::complex<double>;
  const double a = coefficients[0] / 32768.0;
  const double b = coefficients[1] / 32768.0;
  const double c = coefficients[2] / 32768.0;
  const double d = coefficients[3] / 32768.0;
  if (a == 0.0 && b == 0.0 && c == 0.0 && d == 0.0) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    return;
  }
  const double discriminant = c * c + 4.0 * d;
  complex p1;
  complex p2;
  if (discriminant >= 0.0) {
    p1 = {(c + std::sqrt(discriminant)) / 2.0, 0.0};
    p2 = {(c - std::sqrt(discriminant)) / 2.0, 0.0};
  } else {
    p1 = {c / 2.0, std::sqrt(-discriminant) / 2.0};
    p2 = {c / 2.0, -std::sqrt(-discriminant) / 2.0};
  }
  const complex q = a != 0.0 ? complex(-b / a, 0.0) : complex(0.0, 0.0);
  const complex p1n = adpcm_detail::power_two_thirds(p1);
  const complex p2n = adpcm_detail::power_two_thirds(p2);
  const complex qn = adpcm_detail::power_two_thirds(q);
  double omega = std::abs(1.0 - c - d) <= 1e-6 ? 2.0 * M_PI : 0.0;
  // A zero at 1 (b = -a) would divide 0 by 0 at DC: match the gain just above DC instead.
  if (omega == 0.0 && std::abs(complex(1.0, 0.0) - qn) <= 1e-9) {
    omega = 2.0 * M_PI;
  }
  const complex zA = std::polar(1.0, omega / 32000.0);
  const complex zB = std::polar(1.0, omega / 48000.0);
  const complex h = (a * zA + b) / (zA * zA - c * zA - d);
  const double k = (h * (zB - p1n) * (zB - p2n) / (zB - qn)).real();
  out[0] = static_cast<float>(k);
  out[1] = static_cast<float>(-k * qn.real());
  out[2] = static_cast<float>((p1n + p2n).real());
  out[3] = static_cast<float>(-(p1n * p2n).real());
  for (int i = 0; i < 4; ++i) {
    if (!std::isfinite(out[i])) {
      // Never feed a voice's filter history something it can not recover from: the voice goes silent.
      out[0] = out[1] = out[2] = out[3] = 0.0f;
      return;
    }
  }
}

}  // namespace vesk::audio
