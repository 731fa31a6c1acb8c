#include "JAudio2/JASSeqParser.h"

#include <cstdint>
#include <cstdio>
#include <string>

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JASSeqCtrl.h"
#include "JAudio2/JASSeqReader.h"
#include "JAudio2/JASTrack.h"

namespace jas_seq_parser {

constexpr u16 B = JASSeqParser::ARG_BYTE;
constexpr u16 H = JASSeqParser::ARG_U16;
constexpr u16 T = JASSeqParser::ARG_U24;
constexpr u16 R = JASSeqParser::ARG_REG;

constexpr u16 types(u16 a = 0, u16 b = 0, u16 c = 0, u16 d = 0, u16 e = 0) {
  return static_cast<u16>(a | (b << 2) | (c << 4) | (d << 6) | (e << 8));
}

constexpr u32 kPrintfArgs = 4;
constexpr u32 kPrintfText = 128;

// One program-wide generator for random register operations.
u32 sRandomState = 0;

// A scaled value truncated toward zero, kept inside the 32-bit range.
u32 scaled(float value) {
  if (!(value > -2147483648.0f)) {
    return value != value ? 0 : 0x80000000u;
  }
  if (value >= 2147483647.0f) {
    return 0x7FFFFFFF;
  }
  return static_cast<u32>(static_cast<s32>(value));
}

// 8-bit parameter values: high byte v, low byte 2v below 0x80.
float param8(u32 value) {
  const u32 v = value & 0xFF;
  const u16 bits = static_cast<u16>((v << 8) | (v < 0x80 ? 2 * v : 0));
  return static_cast<s16>(bits) / 32767.0f;
}

float param16(u32 value) { return static_cast<s16>(value & 0xFFFF) / 32767.0f; }

JASSeqReader& reader_of(JASTrack* track) { return *track->getSeqCtrl()->getReader(); }

// The 24-bit target in entry args[0] of the table at args[1]; false (the reader failed) when it lies outside.
bool table_target(JASSeqReader& reader, const u32* args, u32* target) {
  const u64 at = u64(args[1]) + 3 * u64(args[0]);
  if (at > 0xFFFFFFFFu) {
    reader.fail();
    return false;
  }
  *target = reader.get24(static_cast<u32>(at));
  return !reader.isBad();
}

}  // namespace jas_seq_parser

using jas_seq_parser::B;
using jas_seq_parser::H;
using jas_seq_parser::R;
using jas_seq_parser::T;
using jas_seq_parser::types;

u16 (*JASSeqParser::sCallBackFunc)(JASTrack* track, u16 value) = nullptr;

