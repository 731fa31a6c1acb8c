#pragma once
// Stage and room data as loaded from the stage files: chunked big-endian images decoded in place, and the
// data objects that keep references to their chunks.
#include "helpers/offset_ptr.h"
#include "narwick/types.h"

// Big-endian reads of the loaded images.
namespace dStage_be {
inline u16 u16At(const u8* p) { return static_cast<u16>(p[0] << 8 | p[1]); }
inline u32 u32At(const u8* p) { return u32(p[0]) << 24 | u32(p[1]) << 16 | u32(p[2]) << 8 | p[3]; }
inline s16 s16At(const u8* p) { return static_cast<s16>(u16At(p)); }
inline s32 s32At(const u8* p) { return static_cast<s32>(u32At(p)); }
inline f32 f32At(const u8* p) { return __builtin_bit_cast(f32, u32At(p)); }
}  // namespace dStage_be

// A chunk's record count and the offset of its first record, as they stand in the image (the eight bytes
// after the chunk's tag). Most data objects keep a reference to this.
struct dStage_chunkInfo_c {
  u8 mNum[4];
  OffsetPtr mOffset;

  s32 num() const { return static_cast<s32>(u32(mNum[0]) << 24 | u32(mNum[1]) << 16 | u32(mNum[2]) << 8 | mNum[3]); }
  u8* entries() const { return mOffset.get<u8>(); }
};
static_assert(sizeof(dStage_chunkInfo_c) == 8);

// Chunk infos, by kind.
struct stage_camera_class : dStage_chunkInfo_c {};
struct stage_arrow_class : dStage_chunkInfo_c {};
struct stage_actor_class : dStage_chunkInfo_c {};
struct stage_tgsc_class : dStage_chunkInfo_c {};
struct roomRead_class : dStage_chunkInfo_c {};
struct stage_map_info_dummy_class : dStage_chunkInfo_c {};
struct stage_scls_info_dummy_class : dStage_chunkInfo_c {};
struct stage_tresure_class : dStage_chunkInfo_c {};
struct dStage_dPnt_c : dStage_chunkInfo_c {};
struct dStage_dPath_c : dStage_chunkInfo_c {};
struct dStage_SoundInfo_c : dStage_chunkInfo_c {};
struct dStage_MapEventInfo_c : dStage_chunkInfo_c {};
struct dStage_FloorInfo_c : dStage_chunkInfo_c {};
struct dStage_MemoryConfig_c : dStage_chunkInfo_c {};
struct dStage_MemoryMap_c : dStage_chunkInfo_c {};
struct dStage_Multi_c : dStage_chunkInfo_c {};
struct dStage_Lbnk_c : dStage_chunkInfo_c {};
struct dStage_DMap_c : dStage_chunkInfo_c {};
struct dStage_Elst_c : dStage_chunkInfo_c {};
struct dStage_Unit_c : dStage_chunkInfo_c {};
struct dStage_MapPath_c : dStage_chunkInfo_c {};

// Records, by kind; their fields are read through the big-endian helpers by their readers.
struct stage_actor_data_class { u8 mData[32]; };
struct stage_tgsc_data_class { u8 mData[36]; };
struct stage_map_info_class { u8 mData[56]; };
struct stage_palette_info_class { u8 mData[52]; };
struct stage_pselect_info_class { u8 mData[12]; };
struct stage_envr_info_class { u8 mData[65]; };
struct stage_plight_info_class { u8 mData[28]; };
struct stage_vrbox_info_class;
struct stage_vrboxcol_info_class;
struct stage_pure_lightvec_info_class;
struct dStage_FileList_dt_c { u8 mData[32]; };
struct dStage_FileList2_dt_c { u8 mData[32]; };

// The STAG record: one per stage. Its particle bank numbers run from byte 44, one per layer.
struct stage_stag_info_class { u8 mData[59]; };
using dStage_stageInfo_c = stage_stag_info_class;

// The save-table number of a stage: bits 1-5 of byte 9 of its STAG record.
inline int dStage_stagInfo_GetSaveTbl(const stage_stag_info_class* info) { return (info->mData[9] >> 1) & 0x1F; }
// The stage type: bits 0-2 of byte 13 (3 = a boss stage).
inline int dStage_stagInfo_GetStType(const stage_stag_info_class* info) { return info->mData[13] & 7; }
// The particle bank number of a layer; 0 for an index outside the record.
int dStage_stagInfo_GetParticleNo(const stage_stag_info_class* info, int index);

class dStage_dt_c {
 public:
  virtual ~dStage_dt_c() = default;

