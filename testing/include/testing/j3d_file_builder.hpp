#pragma once
// Writer of model files ("J3D2", big-endian, as stored in the game's archives) for the model engine's
// tests: the file header, block assembly with offset fields, name tables and writers of the joint, shape,
// vertex, envelope, draw-matrix, information and texture blocks. Tests poke the written bytes (block
// headers give every table's offset) to make malformed files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support::j3d {

using Bytes = std::vector<uint8_t>;

// Appends big-endian values.
class Be {
 public:
  Be& u8(uint32_t v);
  Be& u16(uint32_t v);
  Be& u32(uint32_t v);
  Be& s16(int32_t v) { return u16(static_cast<uint16_t>(v)); }
  Be& f32(float v);
  Be& bytes(const Bytes& data);
  Be& zeros(uint32_t count);
  // Zero bytes up to a multiple of `align`.
  Be& pad(uint32_t align);
  uint32_t size() const { return static_cast<uint32_t>(data.size()); }

  Bytes data;
};

uint32_t read_be32(const Bytes& image, uint32_t at);
uint16_t read_be16(const Bytes& image, uint32_t at);
void write_be32(Bytes& image, uint32_t at, uint32_t value);
void write_be16(Bytes& image, uint32_t at, uint16_t value);

// A block: the tag, the size word and a header of `headerSize` bytes whose offset fields point at the
// sections appended after it.
class Block {
 public:
  Block(const char* tag, uint32_t headerSize);
  void u16_at(uint32_t field, uint16_t value) { write_be16(m_data, field, value); }
  void u32_at(uint32_t field, uint32_t value) { write_be32(m_data, field, value); }
  // Appends `section` aligned to `align` and returns its offset from the block start.
  uint32_t append(const Bytes& section, uint32_t align = 4);
  // Appends `section` and stores its offset in the u32 header field at `field`.
  uint32_t section(uint32_t field, const Bytes& section, uint32_t align = 4);
  // Pads the block to 32 bytes and writes its size.
  Bytes finish() const;

 private:
  Bytes m_data;
};

// A name table (`ResNTAB`): count, then key and offset per name, then the strings.
Bytes name_table(const std::vector<std::string>& names);

// The 32-byte file header ("J3D2", the type, the file size, the block count) followed by the blocks.
Bytes model_file(const char* type, const std::vector<Bytes>& blocks);
// An animation file: the same header with "J3D1" and an animation type ("bck1", "bpk1" ...).
Bytes anim_file(const char* type, const std::vector<Bytes>& blocks);
// File offset of block `index` of a written file.
uint32_t block_offset(const Bytes& file, uint32_t index);

// Hierarchy node types.
enum : uint16_t { kNodeEnd = 0, kNodeBegin = 1, kNodeClose = 2, kNodeJoint = 0x10, kNodeMaterial = 0x11, kNodeShape = 0x12 };
struct Node {
  uint16_t type;
  uint16_t index;
};

Bytes inf1_block(uint16_t flags, uint32_t packets, uint32_t positions, const std::vector<Node>& hierarchy);

struct JointRecord {
  uint16_t kind = 0;
  uint8_t scaleCompensate = 0;
  std::array<float, 3> scale{1, 1, 1};
  std::array<int16_t, 3> rotation{0, 0, 0};
  std::array<float, 3> translation{0, 0, 0};
  float radius = 0;
  std::array<float, 3> min{0, 0, 0};
  std::array<float, 3> max{0, 0, 0};
};
// Joint `i` uses record `index[i]` (records in order when `index` is empty).
Bytes jnt1_block(const std::vector<JointRecord>& records, std::vector<uint16_t> index = {},
                 const std::vector<std::string>& names = {});

// A vertex descriptor: GX attribute and type (0 none, 1 direct, 2 8-bit index, 3 16-bit index).
struct VtxDesc {
  uint32_t attr;
  uint32_t type;
};
struct MtxGroup {
  uint16_t drawIndex = 0;
  std::vector<uint16_t> matrices;  // for multiple-matrix groups
};
struct ShapeRecord {
  uint8_t mtxType = 0;  // 0 single, 1 billboard, 2 Y billboard, 3 multiple
  std::vector<VtxDesc> desc{{9, 2}};
  std::vector<MtxGroup> groups{MtxGroup{}};
  std::vector<Bytes> lists{Bytes{}};  // one display list per group
  float radius = 0;
  std::array<float, 3> min{0, 0, 0};
  std::array<float, 3> max{0, 0, 0};
};
// Section offsets of a written SHP1 block (from the block start).
enum : uint32_t {
  kShpRecords = 12,
  kShpIndex = 16,
  kShpNames = 20,
  kShpDesc = 24,
  kShpMtxTable = 28,
  kShpDLData = 32,
  kShpGroups = 36,
  kShpDLRecords = 40,
};
// Every shape gets its own descriptor list, groups and lists; shape `i` uses record `index[i]`.
Bytes shp1_block(const std::vector<ShapeRecord>& shapes, std::vector<uint16_t> index = {},
                 const std::vector<std::string>& names = {});
// A triangle strip of `count` vertices with 8-bit position indices 0, 1, 2, ...
Bytes strip_list(uint8_t count);

struct VtxFormat {
  uint32_t attr;
  uint32_t count;
  uint32_t type;
  uint8_t frac = 0;
};
struct VtxArray {
  uint32_t slot;  // 0 position, 1 normal, 2 NBT, 3-4 colours, 5-12 texture coordinates
  Bytes data;     // big-endian, as stored
  uint32_t align = 32;
};
Bytes vtx1_block(const std::vector<VtxFormat>& formats, const std::vector<VtxArray>& arrays);