JASSeqParser::CmdInfo JASSeqParser::sCmdInfo[96] = {
    // 0xA0-0xAF
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    // 0xB0-0xBF (0xB0 leads an extended command)
    {nullptr, 0, 0},
    {&JASSeqParser::cmdNoteOn, 3, types(B, B, B)},
    {&JASSeqParser::cmdNoteOff, 1, types(B)},
    {&JASSeqParser::cmdNote, 4, types(B, B, B, H)},
    {&JASSeqParser::cmdSetLastNote, 1, types(B)},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {&JASSeqParser::cmdParamE, 2, types(B, B)},
    {&JASSeqParser::cmdParamI, 2, types(B, H)},
    {&JASSeqParser::cmdParamEI, 3, types(B, B, H)},
    {&JASSeqParser::cmdParamII, 3, types(B, H, H)},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    // 0xC0-0xCF
    {nullptr, 0, 0},
    {&JASSeqParser::cmdOpenTrack, 2, types(B, T)},
    {&JASSeqParser::cmdCloseTrack, 1, types(B)},
    {&JASSeqParser::cmdCall, 1, types(T)},
    {&JASSeqParser::cmdCallF, 2, types(B, T)},
    {&JASSeqParser::cmdRet, 0, 0},
    {&JASSeqParser::cmdRetF, 1, types(B)},
    {&JASSeqParser::cmdJmp, 1, types(T)},
    {&JASSeqParser::cmdJmpF, 2, types(B, T)},
    {&JASSeqParser::cmdJmpTable, 2, types(R, T)},
    {&JASSeqParser::cmdCallTable, 2, types(R, T)},
    {&JASSeqParser::cmdLoopS, 1, types(H)},
    {&JASSeqParser::cmdLoopE, 0, 0},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    // 0xD0-0xDF
    {&JASSeqParser::cmdReadPort, 2, types(B, B)},
    {&JASSeqParser::cmdWritePort, 2, types(B, R)},
    {&JASSeqParser::cmdCheckPortImport, 1, types(B)},
    {&JASSeqParser::cmdCheckPortExport, 1, types(B)},
    {&JASSeqParser::cmdParentWritePort, 2, types(B, R)},
    {&JASSeqParser::cmdChildWritePort, 2, types(B, R)},
    {&JASSeqParser::cmdParentReadPort, 2, types(B, B)},
    {&JASSeqParser::cmdChildReadPort, 2, types(B, B)},
    {&JASSeqParser::cmdRegLoad, 2, types(B, H)},
    {&JASSeqParser::cmdReg, 3, types(B, B, R)},
    {&JASSeqParser::cmdReg, 3, types(B, B, H)},
    {&JASSeqParser::cmdRegUni, 2, types(B, B)},
    {&JASSeqParser::cmdRegTblLoad, 4, types(B, B, T, R)},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    // 0xE0-0xEF
    {&JASSeqParser::cmdTempo, 1, types(H)},
    {&JASSeqParser::cmdBankPrg, 1, types(H)},
    {&JASSeqParser::cmdBank, 1, types(B)},
    {&JASSeqParser::cmdPrg, 1, types(B)},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {&JASSeqParser::cmdEnvScaleSet, 2, types(B, H)},
    {&JASSeqParser::cmdEnvSet, 2, types(B, T)},
    {&JASSeqParser::cmdSimpleADSR, 5, types(H, H, H, H, H)},
    {&JASSeqParser::cmdBusConnect, 2, types(B, H)},
    {&JASSeqParser::cmdIIRCutOff, 1, types(B)},
    {&JASSeqParser::cmdIIRSet, 4, types(H, H, H, H)},
    {&JASSeqParser::cmdFIRSet, 1, types(T)},
    {nullptr, 0, 0}, {nullptr, 0, 0},
    // 0xF0-0xFF
    {&JASSeqParser::cmdWait, 0, 0},
    {&JASSeqParser::cmdWaitByte, 1, types(B)},
    {nullptr, 0, 0},
    {&JASSeqParser::cmdSetIntTable, 1, types(T)},
    {&JASSeqParser::cmdSetInterrupt, 1, types(H)},
    {&JASSeqParser::cmdDisInterrupt, 1, types(H)},
    {&JASSeqParser::cmdRetI, 0, 0},
    {&JASSeqParser::cmdClrI, 0, 0},
    {&JASSeqParser::cmdIntTimer, 2, types(B, H)},
    {&JASSeqParser::cmdSyncCPU, 1, types(H)},
    {nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0},
    {&JASSeqParser::cmdPrintf, 0, 0},
    {&JASSeqParser::cmdNop, 0, 0},
    {&JASSeqParser::cmdFinish, 0, 0},
};

JASSeqParser::CmdInfo JASSeqParser::sExtCmdInfo[255] = {
    {nullptr, 0, 0},
    {&JASSeqParser::cmdDump, 0, 0},
};

// ---------------------------------------------------------------------------------------------------------
// Decoding

s32 JASSeqParser::parse(JASTrack* track) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const u8 op = reader.readByte();
  if (reader.isBad()) {
    return 0;
  }
  if (op < 0x80) {
    return parseNoteOn(track, op);
  }
  if (op < 0x90) {
    return parseNoteOff(track, op);
  }
  if (op < 0xA0) {
    return parseRegCommand(track, (op & 7u) + 1);
  }
  return parseCommand(track, op, 0);
}

s32 JASSeqParser::parseNoteOn(JASTrack* track, u8 key) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const u8 flags = reader.readByte();
  const u8 velocity = reader.readByte();
  const u32 voice = flags & 7u;
  if (voice != 0) {
    return reader.isBad() ? 0 : execNoteOnMidi(track, voice, key, velocity);
  }
  const u32 length = reader.readMidiValue();
  return reader.isBad() ? 0 : execNoteOnGate(track, key, velocity, length, flags);
}