  virtual void init() = 0;
  virtual void setCamera(stage_camera_class* p) = 0;
  virtual stage_camera_class* getCamera() const = 0;
  virtual void setArrow(stage_arrow_class* p) = 0;
  virtual stage_arrow_class* getArrow() const = 0;
  virtual void setPlayer(stage_actor_class* p) = 0;
  virtual stage_actor_class* getPlayer() const = 0;
  virtual void setPlayerNum(u16 n) = 0;
  virtual u16 getPlayerNum() const = 0;
  virtual void setRoom(roomRead_class* p) = 0;
  virtual roomRead_class* getRoom() const = 0;
  virtual void setMapInfo(stage_map_info_class* p) = 0;
  virtual stage_map_info_class* getMapInfo() const = 0;
  virtual stage_map_info_class* getMapInfo2(int id) const = 0;
  virtual void setMapInfoBase(stage_map_info_dummy_class* p) = 0;
  virtual stage_map_info_dummy_class* getMapInfoBase() const = 0;
  virtual void setPaletteInfo(stage_palette_info_class* p) = 0;
  virtual stage_palette_info_class* getPaletteInfo() const = 0;
  virtual void setPselectInfo(stage_pselect_info_class* p) = 0;
  virtual stage_pselect_info_class* getPselectInfo() const = 0;
  virtual void setEnvrInfo(stage_envr_info_class* p) = 0;
  virtual stage_envr_info_class* getEnvrInfo() const = 0;
  virtual void setVrboxInfo(stage_vrbox_info_class* p) = 0;
  virtual stage_vrbox_info_class* getVrboxInfo() const = 0;
  virtual void setVrboxcolInfo(stage_vrboxcol_info_class* p) = 0;
  virtual stage_vrboxcol_info_class* getVrboxcolInfo() const = 0;
  virtual void setPlightInfo(stage_plight_info_class* p) = 0;
  virtual stage_plight_info_class* getPlightInfo() const = 0;
  virtual void setPaletteNumInfo(int n) = 0;
  virtual int getPaletteNumInfo() const = 0;
  virtual void setPselectNumInfo(int n) = 0;
  virtual int getPselectNumInfo() const = 0;
  virtual void setEnvrNumInfo(int n) = 0;
  virtual int getEnvrNumInfo() const = 0;
  virtual void setVrboxNumInfo(int n) = 0;
  virtual int getVrboxNumInfo() const = 0;
  virtual void setVrboxcolNumInfo(int n) = 0;
  virtual int getVrboxcolNumInfo() const = 0;
  virtual void setPlightNumInfo(int n) = 0;
  virtual int getPlightNumInfo() const = 0;
  virtual void setLightVecInfo(stage_pure_lightvec_info_class* p) = 0;
  virtual stage_pure_lightvec_info_class* getLightVecInfo() const = 0;
  virtual void setLightVecInfoNum(int n) = 0;
  virtual int getLightVecInfoNum() const = 0;
  virtual void setStagInfo(const stage_stag_info_class* p) = 0;
  virtual const stage_stag_info_class* getStagInfo() const = 0;
  virtual void setSclsInfo(stage_scls_info_dummy_class* p) = 0;
  virtual stage_scls_info_dummy_class* getSclsInfo() const = 0;
  virtual void setPntInfo(dStage_dPnt_c* p) = 0;
  virtual dStage_dPnt_c* getPntInf() const = 0;
  virtual void setPathInfo(dStage_dPath_c* p) = 0;
  virtual dStage_dPath_c* getPathInf() const = 0;
  virtual void setPnt2Info(dStage_dPnt_c* p) = 0;
  virtual dStage_dPnt_c* getPnt2Inf() const = 0;
  virtual void setPath2Info(dStage_dPath_c* p) = 0;
  virtual dStage_dPath_c* getPath2Inf() const = 0;
  virtual void setSoundInf(dStage_SoundInfo_c* p) = 0;
  virtual dStage_SoundInfo_c* getSoundInf() const = 0;
  virtual void setSoundInfCL(dStage_SoundInfo_c* p) = 0;
  virtual dStage_SoundInfo_c* getSoundInfCL() const = 0;
  virtual void setMapEventInfo(dStage_MapEventInfo_c* p) = 0;
  virtual dStage_MapEventInfo_c* getMapEventInfo() const = 0;
  virtual void setFileList2Info(dStage_FileList2_dt_c* p) = 0;
  virtual dStage_FileList2_dt_c* getFileList2Info() const = 0;
  virtual void setFileListInfo(dStage_FileList_dt_c* p) = 0;
  virtual dStage_FileList_dt_c* getFileListInfo() const = 0;
  virtual void setFloorInfo(dStage_FloorInfo_c* p) = 0;
  virtual dStage_FloorInfo_c* getFloorInfo() const = 0;
  virtual void setMemoryConfig(dStage_MemoryConfig_c* p) = 0;
  virtual dStage_MemoryConfig_c* getMemoryConfig() const = 0;
  virtual void setMemoryMap(dStage_MemoryMap_c* p) = 0;
  virtual dStage_MemoryMap_c* getMemoryMap() const = 0;
  virtual void setMulti(dStage_Multi_c* p) = 0;
  virtual dStage_Multi_c* getMulti() const = 0;
  virtual void setOldMulti() = 0;
  virtual void resetOldMulti() = 0;
  virtual dStage_Multi_c* getOldMulti() const = 0;
  virtual void setLbnk(dStage_Lbnk_c* p) = 0;
  virtual dStage_Lbnk_c* getLbnk() const = 0;
  virtual void setTresure(stage_tresure_class* p) = 0;
  virtual stage_tresure_class* getTresure() const = 0;
  virtual void setDMap(dStage_DMap_c* p) = 0;
  virtual dStage_DMap_c* getDMap() const = 0;
  virtual void setDrTg(stage_tgsc_class* p) = 0;
  virtual stage_tgsc_class* getDrTg() const = 0;
  virtual void setDoor(stage_tgsc_class* p) = 0;
  virtual stage_tgsc_class* getDoor() const = 0;
  virtual void setUnit(dStage_Unit_c* p) = 0;
  virtual dStage_Unit_c* getUnit() const = 0;
  virtual void setMapPath(dStage_MapPath_c* p) = 0;
  virtual dStage_MapPath_c* getMapPath() const = 0;
  virtual void setElst(dStage_Elst_c* p) = 0;
  virtual dStage_Elst_c* getElst() const = 0;

  s8 getRoomNo() const { return mRoomNo; }
  void setRoomNo(s8 room) { mRoomNo = room; }
  void setPath2Inf(dStage_dPath_c* list) { setPath2Info(list); }

  // The loaded file that the data lie in: readers that follow offsets stay inside it.
  const u8* getFileData() const { return mFileData; }
  u32 getFileSize() const { return mFileSize; }
  void setFile(const void* data, u32 size) {
    mFileData = static_cast<const u8*>(data);
    mFileSize = size;
  }

 protected:
  s8 mRoomNo = -1;
  const u8* mFileData = nullptr;
  u32 mFileSize = 0;
};

