#pragma once
// Decodes and runs sequence byte code: notes, waits, branches, loops, calls, registers, ports and track
// settings. It has no state of its own; everything lives in the track.
#include "narwick/types.h"

class JASTrack;

class JASSeqParser {
 public:
  typedef s32 (JASSeqParser::*CmdFunc)(JASTrack* track, u32* args);
  // Argument types, two bits each, argument 0 lowest.
  enum ArgType { ARG_BYTE = 0, ARG_U16 = 1, ARG_U24 = 2, ARG_REG = 3 };
  static constexpr u32 kMaxArgs = 8;

  struct CmdInfo {
    CmdFunc mFunc;
    u16 mArgCount;
    u16 mArgTypes;
  };

  virtual ~JASSeqParser() = default;
  // One instruction; -1 when the sequence has finished.
  virtual s32 parse(JASTrack* track);
  virtual s32 execNoteOnMidi(JASTrack* track, u32 voice, u32 key, u32 velocity);
  virtual s32 execNoteOnGate(JASTrack* track, u32 key, u32 velocity, u32 length, u32 flags);
  virtual s32 execNoteOff(JASTrack* track, u32 voice);
  virtual s32 execCommand(JASTrack* track, CmdFunc func, u32 argCount, u32* args);

  u32 readReg(JASTrack* track, u32 number) const;
  // Stores the value into REG_F first, whatever the number.
  void writeReg(JASTrack* track, u32 number, u32 value);
  bool conditionCheck(JASTrack* track, u8 condition) const;

  s32 cmdNoteOn(JASTrack* track, u32* args);
  s32 cmdNoteOff(JASTrack* track, u32* args);
  s32 cmdNote(JASTrack* track, u32* args);
  s32 cmdSetLastNote(JASTrack* track, u32* args);
  s32 cmdParamE(JASTrack* track, u32* args);
  s32 cmdParamI(JASTrack* track, u32* args);
  s32 cmdParamEI(JASTrack* track, u32* args);
  s32 cmdParamII(JASTrack* track, u32* args);
  s32 cmdOpenTrack(JASTrack* track, u32* args);
  s32 cmdCloseTrack(JASTrack* track, u32* args);
  s32 cmdCall(JASTrack* track, u32* args);
  s32 cmdCallF(JASTrack* track, u32* args);
  s32 cmdRet(JASTrack* track, u32* args);
  s32 cmdRetF(JASTrack* track, u32* args);
  s32 cmdJmp(JASTrack* track, u32* args);
  s32 cmdJmpF(JASTrack* track, u32* args);
  s32 cmdJmpTable(JASTrack* track, u32* args);
  s32 cmdCallTable(JASTrack* track, u32* args);
  s32 cmdLoopS(JASTrack* track, u32* args);
  s32 cmdLoopE(JASTrack* track, u32* args);
  s32 cmdReadPort(JASTrack* track, u32* args);
  s32 cmdWritePort(JASTrack* track, u32* args);
  s32 cmdCheckPortImport(JASTrack* track, u32* args);
  s32 cmdCheckPortExport(JASTrack* track, u32* args);
  s32 cmdParentWritePort(JASTrack* track, u32* args);
  s32 cmdChildWritePort(JASTrack* track, u32* args);
  s32 cmdParentReadPort(JASTrack* track, u32* args);
  s32 cmdChildReadPort(JASTrack* track, u32* args);
  s32 cmdRegLoad(JASTrack* track, u32* args);
  s32 cmdReg(JASTrack* track, u32* args);
  s32 cmdRegUni(JASTrack* track, u32* args);
  s32 cmdRegTblLoad(JASTrack* track, u32* args);
  s32 cmdTempo(JASTrack* track, u32* args);
  s32 cmdBankPrg(JASTrack* track, u32* args);
  s32 cmdBank(JASTrack* track, u32* args);
  s32 cmdPrg(JASTrack* track, u32* args);
  s32 cmdEnvScaleSet(JASTrack* track, u32* args);
  s32 cmdEnvSet(JASTrack* track, u32* args);
  s32 cmdSimpleADSR(JASTrack* track, u32* args);
  s32 cmdBusConnect(JASTrack* track, u32* args);
  s32 cmdIIRCutOff(JASTrack* track, u32* args);
  s32 cmdIIRSet(JASTrack* track, u32* args);
  s32 cmdFIRSet(JASTrack* track, u32* args);
  s32 cmdWait(JASTrack* track, u32* args);
  s32 cmdWaitByte(JASTrack* track, u32* args);
  s32 cmdSetIntTable(JASTrack* track, u32* args);
  s32 cmdSetInterrupt(JASTrack* track, u32* args);
  s32 cmdDisInterrupt(JASTrack* track, u32* args);
  s32 cmdRetI(JASTrack* track, u32* args);
  s32 cmdClrI(JASTrack* track, u32* args);
  s32 cmdIntTimer(JASTrack* track, u32* args);
  s32 cmdSyncCPU(JASTrack* track, u32* args);
  s32 cmdPrintf(JASTrack* track, u32* args);
  s32 cmdNop(JASTrack* track, u32* args);
  s32 cmdFinish(JASTrack* track, u32* args);
  s32 cmdDump(JASTrack* track, u32* args);

  static CmdInfo sCmdInfo[96];
  static CmdInfo sExtCmdInfo[255];
  // Set by the game's sound manager; runs on the audio thread.
  static u16 (*sCallBackFunc)(JASTrack* track, u16 value);

 private:
  s32 parseNoteOn(JASTrack* track, u8 key);
  s32 parseNoteOff(JASTrack* track, u8 op);
  s32 parseRegCommand(JASTrack* track, u32 count);
  // Reads the arguments (those whose bit in regMask is set as register references) and runs the command.
  s32 parseCommand(JASTrack* track, u8 op, u16 regMask);
  // Register arithmetic shared by both forms of cmdReg.
  void regOperation(JASTrack* track, u32 operation, u32 reg, u32 operand);
};