s32 JASSeqParser::parseNoteOff(JASTrack* track, u8 op) {
  const u32 voice = op & 7u;
  return voice == 0 ? 0 : execNoteOff(track, voice);
}

s32 JASSeqParser::parseRegCommand(JASTrack* track, u32 count) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const u8 mask = reader.readByte();
  const u8 op = reader.readByte();
  if (reader.isBad() || op < 0xA0) {
    return 0;
  }
  u16 regMask = 0;
  for (u32 i = 0; i < count; ++i) {
    if ((mask & (0x80u >> i)) != 0) {
      regMask = static_cast<u16>(regMask | (1u << i));
    }
  }
  return parseCommand(track, op, regMask);
}

s32 JASSeqParser::parseCommand(JASTrack* track, u8 op, u16 regMask) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const CmdInfo* info = &sCmdInfo[op - 0xA0];
  if (op == 0xB0) {
    const u8 ext = reader.readByte();
    if (reader.isBad() || ext >= 255) {
      return 0;
    }
    info = &sExtCmdInfo[ext];
  }
  u32 args[kMaxArgs] = {};
  const u32 count = info->mArgCount < kMaxArgs ? info->mArgCount : kMaxArgs;
  for (u32 i = 0; i < count; ++i) {
    u32 type = (info->mArgTypes >> (2 * i)) & 3u;
    if ((regMask & (1u << i)) != 0) {
      type = ARG_REG;
    }
    switch (type) {
      case ARG_BYTE:
        args[i] = reader.readByte();
        break;
      case ARG_U16:
        args[i] = reader.read16();
        break;
      case ARG_U24:
        args[i] = reader.read24();
        break;
      default:
        args[i] = readReg(track, reader.readByte());
        break;
    }
  }
  if (reader.isBad() || info->mFunc == nullptr) {
    return 0;
  }
  return execCommand(track, info->mFunc, count, args);
}

s32 JASSeqParser::execNoteOnMidi(JASTrack* track, u32 voice, u32 key, u32 velocity) {
  track->noteOn(voice, key, velocity);
  return 0;
}

s32 JASSeqParser::execNoteOnGate(JASTrack* track, u32 key, u32 velocity, u32 length, u32 flags) {
  u32 gate = 0;
  gate |= (flags & 0x80) != 0 ? JASTrack::GATE_GLIDE : 0;
  gate |= (flags & 0x40) != 0 ? JASTrack::GATE_TIE : 0;
  gate |= length == 0 ? JASTrack::GATE_ZERO_LENGTH : 0;
  track->gateOn(key, velocity, static_cast<float>(length), gate);
  JASSeqCtrl* ctrl = track->getSeqCtrl();
  if (length != 0) {
    ctrl->wait(static_cast<s32>(length & 0x7FFFFFFF));
  } else {
    ctrl->waitNoteFinish();
  }
  return 0;
}

s32 JASSeqParser::execNoteOff(JASTrack* track, u32 voice) {
  track->noteOff(voice, 0);
  return 0;
}

s32 JASSeqParser::execCommand(JASTrack* track, CmdFunc func, u32, u32* args) { return (this->*func)(track, args); }

// ---------------------------------------------------------------------------------------------------------
// Registers

u32 JASSeqParser::readReg(JASTrack* track, u32 number) const {
  using jas_seq_parser::scaled;
  if (number < 0x40) {
    return track->mRegisterParam.read(number);
  }
  if (number < 0x50) {
    return track->mTrackPort.get(number - 0x40);
  }
  switch (number) {
    case 0x60: {
      u32 bits = 0;
      for (u32 i = 0; i < JASTrack::kChildren; ++i) {
        const JASTrack* child = track->getChild(i);
        if (child != nullptr && child->getStatus() == JASTrack::STATUS_RUN) {
          bits |= 1u << i;
        }
      }
      return bits;
    }
    case 0x61:
      return track->getSeqCtrl()->getReader()->getLoopCount();
    case 0x62:
      return track->mTimebase;
    case 0x63:
      return static_cast<u32>(static_cast<s32>(track->mTranspose));
    case 0x64:
      return track->mBendSense;
    case 0x65:
      return track->mGateRate;
    case 0x66:
      return track->mSkipSample;
    case 0x67:
      return track->mBankNumber;
    case 0x68:
      return track->mProgNumber;
    case 0x69:
      return scaled(track->mPanPower * 32767.0f);
    case 0x6A:
      return static_cast<u32>((track->mReleasePrio << 8) | track->mNoteOnPrio);
    case 0x6B:
      return track->mNoteOnPrio;
    case 0x6C:
      return track->mReleasePrio;
    case 0x6D:
      return track->mDirectRelease;
    case 0x6E:
      return scaled(track->mVibDepth * 1524.0f);
    case 0x6F:
      return scaled(track->mVibDepth * 12192.0f);
    case 0x70:
      return scaled(track->mTremDepth * 256.0f);
    case 0x71:
      return scaled(track->mVibPitch * 64.0f);
    case 0x72:
      return scaled(track->mTremPitch * 64.0f);
    case 0x73:
      return track->mVibDelay;
    case 0x74:
      return track->mTremDelay;
    default:
      return 0;
  }
}