// The references both data objects keep; each object decides which kinds it takes.
struct dStage_dtRefs_c {
  stage_camera_class* mCamera = nullptr;
  stage_arrow_class* mArrow = nullptr;
  stage_actor_class* mPlayer = nullptr;
  roomRead_class* mRoom = nullptr;
  stage_map_info_class* mMapInfo = nullptr;
  stage_map_info_dummy_class* mMapInfoBase = nullptr;
  stage_palette_info_class* mPaletteInfo = nullptr;
  stage_pselect_info_class* mPselectInfo = nullptr;
  stage_envr_info_class* mEnvrInfo = nullptr;
  stage_vrbox_info_class* mVrboxInfo = nullptr;
  stage_vrboxcol_info_class* mVrboxcolInfo = nullptr;
  stage_plight_info_class* mPlightInfo = nullptr;
  stage_pure_lightvec_info_class* mLightVecInfo = nullptr;
  dStage_MapEventInfo_c* mMapEventInfo = nullptr;
  int mPaletteNumInfo = 0;
  int mPselectNumInfo = 0;
  int mEnvrNumInfo = 0;
  int mVrboxNumInfo = 0;
  int mVrboxcolNumInfo = 0;
  int mPlightNumInfo = 0;
  int mLightVecInfoNum = 0;
  u16 mPlayerNum = 0;
  s16 mWorldRollAngleX = 0;
  s16 mWorldRollDirAngleY = 0;
  const stage_stag_info_class* mStagInfo = nullptr;
  stage_scls_info_dummy_class* mSclsInfo = nullptr;
  dStage_dPnt_c* mPntInfo = nullptr;
  dStage_dPath_c* mPathInfo = nullptr;
  dStage_dPnt_c* mPnt2Info = nullptr;
  dStage_dPath_c* mPath2Info = nullptr;
  dStage_SoundInfo_c* mSoundInf = nullptr;
  dStage_SoundInfo_c* mSoundInfCL = nullptr;
  dStage_FileList2_dt_c* mFileList2Info = nullptr;
  dStage_FileList_dt_c* mFileListInfo = nullptr;
  dStage_FloorInfo_c* mFloorInfo = nullptr;
  dStage_MemoryConfig_c* mMemoryConfig = nullptr;
  dStage_MemoryMap_c* mMemoryMap = nullptr;
  dStage_Multi_c* mMulti = nullptr;
  dStage_Multi_c* mOldMulti = nullptr;
  dStage_Lbnk_c* mLbnk = nullptr;
  stage_tresure_class* mTresure = nullptr;
  dStage_DMap_c* mDMap = nullptr;
  stage_tgsc_class* mDrTg = nullptr;
  stage_tgsc_class* mDoor = nullptr;
  dStage_Unit_c* mUnit = nullptr;
  dStage_Elst_c* mElst = nullptr;
};

// The first map info record of the chunk whose id (byte 53) matches, or null.
stage_map_info_class* dStage_getMapInfo2(const stage_map_info_dummy_class* base, int id);