struct Envelope {
  std::vector<std::pair<uint16_t, float>> mix;
};
Bytes evp1_block(const std::vector<Envelope>& envelopes, const std::vector<std::array<float, 12>>& invBind);
// Draw-matrix entries: (kind, index), kind 0 a joint, 1 an envelope.
Bytes drw1_block(const std::vector<std::pair<uint8_t, uint16_t>>& entries);

// One texture image of `format` and size with its data (the 32-byte header, then the image).
struct TextureImage {
  uint8_t format = 6;  // RGBA8
  uint16_t width = 8;
  uint16_t height = 8;
  Bytes image;
};
Bytes tex1_block(const std::vector<TextureImage>& textures, const std::vector<std::string>& names = {});

// A material entry: indices into the block's tables, 0xFF / 0xFFFF for none.
struct MaterialEntry {
  uint8_t mode = 1;
  uint8_t cull = 0xFF;
  uint8_t chanNum = 0xFF;
  uint8_t texGenNum = 0xFF;
  uint8_t tevStageNum = 0xFF;
  uint8_t zCompLoc = 0xFF;
  uint8_t zMode = 0xFF;
  uint8_t dither = 0xFF;
  std::array<uint16_t, 2> matColor{0xFFFF, 0xFFFF};
  std::array<uint16_t, 4> colorChan{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::array<uint16_t, 2> ambColor{0xFFFF, 0xFFFF};
  std::array<uint16_t, 8> texCoord = none<8>();
  std::array<uint16_t, 8> texMtx = none<8>();
  std::array<uint16_t, 8> texNo = none<8>();
  std::array<uint16_t, 4> kColor{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::array<uint8_t, 16> kColorSel = none8();
  std::array<uint8_t, 16> kAlphaSel = none8();
  std::array<uint16_t, 16> tevOrder = none<16>();
  std::array<uint16_t, 4> tevColor{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  std::array<uint16_t, 16> tevStage = none<16>();
  std::array<uint16_t, 16> swapMode = none<16>();
  std::array<uint16_t, 4> swapTable{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  uint16_t fog = 0xFFFF;
  uint16_t alphaComp = 0xFFFF;
  uint16_t blend = 0xFFFF;
  uint16_t nbtScale = 0xFFFF;
  uint16_t polygonOffset = 0xFFFF;  // MAT4 only

  template <size_t N>
  static std::array<uint16_t, N> none() {
    std::array<uint16_t, N> a;
    a.fill(0xFFFF);
    return a;
  }
  static std::array<uint8_t, 16> none8() {
    std::array<uint8_t, 16> a;
    a.fill(0xFF);
    return a;
  }
};

// The value tables of a material block, by name; each holds whole records as stored.
enum MaterialTable {
  kCullModes,
  kMatColors,
  kChanNums,
  kColorChans,
  kAmbColors,
  kTexGenNums,
  kTexCoords,
  kTexMtxs,
  kTexNos,
  kTevOrders,
  kTevColors,
  kTevKColors,
  kTevStageNums,
  kTevStages,
  kSwapModes,
  kSwapTables,
  kFogs,
  kAlphaComps,
  kBlends,
  kZModes,
  kZCompLocs,
  kDithers,
  kNBTScales,
  kPolygonOffsets,
  kMaterialTableCount,
};
// Header field of a table in a block of `version` (2 for MAT2, 3, 4); 0 when the version has none.
uint32_t material_table_field(int version, MaterialTable table);
// Header field of the material entries, the index table and the name table.
inline constexpr uint32_t kMatEntries = 12, kMatIndex = 16, kMatNames = 20, kMatIndirect = 24;

struct MaterialBlock {
  int version = 3;  // 2: "MAT2", 3: "MAT3", 4: "MAT4"
  std::vector<MaterialEntry> entries;
  std::vector<uint16_t> index;  // entry per material; entries in order when empty
  std::vector<std::string> names;
  std::array<Bytes, kMaterialTableCount> tables;
  Bytes indirect;  // 312 bytes per material (MAT3 and MAT4)
};
Bytes material_block(const MaterialBlock& block);

// MDL3: per material a display list, six patch offsets, the two matrix-index words and a mode.
struct LockedMaterial {
  Bytes list;
  std::array<uint16_t, 6> patch{0, 0, 0, 0, 0, 0};
  uint32_t mtxA = 0x3CF3CF00;
  uint32_t mtxB = 0x00F3CF3C;
  uint8_t mode = 1;
};
Bytes mdl3_block(const std::vector<LockedMaterial>& materials, const std::vector<std::string>& names = {});

// The blocks of a tiny textured model: one joint, one shape drawing a strip of three indexed positions
// with colours and texture coordinates, one material sampling one 8 x 8 RGBA8 texture.
struct TinyModel {
  uint16_t infFlags = 0;
  uint8_t shapeMtxType = 0;
  int materialVersion = 3;  // 2 writes a MAT2 block
  bool names = true;
  std::vector<std::array<float, 3>> positions{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
};
struct TinyModelBlocks {
  Bytes inf1, vtx1, evp1, drw1, jnt1, shp1, mat, tex1;
  // In file order.
  std::vector<Bytes> all() const { return {inf1, vtx1, evp1, drw1, jnt1, shp1, mat, tex1}; }
};
TinyModelBlocks tiny_model(const TinyModel& model = {});
// The tiny model's material block.
MaterialBlock tiny_material(int version = 3);

}  // namespace testing_support::j3d