void JASSeqParser::writeReg(JASTrack* track, u32 number, u32 value) {
  track->mRegisterParam.write(JASRegisterParam::REG_F, value);
  if (number < 0x40) {
    track->mRegisterParam.write(number, value);
    return;
  }
  if (number < 0x50) {
    track->mTrackPort.set(number - 0x40, static_cast<u16>(value));
    return;
  }
  switch (number) {
    case 0x62:
      track->setTimebase(static_cast<u16>(value));
      break;
    case 0x63:
      track->mTranspose = static_cast<s8>(value & 0xFF);
      break;
    case 0x64:
      track->mBendSense = static_cast<u8>(value);
      break;
    case 0x65:
      track->mGateRate = static_cast<u8>(value);
      break;
    case 0x66:
      track->mSkipSample = value;
      break;
    case 0x67:
      track->mBankNumber = static_cast<u16>(value & 0xFF);
      break;
    case 0x68:
      track->mProgNumber = static_cast<u16>(value & 0xFF);
      break;
    case 0x69:
      track->mPanPower = static_cast<float>(value) / 32767.0f;
      break;
    case 0x6A:
      track->mNoteOnPrio = static_cast<u8>(value & 0xFF);
      track->mReleasePrio = static_cast<u8>((value >> 8) & 0xFF);
      break;
    case 0x6B:
      track->mNoteOnPrio = static_cast<u8>(value);
      break;
    case 0x6C:
      track->mReleasePrio = static_cast<u8>(value);
      break;
    case 0x6D:
      track->mDirectRelease = static_cast<u16>(value);
      break;
    case 0x6E:
      track->mVibDepth = static_cast<float>(value) / 1524.0f;
      break;
    case 0x6F:
      track->mVibDepth = static_cast<float>(value) / 12192.0f;
      break;
    case 0x70:
      track->mTremDepth = static_cast<float>(value) / 256.0f;
      break;
    case 0x71:
      track->mVibPitch = static_cast<float>(value) / 64.0f;
      break;
    case 0x72:
      track->mTremPitch = static_cast<float>(value) / 64.0f;
      break;
    case 0x73:
      track->mVibDelay = static_cast<u16>(value);
      break;
    case 0x74:
      track->mTremDelay = static_cast<u16>(value);
      break;
    default:
      break;
  }
}

bool JASSeqParser::conditionCheck(JASTrack* track, u8 condition) const {
  const s16 flag = static_cast<s16>(track->mRegisterParam.read(JASRegisterParam::REG_F));
  switch (condition) {
    case 0:
      return true;
    case 1:
      return flag == 0;
    case 2:
      return flag != 0;
    case 3:
      return flag == 1;
    case 4:
      return flag < 0;
    case 5:
      return flag >= 0;
    default:
      return false;
  }
}