class dStage_stageDt_c : public dStage_dt_c {
 public:
  void init() override;
  void setCamera(stage_camera_class* p) override { m.mCamera = p; }
  stage_camera_class* getCamera() const override { return m.mCamera; }
  void setArrow(stage_arrow_class* p) override { m.mArrow = p; }
  stage_arrow_class* getArrow() const override { return m.mArrow; }
  void setPlayer(stage_actor_class* p) override { m.mPlayer = p; }
  stage_actor_class* getPlayer() const override { return m.mPlayer; }
  void setPlayerNum(u16 n) override { m.mPlayerNum = n; }
  u16 getPlayerNum() const override { return m.mPlayerNum; }
  void setRoom(roomRead_class* p) override { m.mRoom = p; }
  roomRead_class* getRoom() const override { return m.mRoom; }
  void setMapInfo(stage_map_info_class* p) override { m.mMapInfo = p; }
  stage_map_info_class* getMapInfo() const override { return m.mMapInfo; }
  stage_map_info_class* getMapInfo2(int id) const override { return dStage_getMapInfo2(m.mMapInfoBase, id); }
  void setMapInfoBase(stage_map_info_dummy_class* p) override { m.mMapInfoBase = p; }
  stage_map_info_dummy_class* getMapInfoBase() const override { return m.mMapInfoBase; }
  void setPaletteInfo(stage_palette_info_class* p) override { m.mPaletteInfo = p; }
  stage_palette_info_class* getPaletteInfo() const override { return m.mPaletteInfo; }
  void setPselectInfo(stage_pselect_info_class* p) override { m.mPselectInfo = p; }
  stage_pselect_info_class* getPselectInfo() const override { return m.mPselectInfo; }
  void setEnvrInfo(stage_envr_info_class* p) override { m.mEnvrInfo = p; }
  stage_envr_info_class* getEnvrInfo() const override { return m.mEnvrInfo; }
  void setVrboxInfo(stage_vrbox_info_class* p) override { m.mVrboxInfo = p; }
  stage_vrbox_info_class* getVrboxInfo() const override { return m.mVrboxInfo; }
  void setVrboxcolInfo(stage_vrboxcol_info_class* p) override { m.mVrboxcolInfo = p; }
  stage_vrboxcol_info_class* getVrboxcolInfo() const override { return m.mVrboxcolInfo; }
  void setPlightInfo(stage_plight_info_class* p) override { m.mPlightInfo = p; }
  stage_plight_info_class* getPlightInfo() const override { return m.mPlightInfo; }
  void setPaletteNumInfo(int n) override { m.mPaletteNumInfo = n; }
  int getPaletteNumInfo() const override { return m.mPaletteNumInfo; }
  void setPselectNumInfo(int n) override { m.mPselectNumInfo = n; }
  int getPselectNumInfo() const override { return m.mPselectNumInfo; }
  void setEnvrNumInfo(int n) override { m.mEnvrNumInfo = n; }
  int getEnvrNumInfo() const override { return m.mEnvrNumInfo; }
  void setVrboxNumInfo(int n) override { m.mVrboxNumInfo = n; }
  int getVrboxNumInfo() const override { return m.mVrboxNumInfo; }
  void setVrboxcolNumInfo(int n) override { m.mVrboxcolNumInfo = n; }
  int getVrboxcolNumInfo() const override { return m.mVrboxcolNumInfo; }
  void setPlightNumInfo(int n) override { m.mPlightNumInfo = n; }
  int getPlightNumInfo() const override { return m.mPlightNumInfo; }
  void setLightVecInfo(stage_pure_lightvec_info_class* p) override;
  stage_pure_lightvec_info_class* getLightVecInfo() const override;
  void setLightVecInfoNum(int n) override;
  int getLightVecInfoNum() const override;
  void setStagInfo(const stage_stag_info_class* p) override { m.mStagInfo = p; }
  const stage_stag_info_class* getStagInfo() const override { return m.mStagInfo; }
  void setSclsInfo(stage_scls_info_dummy_class* p) override { m.mSclsInfo = p; }
  stage_scls_info_dummy_class* getSclsInfo() const override { return m.mSclsInfo; }
  void setPntInfo(dStage_dPnt_c* p) override { m.mPntInfo = p; }
  dStage_dPnt_c* getPntInf() const override { return m.mPntInfo; }
  void setPathInfo(dStage_dPath_c* p) override { m.mPathInfo = p; }
  dStage_dPath_c* getPathInf() const override { return m.mPathInfo; }
  void setPnt2Info(dStage_dPnt_c* p) override { m.mPnt2Info = p; }
  dStage_dPnt_c* getPnt2Inf() const override { return m.mPnt2Info; }
  void setPath2Info(dStage_dPath_c* p) override { m.mPath2Info = p; }
  dStage_dPath_c* getPath2Inf() const override { return m.mPath2Info; }
  void setSoundInf(dStage_SoundInfo_c* p) override { m.mSoundInf = p; }
  dStage_SoundInfo_c* getSoundInf() const override { return m.mSoundInf; }
  void setSoundInfCL(dStage_SoundInfo_c* p) override { m.mSoundInfCL = p; }
  dStage_SoundInfo_c* getSoundInfCL() const override { return m.mSoundInfCL; }
  void setMapEventInfo(dStage_MapEventInfo_c* p) override { m.mMapEventInfo = p; }
  dStage_MapEventInfo_c* getMapEventInfo() const override { return m.mMapEventInfo; }
  void setFileList2Info(dStage_FileList2_dt_c* p) override;
  dStage_FileList2_dt_c* getFileList2Info() const override;
  void setFileListInfo(dStage_FileList_dt_c* p) override;
  dStage_FileList_dt_c* getFileListInfo() const override;
  void setFloorInfo(dStage_FloorInfo_c* p) override { m.mFloorInfo = p; }
  dStage_FloorInfo_c* getFloorInfo() const override { return m.mFloorInfo; }
  void setMemoryConfig(dStage_MemoryConfig_c* p) override { m.mMemoryConfig = p; }
  dStage_MemoryConfig_c* getMemoryConfig() const override { return m.mMemoryConfig; }
  void setMemoryMap(dStage_MemoryMap_c* p) override { m.mMemoryMap = p; }
  dStage_MemoryMap_c* getMemoryMap() const override { return m.mMemoryMap; }
  void setMulti(dStage_Multi_c* p) override { m.mMulti = p; }
  dStage_Multi_c* getMulti() const override { return m.mMulti; }
  void setOldMulti() override { m.mOldMulti = m.mMulti; }
  void resetOldMulti() override { m.mOldMulti = nullptr; }
  dStage_Multi_c* getOldMulti() const override { return m.mOldMulti; }
  void setLbnk(dStage_Lbnk_c* p) override;
  dStage_Lbnk_c* getLbnk() const override;
  void setTresure(stage_tresure_class* p) override { m.mTresure = p; }
  stage_tresure_class* getTresure() const override { return m.mTresure; }
  void setDMap(dStage_DMap_c* p) override { m.mDMap = p; }
  dStage_DMap_c* getDMap() const override { return m.mDMap; }
  void setDrTg(stage_tgsc_class* p) override { m.mDrTg = p; }
  stage_tgsc_class* getDrTg() const override { return m.mDrTg; }
  void setDoor(stage_tgsc_class* p) override { m.mDoor = p; }
  stage_tgsc_class* getDoor() const override { return m.mDoor; }
  void setUnit(dStage_Unit_c* p) override;
  dStage_Unit_c* getUnit() const override;
  void setMapPath(dStage_MapPath_c*) override {}
  dStage_MapPath_c* getMapPath() const override { return nullptr; }
  void setElst(dStage_Elst_c* p) override { m.mElst = p; }
  dStage_Elst_c* getElst() const override { return m.mElst; }

  s16 getWorldRollAngleX() const { return m.mWorldRollAngleX; }
  s16 getWorldRollDirAngleY() const { return m.mWorldRollDirAngleY; }

 private:
  dStage_dtRefs_c m;
};

class dStage_roomDt_c : public dStage_dt_c {
 public:
  void init() override;
  // Room control clears the file list 2 apart from init.
  void initFileList2() { m.mFileList2Info = nullptr; }

