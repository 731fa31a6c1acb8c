// The conversion modules are the ones in the WebGPU layer's table of accepted sources, which runs every entry
// point through the GLSL emitter and glslang.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "gfx/depth_peek.hpp"
#include "gfx/tex_copy_conv.hpp"
#include "gfx/tex_palette_conv.hpp"
#include "narwick/gx_enum.h"

namespace conversion_shader_test {

std::string corpus_text(const std::string& name) {
  std::ifstream in(std::filesystem::path(GFX_WGSL_CORPUS_DIR) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ConversionShaders, AreInTheTableOfAcceptedSources) {
  namespace copy_conv = dadaza::gfx::tex_copy_conv;
  namespace palette_conv = dadaza::gfx::tex_palette_conv;
  struct Entry {
    std::string file;
    std::string source;
  };
  std::vector<Entry> entries = {
      {"palette_conv_direct.wgsl", palette_conv::shader_source(palette_conv::Direct)},
      {"palette_conv_float8.wgsl", palette_conv::shader_source(palette_conv::FromFloat8)},
      {"palette_conv_float4.wgsl", palette_conv::shader_source(palette_conv::FromFloat4)},
      {"copy_conv_blit.wgsl", copy_conv::blit_shader_source()},
      {"depth_snapshot.wgsl", copy_conv::snapshot_shader_source(false)},
      {"depth_snapshot_ms.wgsl", copy_conv::snapshot_shader_source(true)},
      {"depth_peek.wgsl", std::string(dadaza::gfx::depth_peek::shader_source())},
  };
  for (uint32_t format : {GX_TF_I4, GX_TF_I8, GX_TF_IA4, GX_TF_IA8, GX_TF_RGB565, GX_CTF_R4, GX_CTF_RA4, GX_CTF_RA8,
                          GX_CTF_A8, GX_CTF_R8, GX_CTF_G8, GX_CTF_B8, GX_CTF_RG8, GX_CTF_GB8, GX_TF_Z8, GX_TF_Z16}) {
    std::string name = copy_conv::format_as(format);
    entries.push_back({"copy_conv_" + name + ".wgsl", copy_conv::conversion_shader_source(format)});
  }
  for (const Entry& entry : entries) {
    ASSERT_FALSE(entry.source.empty()) << entry.file;
    EXPECT_EQ(corpus_text(entry.file), entry.source) << entry.file;
  }
}

}  // namespace conversion_shader_test