void JASSeqParser::regOperation(JASTrack* track, u32 operation, u32 reg, u32 operand) {
  const u32 value = readReg(track, reg);
  switch (operation) {
    case 0:
      writeReg(track, reg, operand);
      break;
    case 1:
      writeReg(track, reg, value + operand);
      break;
    case 2:
      writeReg(track, reg, value - operand);
      break;
    case 3:
      writeReg(track, JASRegisterParam::REG_F, value - operand);
      break;
    case 4:
      writeReg(track, 33, value * operand);
      break;
    case 5:
      writeReg(track, reg, value & operand);
      break;
    case 6:
      writeReg(track, reg, value | operand);
      break;
    case 7:
      writeReg(track, reg, value ^ operand);
      break;
    case 8:
      if (operand != 0) {
        jas_seq_parser::sRandomState = jas_seq_parser::sRandomState * 1664525u + 1013904223u;
        writeReg(track, reg, (jas_seq_parser::sRandomState >> 9) % operand);
      }
      break;
    case 9:
      writeReg(track, reg, value << (operand & 31));
      break;
    case 10:
      writeReg(track, reg, value >> (operand & 31));
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------------------
// Commands

s32 JASSeqParser::cmdNoteOn(JASTrack* track, u32* args) { return execNoteOnMidi(track, args[1], args[0], args[2]); }

s32 JASSeqParser::cmdNoteOff(JASTrack* track, u32* args) { return execNoteOff(track, args[0]); }

s32 JASSeqParser::cmdNote(JASTrack* track, u32* args) {
  return execNoteOnGate(track, args[1], args[2], args[3], args[0]);
}

s32 JASSeqParser::cmdSetLastNote(JASTrack* track, u32* args) {
  track->setLatestKey(static_cast<u8>(args[0]));
  return 0;
}

s32 JASSeqParser::cmdParamE(JASTrack* track, u32* args) {
  track->setParam(args[0], jas_seq_parser::param8(args[1]), 0);
  return 0;
}

s32 JASSeqParser::cmdParamI(JASTrack* track, u32* args) {
  track->setParam(args[0], jas_seq_parser::param16(args[1]), 0);
  return 0;
}

s32 JASSeqParser::cmdParamEI(JASTrack* track, u32* args) {
  track->setParam(args[0], jas_seq_parser::param8(args[1]), args[2]);
  return 0;
}

s32 JASSeqParser::cmdParamII(JASTrack* track, u32* args) {
  track->setParam(args[0], jas_seq_parser::param16(args[1]), args[2]);
  return 0;
}

s32 JASSeqParser::cmdOpenTrack(JASTrack* track, u32* args) {
  if (args[0] >= JASTrack::kChildren) {
    return 0;
  }
  JASTrack* child = track->openChild(args[0]);
  if (child != nullptr) {
    const JASSeqReader& reader = jas_seq_parser::reader_of(track);
    child->setSeqData(reader.getBase(), reader.getSize(), args[1]);
    child->start();
  }
  return 0;
}

s32 JASSeqParser::cmdCloseTrack(JASTrack* track, u32* args) {
  track->closeChild(args[0]);
  return 0;
}

s32 JASSeqParser::cmdCall(JASTrack* track, u32* args) {
  jas_seq_parser::reader_of(track).call(args[0]);
  return 0;
}

s32 JASSeqParser::cmdCallF(JASTrack* track, u32* args) {
  if (conditionCheck(track, static_cast<u8>(args[0]))) {
    jas_seq_parser::reader_of(track).call(args[1]);
  }
  return 0;
}

s32 JASSeqParser::cmdRet(JASTrack* track, u32*) {
  jas_seq_parser::reader_of(track).ret();
  return 0;
}

s32 JASSeqParser::cmdRetF(JASTrack* track, u32* args) {
  if (conditionCheck(track, static_cast<u8>(args[0]))) {
    jas_seq_parser::reader_of(track).ret();
  }
  return 0;
}

s32 JASSeqParser::cmdJmp(JASTrack* track, u32* args) {
  jas_seq_parser::reader_of(track).jump(args[0]);
  return 0;
}

s32 JASSeqParser::cmdJmpF(JASTrack* track, u32* args) {
  if (conditionCheck(track, static_cast<u8>(args[0]))) {
    jas_seq_parser::reader_of(track).jump(args[1]);
  }
  return 0;
}

s32 JASSeqParser::cmdJmpTable(JASTrack* track, u32* args) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  u32 target = 0;
  if (jas_seq_parser::table_target(reader, args, &target)) {
    reader.jump(target);
  }
  return 0;
}

s32 JASSeqParser::cmdCallTable(JASTrack* track, u32* args) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  u32 target = 0;
  if (jas_seq_parser::table_target(reader, args, &target)) {
    reader.call(target);
  }
  return 0;
}