  void setCamera(stage_camera_class* p) override { m.mCamera = p; }
  stage_camera_class* getCamera() const override { return m.mCamera; }
  void setArrow(stage_arrow_class* p) override { m.mArrow = p; }
  stage_arrow_class* getArrow() const override { return m.mArrow; }
  void setPlayer(stage_actor_class* p) override { m.mPlayer = p; }
  stage_actor_class* getPlayer() const override { return m.mPlayer; }
  void setPlayerNum(u16 n) override { m.mPlayerNum = n; }
  u16 getPlayerNum() const override { return m.mPlayerNum; }
  void setRoom(roomRead_class* p) override;
  roomRead_class* getRoom() const override;
  void setMapInfo(stage_map_info_class* p) override { m.mMapInfo = p; }
  stage_map_info_class* getMapInfo() const override { return m.mMapInfo; }
  stage_map_info_class* getMapInfo2(int id) const override { return dStage_getMapInfo2(m.mMapInfoBase, id); }
  void setMapInfoBase(stage_map_info_dummy_class* p) override { m.mMapInfoBase = p; }
  stage_map_info_dummy_class* getMapInfoBase() const override { return m.mMapInfoBase; }
  void setPaletteInfo(stage_palette_info_class* p) override;
  stage_palette_info_class* getPaletteInfo() const override;
  void setPselectInfo(stage_pselect_info_class* p) override;
  stage_pselect_info_class* getPselectInfo() const override;
  void setEnvrInfo(stage_envr_info_class* p) override;
  stage_envr_info_class* getEnvrInfo() const override;
  void setVrboxInfo(stage_vrbox_info_class* p) override { m.mVrboxInfo = p; }
  stage_vrbox_info_class* getVrboxInfo() const override { return m.mVrboxInfo; }
  void setVrboxcolInfo(stage_vrboxcol_info_class* p) override { m.mVrboxcolInfo = p; }
  stage_vrboxcol_info_class* getVrboxcolInfo() const override { return m.mVrboxcolInfo; }
  void setPlightInfo(stage_plight_info_class* p) override;
  stage_plight_info_class* getPlightInfo() const override;
  void setPaletteNumInfo(int n) override;
  int getPaletteNumInfo() const override;
  void setPselectNumInfo(int n) override;
  int getPselectNumInfo() const override;
  void setEnvrNumInfo(int n) override;
  int getEnvrNumInfo() const override;
  void setVrboxNumInfo(int n) override { m.mVrboxNumInfo = n; }
  int getVrboxNumInfo() const override { return m.mVrboxNumInfo; }
  void setVrboxcolNumInfo(int n) override { m.mVrboxcolNumInfo = n; }
  int getVrboxcolNumInfo() const override { return m.mVrboxcolNumInfo; }
  void setPlightNumInfo(int n) override;
  int getPlightNumInfo() const override;
  void setLightVecInfo(stage_pure_lightvec_info_class* p) override { m.mLightVecInfo = p; }
  stage_pure_lightvec_info_class* getLightVecInfo() const override { return m.mLightVecInfo; }
  void setLightVecInfoNum(int n) override { m.mLightVecInfoNum = n; }
  int getLightVecInfoNum() const override { return m.mLightVecInfoNum; }
  void setStagInfo(const stage_stag_info_class* p) override;
  const stage_stag_info_class* getStagInfo() const override;
  void setSclsInfo(stage_scls_info_dummy_class* p) override { m.mSclsInfo = p; }
  stage_scls_info_dummy_class* getSclsInfo() const override { return m.mSclsInfo; }
  void setPntInfo(dStage_dPnt_c* p) override;
  dStage_dPnt_c* getPntInf() const override;
  void setPathInfo(dStage_dPath_c* p) override;
  dStage_dPath_c* getPathInf() const override;
  void setPnt2Info(dStage_dPnt_c* p) override { m.mPnt2Info = p; }
  dStage_dPnt_c* getPnt2Inf() const override { return m.mPnt2Info; }
  void setPath2Info(dStage_dPath_c* p) override { m.mPath2Info = p; }
  dStage_dPath_c* getPath2Inf() const override { return m.mPath2Info; }
  void setSoundInf(dStage_SoundInfo_c* p) override { m.mSoundInf = p; }
  dStage_SoundInfo_c* getSoundInf() const override { return m.mSoundInf; }
  void setSoundInfCL(dStage_SoundInfo_c* p) override { m.mSoundInfCL = p; }
  dStage_SoundInfo_c* getSoundInfCL() const override { return m.mSoundInfCL; }
  void setMapEventInfo(dStage_MapEventInfo_c* p) override { m.mMapEventInfo = p; }
  dStage_MapEventInfo_c* getMapEventInfo() const override { return m.mMapEventInfo; }
  void setFileList2Info(dStage_FileList2_dt_c* p) override { m.mFileList2Info = p; }
  dStage_FileList2_dt_c* getFileList2Info() const override { return m.mFileList2Info; }
  void setFileListInfo(dStage_FileList_dt_c* p) override { m.mFileListInfo = p; }
  dStage_FileList_dt_c* getFileListInfo() const override { return m.mFileListInfo; }
  void setFloorInfo(dStage_FloorInfo_c* p) override { m.mFloorInfo = p; }
  dStage_FloorInfo_c* getFloorInfo() const override { return m.mFloorInfo; }
  void setMemoryConfig(dStage_MemoryConfig_c* p) override;
  dStage_MemoryConfig_c* getMemoryConfig() const override;
  void setMemoryMap(dStage_MemoryMap_c* p) override;
  dStage_MemoryMap_c* getMemoryMap() const override;
  void setMulti(dStage_Multi_c* p) override;
  dStage_Multi_c* getMulti() const override;
  void setOldMulti() override;
  void resetOldMulti() override;
  dStage_Multi_c* getOldMulti() const override;
  void setLbnk(dStage_Lbnk_c* p) override { m.mLbnk = p; }
  dStage_Lbnk_c* getLbnk() const override { return m.mLbnk; }
  void setTresure(stage_tresure_class* p) override { m.mTresure = p; }
  stage_tresure_class* getTresure() const override { return m.mTresure; }
  void setDMap(dStage_DMap_c*) override {}
  dStage_DMap_c* getDMap() const override { return nullptr; }
  void setDrTg(stage_tgsc_class* p) override { m.mDrTg = p; }
  stage_tgsc_class* getDrTg() const override { return m.mDrTg; }
  void setDoor(stage_tgsc_class* p) override { m.mDoor = p; }
  stage_tgsc_class* getDoor() const override { return m.mDoor; }
  void setUnit(dStage_Unit_c* p) override { m.mUnit = p; }
  dStage_Unit_c* getUnit() const override { return m.mUnit; }
  void setMapPath(dStage_MapPath_c* p) override;
  dStage_MapPath_c* getMapPath() const override;
  void setElst(dStage_Elst_c* p) override;
  dStage_Elst_c* getElst() const override;

 private:
  dStage_dtRefs_c m;
};

class dBgW;
class cBgS_GndChk;

struct dStage_roomStatus_c {
  dStage_roomDt_c mRoomDt;
  s8 mZoneCount = 0;  // zone keep count
  s8 mZoneNo = -1;    // the save's zone of the room, -1 for none
  s8 mMemBlockID = -1;  // the room's memory block, -1 for none
  u32 mProcID = 0xFFFFFFFF;  // the room scene's process id
  u8 mFlag = 0;        // dStage_roomControl_c::FLAG_*
  u8 mStayed = 0;      // 1 once the room has been the stay room
  u8 mRegion = 0xFF;   // the field region of the room, 0xFF for none
  dBgW* mBgW = nullptr;  // the room's background collision, set by its background actor
};

// Stage names are 8-byte fields: copies keep 7 characters at most and end with a NUL. False, with the field
// untouched, for a name that could climb out of the stage folder ("." or "..", or one holding '/' or '\\').
bool dStage_copyStageName(char (&field)[8], const char* name);

// The stage being played: name, start point, room, layer and dark area.
class dStage_startStage_c {
 public:
  // Copies the name unless it is the record's own; a name that is refused leaves the old one.
  void set(const char* name, s8 room, s16 point, s8 layer);
  const char* getName() const { return mName; }
  s16 getPoint() const { return mPoint; }
  s8 getRoomNo() const { return mRoomNo; }
  s8 getLayer() const { return mLayer; }
  void setLayer(s8 layer) { mLayer = layer; }
  s8 getDarkArea() const { return mDarkArea; }
  void setDarkArea(s8 area) { mDarkArea = area; }

  char mName[8] = {};
  s16 mPoint = 0;
  s8 mRoomNo = 0;
  s8 mLayer = 0;
  s8 mDarkArea = 0;
};

// The requested next stage: the start-stage fields plus the request flag and the wipe.
class dStage_nextStage_c : public dStage_startStage_c {
 public:
  // Ignored while a change is pending (the first request wins) and for a refused name; "OPENING" also raises
  // the machine layer's return-to-opening flag.
  void set(const char* name, s8 room, s16 point, s8 layer, s8 wipe, u8 wipeSpeed);
  bool isEnable() const { return mEnabled != 0; }
  void offEnable() { mEnabled = 0; }
  s8 getWipe() const { return mWipe; }
  u8 getWipeSpeed() const { return mWipeSpeed; }

  s8 mEnabled = 0;
  s8 mWipe = 0;
  u8 mWipeSpeed = 0;
};

// A row of the actor name table: the actor name, the process it makes and the subtype handed to it.
struct dStage_objectNameInf {
  char name[8];
  s16 procname;
  s8 argument;
};
// The row of an actor name (7 characters count): a mod's first, then the table's first exact match; null
// for none.
const dStage_objectNameInf* dStage_searchName(const char* name);
// The table's first row whose name matches without regard to case, or null.
const dStage_objectNameInf* dStage_searchNameCI(const char* name);
// The actor name of a process: a mod's name, the row of that process and subtype, the first row of that
// process, or "<process><subtype>" ("%d%+0d", 7 characters). Valid until the next call.
const char* dStage_getName(s16 procName, s8 subtype);
const char* dStage_getName2(s16 procName, s8 subtype);
// The table's rows, for readers that walk it.
const dStage_objectNameInf* dStage_objectNameTable();
int dStage_objectNameTableNum();

// The exit record ("SCLS", 13 bytes) of that number in the room's exit list (the stage's without a current
// room), or null.
const u8* dStage_getSclsRecord(int exitId, int room);
// Leaves through an exit of the room: the stage change of its exit record with the caller's wipe (-1: the
// record's); 0 when the room has no such exit.
int dStage_changeScene4Event(int exitId, s8 room, int wipe, bool flag, f32 speed, u32 mode, s16 angle, int layer);

class JKRExpHeap;

class dStage_roomControl_c {
 public:
  static constexpr int ROOM_MAX = 64;
  static constexpr int MEMORY_BLOCK_MAX = 19;
  static dStage_roomStatus_c mStatus[ROOM_MAX];
  // The process id of the stage scene.
  static u32 mProcID;

  // The room the player stays in, -1 for none.
  static s8 mStayNo;
  static int getStayNo() { return mStayNo; }