s32 JASSeqParser::cmdLoopS(JASTrack* track, u32* args) {
  jas_seq_parser::reader_of(track).loopStart(args[0]);
  return 0;
}

s32 JASSeqParser::cmdLoopE(JASTrack* track, u32*) {
  jas_seq_parser::reader_of(track).loopEnd();
  return 0;
}

s32 JASSeqParser::cmdReadPort(JASTrack* track, u32* args) {
  writeReg(track, args[1], track->readPortSelf(args[0]));
  return 0;
}

s32 JASSeqParser::cmdWritePort(JASTrack* track, u32* args) {
  track->writePortSelf(args[0], static_cast<u16>(args[1]));
  return 0;
}

s32 JASSeqParser::cmdCheckPortImport(JASTrack* track, u32* args) {
  writeReg(track, JASRegisterParam::REG_F, track->mTrackPort.checkImport(args[0]));
  return 0;
}

s32 JASSeqParser::cmdCheckPortExport(JASTrack* track, u32* args) {
  writeReg(track, JASRegisterParam::REG_F, track->mTrackPort.checkExport(args[0]));
  return 0;
}

s32 JASSeqParser::cmdParentWritePort(JASTrack* track, u32* args) {
  if (JASTrack* parent = track->getParent()) {
    parent->writePort(args[0], static_cast<u16>(args[1]));
  }
  return 0;
}

s32 JASSeqParser::cmdChildWritePort(JASTrack* track, u32* args) {
  if (JASTrack* child = track->getChild(args[0] >> 4)) {
    child->writePort(args[0] & 15u, static_cast<u16>(args[1]));
  }
  return 0;
}

s32 JASSeqParser::cmdParentReadPort(JASTrack* track, u32* args) {
  if (JASTrack* parent = track->getParent()) {
    writeReg(track, args[1], parent->readPort(args[0]));
  }
  return 0;
}

s32 JASSeqParser::cmdChildReadPort(JASTrack* track, u32* args) {
  if (JASTrack* child = track->getChild(args[0] >> 4)) {
    writeReg(track, args[1], child->readPort(args[0] & 15u));
  }
  return 0;
}

s32 JASSeqParser::cmdRegLoad(JASTrack* track, u32* args) {
  writeReg(track, args[0], args[1]);
  return 0;
}

s32 JASSeqParser::cmdReg(JASTrack* track, u32* args) {
  regOperation(track, args[0], args[1], args[2]);
  return 0;
}

s32 JASSeqParser::cmdRegUni(JASTrack* track, u32* args) {
  if (args[0] == 11) {
    writeReg(track, args[1], 0u - readReg(track, args[1]));
  }
  return 0;
}

s32 JASSeqParser::cmdRegTblLoad(JASTrack* track, u32* args) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const u64 table = args[2];
  const u64 index = args[3];
  u64 at = 0;
  switch (args[0]) {
    case 12:
    case 16:
      at = table + index;
      break;
    case 13:
      at = table + 2 * index;
      break;
    case 14:
      at = table + 3 * index;
      break;
    case 15:
      at = table + 4 * index;
      break;
    default:
      return 0;
  }
  if (at > 0xFFFFFFFFu) {
    reader.fail();
    return 0;
  }
  const u32 offset = static_cast<u32>(at);
  u32 value = 0;
  switch (args[0]) {
    case 12:
      value = reader.get8(offset);
      break;
    case 13:
      value = reader.get16(offset);
      break;
    case 14:
      value = reader.get24(offset);
      break;
    default:
      value = reader.get32(offset);
      break;
  }
  if (!reader.isBad()) {
    writeReg(track, args[1], value);
  }
  return 0;
}

s32 JASSeqParser::cmdTempo(JASTrack* track, u32* args) {
  track->setTempo(static_cast<u16>(args[0]));
  return 0;
}

s32 JASSeqParser::cmdBankPrg(JASTrack* track, u32* args) {
  track->mBankNumber = static_cast<u16>((args[0] >> 8) & 0xFF);
  track->mProgNumber = static_cast<u16>(args[0] & 0xFF);
  return 0;
}

s32 JASSeqParser::cmdBank(JASTrack* track, u32* args) {
  track->mBankNumber = static_cast<u16>(args[0]);
  return 0;
}