  // Clears the stay room and every room's data object, file list 2 and memory block.
  static void init();
  // Frees every zone of the save and forgets each room's zone.
  static void initZone();
  // The save's zone of the room, -1 for none or a room outside the table.
  static int getZoneNo(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mZoneNo : -1; }
  static void setZoneNo(int room, int zone) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mZoneNo = static_cast<s8>(zone);
    }
  }

  // The room's data object, or null for a number outside the table.
  static dStage_roomDt_c* getStatusRoomDt(int room) {
    return static_cast<unsigned>(room) < ROOM_MAX ? &mStatus[room].mRoomDt : nullptr;
  }
  static void setMemoryBlockID(int room, int block) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mMemBlockID = static_cast<s8>(block);
    }
  }
  static int getMemoryBlockID(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mMemBlockID : -1; }
  // The heap of memory block `block` (0-18), made on first use with room for twice the base size (six
  // times with the HD content); null when it can not be made.
  static JKRExpHeap* createMemoryBlock(int block, u32 size);
  static JKRExpHeap* getMemoryBlockHeap(int block) {
    return block >= 0 && block < MEMORY_BLOCK_MAX ? mMemoryBlock[block] : nullptr;
  }
  static void destroyMemoryBlock();
  static JKRExpHeap* mMemoryBlock[MEMORY_BLOCK_MAX];

  // Status flag bits of a room.
  enum {
    FLAG_EXIST = 0x01,      // the room's scene exists
    FLAG_CREATING = 0x02,   // its scene is being created
    FLAG_DELETE = 0x04,     // its scene is to be deleted
    FLAG_HIDE = 0x08,       // the room is hidden
    FLAG_BG = 0x10,         // its background actor exists
    FLAG_DOOR_LEAVE = 0x20, // the player is leaving it through a door
    FLAG_NO_SHOW = 0x40,    // loaded only because a room list names it without its show bit
  };
  static constexpr int BANK_MAX = 32;

  static s8 mOldStayNo;
  static s8 mNextStayNo;
  static u8 mNoChangeRoom;
  static s8 mRoomReadId;
  static char mArcBank[BANK_MAX][10];
  static char mDemoArcName[10];
  static u8 mTimePass;

  static void setStayNo(int room);
  static void setNextStayNo(int room) { mNextStayNo = static_cast<s8>(room); }
  static int getNextStayNo() { return mNextStayNo; }
  static int getOldStayNo() { return mOldStayNo; }
  static void onNoChangeRoom() { mNoChangeRoom = 1; }
  static void offNoChangeRoom() { mNoChangeRoom = 0; }
  static void setRoomReadId(int room) { mRoomReadId = static_cast<s8>(room); }
  static int getRoomReadId() { return mRoomReadId; }

  static u8 getStatusFlag(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mFlag : 0; }
  static void onStatusFlag(int room, u8 bits) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mFlag |= bits;
    }
  }
  static void offStatusFlag(int room, u8 bits) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mFlag &= static_cast<u8>(~bits);
    }
  }
  // Shown: the background actor exists and the room is not hidden.
  static bool checkRoomDisp(int room) { return (getStatusFlag(room) & (FLAG_BG | FLAG_HIDE)) == FLAG_BG; }
  static dBgW* getBgW(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mBgW : nullptr; }
  static void setBgW(int room, dBgW* bgw) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mBgW = bgw;
    }
  }
  static int getRegion(int room) { return room >= 0 && room < ROOM_MAX ? mStatus[room].mRegion : 0xFF; }
  static void setRegion(int room, int region) {
    if (room >= 0 && room < ROOM_MAX) {
      mStatus[room].mRegion = static_cast<u8>(region);
    }
  }
  // The heap of the room's memory block, or null when the room has none.
  static JKRExpHeap* getMemoryBlock(int room) { return getMemoryBlockHeap(getMemoryBlockID(room)); }

  // Object archive banks: the archive name each of the 32 banks holds ("" for a free bank).
  static void setArcBank(int bank, const char* name);
  static const char* getArcBank(int bank);
  // The stage archive's "name.bin" and "bank.bin" with their sizes; "bank.bin" is dropped without "name.bin".
  static void setArcBankFiles(const void* names, u32 namesSize, const void* banks, u32 banksSize);
  // The "bank.bin" record of the room in the layer, or null.
  static const u8* getBankRecord(int room, int layer);
  // The archive the room wants in a bank in the current layer ("" for none); false when it wants no change
  // there (no record, or no "name.bin").
  static bool getWantedArcBank(int room, int bank, char (&name)[10]);
  // The first bank whose archive differs from what the room wants in the current layer: 32 when all match,
  // 0 without a record or "name.bin".
  static int getFirstChangeBank(int room);
  // Releases the object archives of banks `first`..31; false while one is still loading.
  static bool resetArchiveBank(int first);

  // Applies a room list: 1 when applied, 0 when it must be tried again in a later step.
  static int loadRoom(int count, const u8* list, bool initial);
  // Requests the room's scene; false when the request could not be made.
  static bool createRoomScene(int room);
  static void zoneCountCheck(int room);

  static void setDemoArcName(const char* name);
  static const char* getDemoArcName() { return mDemoArcName; }
  static void setTimePass(int mode) { mTimePass = static_cast<u8>(mode); }
  static int getTimePass() { return mTimePass; }

 private:
  static const u8* mArcBankName;
  static u32 mArcBankNameSize;
  static const u8* mArcBankData;
  static u32 mArcBankDataSize;
};

// The start room becomes the stay room and its room list is requested whole.
void dStage_roomInit(int room);
// The player's room check with the ground under it (null: the read override stands for it): 0 when no room
// is known, 1 when there is nothing to load, else what `loadRoom` answered.
int dStage_RoomCheck(cBgS_GndChk* gndChk);
// The same with the room id already taken from the ground.
int dStage_RoomCheck(int roomId);

// The per-room data images of the multi-room list; the room control fills them from the field map.
class roomDzs_c {
 public:
  static void create(u8 count);
  // The stored image of an entry, or null.
  static void* add(u8 index, u8 room);
  static void remove();
  static u8 m_num;
};

// The kept door lists: a count and up to 64 scaled actor records.
struct dStage_KeepDoorInfo {
  static constexpr int MAX = 64;
  int mNum;
  stage_tgsc_data_class mDrTgData[MAX];
};
dStage_KeepDoorInfo* dStage_GetKeepDoorInfo();
dStage_KeepDoorInfo* dStage_GetRoomKeepDoorInfo();
void dStage_KeepDoorInfoInit();
void dStage_RoomKeepDoorInfoInit();

// One decode handler: the data object, the chunk's directory entry, its record count, the image and the
// image's size in bytes.
typedef int (*dStage_Func)(dStage_dt_c* dt, void* entry, int num, void* file, u32 size);
struct FuncTable {
  char mTag[4];
  dStage_Func mFunc;
};

// The handler table and its groups.
FuncTable* dStage_getFuncTable();
constexpr int dStage_FuncTable_Num = 71;

void dStage_setLayerTagName(FuncTable* table, int count, int layer);
// Runs the handlers of `count` consecutive table entries over the image.
void dStage_dt_c_decode(void* image, dStage_dt_c* dt, FuncTable* table, int count);
// The bounded form: false, with one error line and nothing decoded, when the image does not hold the chunks
// these entries read.
bool dStage_dt_c_decode(void* image, u32 size, dStage_dt_c* dt, FuncTable* table, int count);
void dStage_dt_c_offsetToPtr(void* image);
// The bounded form: false, with nothing changed, when the directory or one of its offsets lies outside the image.
bool dStage_dt_c_offsetToPtr(void* image, u32 size);

// The decode passes; the bounded forms take the image's size and report false when they refused it.
void dStage_dt_c_stageInitLoader(void* image, dStage_dt_c* dt);
bool dStage_dt_c_stageInitLoader(void* image, u32 size, dStage_dt_c* dt);
void dStage_dt_c_stageLoader(void* image, dStage_dt_c* dt);
bool dStage_dt_c_stageLoader(void* image, u32 size, dStage_dt_c* dt);
void dStage_dt_c_roomLoader(void* image, dStage_dt_c* dt, int room);
bool dStage_dt_c_roomLoader(void* image, u32 size, dStage_dt_c* dt, int room);
void dStage_dt_c_roomReLoader(void* image, dStage_dt_c* dt, int room);
bool dStage_dt_c_roomReLoader(void* image, u32 size, dStage_dt_c* dt, int room);
bool dStage_dt_c_fieldMapLoader(void* image, u32 size, void* fieldMapRecord);
void dStage_dt_c_fieldMapLoader(void* image, void* fieldMapRecord);
bool layerTableLoader(void* image, u32 size, dStage_dt_c* dt, int room);
bool layerActorLoader(void* image, u32 size, dStage_dt_c* dt);
bool layerMemoryInfoLoader(void* image, u32 size, dStage_dt_c* dt);
void readMult(dStage_dt_c* dt, dStage_Multi_c* multi, bool old);

// Fetches "stage.dzs" from "Stg_00", initialises the room control and runs the stage init pass.
void dStage_infoCreate();

// The reverb of a room from the room table (room 0 for a room outside it).
int dStage_roomRead_dt_c_GetReverbStage(const roomRead_class* table, int room);
bool dStage_isBossStage(const dStage_dt_c* dt);

void dStage_SetErrorRoom();
void dStage_SetErrorStage();

// What the actor-creating handlers were handed, one entry per record: the stage actors are made from these.
struct dStage_actorRequest_c {
  char mName[9];
  char mTag[5];
  s8 mRoomNo;
  u8 mVetoes;  // dStage_VETO_*
  u16 mIndex;  // the record's index in its chunk
};
enum {
  dStage_VETO_SAVE = 1,
  dStage_VETO_SUSPEND = 2,
};
class dStage_actorRequests_c {
 public:
  static constexpr int MAX = 512;
  static void clear() { mNum = 0; }
  static int getNum() { return mNum; }
  static const dStage_actorRequest_c& get(int i) { return mRequests[i]; }
  static void add(const char* tag, const u8* record, int index, s8 room, u8 vetoes);

 private:
  static int mNum;
  static dStage_actorRequest_c mRequests[MAX];
};

// The field map's record of a "room%d.dzs" image.
struct dStage_fieldMapRecord_c {
  stage_tresure_class* mTresure;
  dStage_FileList2_dt_c* mFileList2;
  void* mMapPath;
  s8 mBottomFloor;
  s8 mTopFloor;
};

// ---- stage actors and the player start -----------------------------------------------------------------

struct fopAcM_prm_class;
class cBgS_PolyInfo;

// Creates or drops the actor of one record (32 bytes, or 35 with scale): mod edits first, then the name
// table; a suspend actor is made and deleted at once, any other is requested in the current layer, which
// takes the parameters. Dropped records free them.
void dStage_actorCreate(u8* record, fopAcM_prm_class* params, int length);
// Requests the actors of `num` records of `stride` bytes (32, or 36 with scale) of a data object, after the
// vetoes (dStage_VETO_*): a record the save counts as gone, or one inside a suspended area of its room.
void dStage_createRecordActors(dStage_dt_c* dt, u8* records, int num, int stride, u8 vetoes);
// PLYR: stores the chunk and makes the player at the start point when this object is the start room's.
int dStage_playerInit(dStage_dt_c* dt, void* entry, int num, void* file, u32 size);
// The actors that mods added to a room in its second pass.
void vesk_stage_svc_new_actor_create(dStage_dt_c* dt);

// ---- stage change --------------------------------------------------------------------------------------

// Requests a change through exit `exitId` of the room's exit list (the stage's for room -1): 1 when
// requested, 0 without a list or such an exit.
int dStage_changeScene(int exitId, f32 speed, u32 mode, s8 room, s16 angle, int layer);
// The same through the exit of a background polygon, with default layer -1.
int dStage_changeSceneExitId(cBgS_PolyInfo& poly, f32 speed, u32 mode, s8 room, s16 angle);
// Restarts the current room at the save's restart room.
void dStage_restartRoom(u32 param, u32 mode, int value);
// Builds the stage once its archive is loaded, and takes it down when the play scene ends.
void dStage_Create();
void dStage_Delete();