s32 JASSeqParser::cmdPrg(JASTrack* track, u32* args) {
  track->mProgNumber = static_cast<u16>(args[0]);
  return 0;
}

s32 JASSeqParser::cmdEnvScaleSet(JASTrack* track, u32* args) {
  track->setOscScale(args[0], static_cast<s16>(args[1] & 0xFFFF) / 16383.0f);
  return 0;
}

s32 JASSeqParser::cmdEnvSet(JASTrack* track, u32* args) {
  track->setOscTableFromSeq(args[0], args[1]);
  return 0;
}

s32 JASSeqParser::cmdSimpleADSR(JASTrack* track, u32* args) {
  track->setOscAdsr(static_cast<s16>(args[0]), static_cast<s16>(args[1]), static_cast<s16>(args[2]),
                    static_cast<s16>(args[3]), static_cast<u16>(args[4]));
  return 0;
}

s32 JASSeqParser::cmdBusConnect(JASTrack* track, u32* args) {
  track->connectBus(args[0], static_cast<u16>(args[1]));
  return 0;
}

s32 JASSeqParser::cmdIIRCutOff(JASTrack* track, u32* args) {
  if (args[0] < 128) {
    track->setIIR(JASCalc::CUTOFF_TO_IIR_TABLE[args[0]]);
  }
  return 0;
}

s32 JASSeqParser::cmdIIRSet(JASTrack* track, u32* args) {
  const s16 coefficients[4] = {static_cast<s16>(args[0]), static_cast<s16>(args[1]), static_cast<s16>(args[2]),
                               static_cast<s16>(args[3])};
  track->setIIR(coefficients);
  return 0;
}

s32 JASSeqParser::cmdFIRSet(JASTrack* track, u32* args) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  s16 coefficients[8];
  for (u32 i = 0; i < 8; ++i) {
    coefficients[i] = static_cast<s16>(reader.get16(args[0] + 2 * i));
  }
  if (!reader.isBad()) {
    track->setFIR(coefficients);
  }
  return 0;
}

s32 JASSeqParser::cmdWait(JASTrack* track, u32*) {
  const u32 ticks = jas_seq_parser::reader_of(track).readMidiValue();
  track->getSeqCtrl()->wait(static_cast<s32>(ticks));
  return 0;
}

s32 JASSeqParser::cmdWaitByte(JASTrack* track, u32* args) {
  track->getSeqCtrl()->wait(static_cast<s32>(args[0]));
  return 0;
}

s32 JASSeqParser::cmdSetIntTable(JASTrack* track, u32* args) {
  track->getSeqCtrl()->setIntrTable(args[0]);
  return 0;
}

s32 JASSeqParser::cmdSetInterrupt(JASTrack* track, u32* args) {
  track->getSeqCtrl()->setIntrMask(static_cast<u16>(args[0]));
  return 0;
}

s32 JASSeqParser::cmdDisInterrupt(JASTrack* track, u32* args) {
  track->getSeqCtrl()->clrIntrMask(static_cast<u16>(args[0]));
  return 0;
}

s32 JASSeqParser::cmdRetI(JASTrack* track, u32*) {
  track->getSeqCtrl()->retIntr();
  return 0;
}

s32 JASSeqParser::cmdClrI(JASTrack* track, u32*) {
  track->getSeqCtrl()->clrIntr();
  return 0;
}

s32 JASSeqParser::cmdIntTimer(JASTrack* track, u32* args) {
  track->getSeqCtrl()->setIntrTimer(args[0], args[1]);
  return 0;
}

s32 JASSeqParser::cmdSyncCPU(JASTrack* track, u32* args) {
  const u16 result = sCallBackFunc != nullptr ? sCallBackFunc(track, static_cast<u16>(args[0])) : 0xFFFF;
  writeReg(track, JASRegisterParam::REG_F, result);
  return 0;
}

s32 JASSeqParser::cmdPrintf(JASTrack* track, u32*) {
  JASSeqReader& reader = jas_seq_parser::reader_of(track);
  char text[jas_seq_parser::kPrintfText];
  u32 length = 0;
  u32 argCount = 0;
  auto put = [&](u8 c) {
    if (length + 1 < sizeof(text)) {
      text[length++] = static_cast<char>(c);
    }
  };
  for (;;) {
    u8 c = reader.readByte();
    if (reader.isBad() || c == 0) {
      break;
    }
    if (c == '\\') {
      c = reader.readByte();
      if (reader.isBad() || c == 0) {
        break;
      }
      put(c == 'n' ? 0x0D : c);
      continue;
    }
    put(c);
    if (c == '%') {
      c = reader.readByte();
      if (reader.isBad() || c == 0) {
        break;
      }
      put(c);
      ++argCount;
    }
  }
  text[length] = '\0';
  // One byte follows per argument; only the first four are used.
  u32 args[jas_seq_parser::kPrintfArgs] = {};
  for (u32 i = 0; i < argCount; ++i) {
    const u8 value = reader.readByte();
    if (i < jas_seq_parser::kPrintfArgs) {
      args[i] = value;
    }
  }
  if (reader.isBad()) {
    return 0;
  }
  // The text is data: it is never used as a format.
  std::string line;
  u32 used = 0;
  char number[16];
  for (u32 i = 0; i < length; ++i) {
    if (text[i] != '%' || i + 1 >= length) {
      line += text[i];
      continue;
    }
    const char kind = text[++i];
    if (used >= jas_seq_parser::kPrintfArgs) {
      line += '%';
      line += kind;
      continue;
    }
    const u32 arg = args[used++];
    switch (kind) {
      case 'x':
        std::snprintf(number, sizeof(number), "%x", arg);
        line += number;
        break;
      case 'R':
        std::snprintf(number, sizeof(number), "%x", readReg(track, arg));
        line += number;
        break;
      case 'r':
        std::snprintf(number, sizeof(number), "%d", static_cast<s32>(readReg(track, arg)));
        line += number;
        break;
      case 's':
        for (u32 at = arg; reader.has(at, 1) && line.size() < jas_seq_parser::kPrintfText; ++at) {
          const char c = static_cast<char>(reader.getBase()[at]);
          if (c == '\0') {
            break;
          }
          line += c;
        }
        break;
      default:
        std::snprintf(number, sizeof(number), "%d", static_cast<s32>(arg));
        line += number;
        break;
    }
  }
  JASReport("%s", line.c_str());
  return 0;
}

s32 JASSeqParser::cmdNop(JASTrack*, u32*) { return 0; }

s32 JASSeqParser::cmdFinish(JASTrack*, u32*) { return -1; }

s32 JASSeqParser::cmdDump(JASTrack* track, u32*) {
  const JASSeqReader& reader = jas_seq_parser::reader_of(track);
  const JASRegisterParam& regs = track->mRegisterParam;
  const u32 base = static_cast<u32>(reinterpret_cast<uintptr_t>(reader.getBase()));
  JASReport("--------------- JASTrack (%8x) dump ----------------",
            static_cast<u32>(reinterpret_cast<uintptr_t>(track)));
  JASReport(" Base: 0x%08x Cur: 0x%08x(0x%06x)", base, base + reader.getPosition(), reader.getPosition());
  JASReport("%s", "");
  JASReport(" REG_A: 0x%04x REG_B: 0x%04x REG_S: 0x%04x", regs.read(0), regs.read(1), regs.read(2));
  JASReport(" REG_X: 0x%04x REG_Y: 0x%04x REG_F: 0x%04x", regs.read(4), regs.read(5), regs.read(3));
  JASReport("%s", "");
  const JASTrackPort& ports = track->mTrackPort;
  JASReport(" PORT 0-3: 0x%04x 0x%04x 0x%04x 0x%04x", ports.get(0), ports.get(1), ports.get(2), ports.get(3));
  JASReport(" PORT 4-7: 0x%04x 0x%04x 0x%04x 0x%04x", ports.get(4), ports.get(5), ports.get(6), ports.get(7));
  JASReport(" PORT 8-B: 0x%04x 0x%04x 0x%04x 0x%04x", ports.get(8), ports.get(9), ports.get(10), ports.get(11));
  JASReport(" PORT C-F: 0x%04x 0x%04x 0x%04x 0x%04x", ports.get(12), ports.get(13), ports.get(14), ports.get(15));
  JASReport("%s", "");
  return 0;
}
