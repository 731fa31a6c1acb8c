// The sequence interpreter: the note forms, waits, loops, calls, branches, registers, ports, interrupts,
// tempo, child tracks, reports, and the bounds of the byte code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAudio2/JASCalc.h"
#include "JAudio2/JASReport.h"
#include "JAudio2/JASSeqCtrl.h"
#include "JAudio2/JASSeqParser.h"
#include "jas_track_fixture.hpp"
#include "testing/log_capture.hpp"
#include "testing/seq_assembler.hpp"

namespace {

using testing_support::SeqAssembler;

constexpr u32 REG_A = 0;
constexpr u32 REG_F = 3;
constexpr u32 REG_Y = 5;

void report_ready() {
  static const bool ready = [] {
    JASReportInit(testing_support::root_heap(), 8);
    return true;
  }();
  (void)ready;
}

class Sequences : public jas_test::TrackTest {
 protected:
  void TearDown() override {
    mTrack.close();
    jas_test::TrackTest::TearDown();
  }

  // Starts the track on the assembled code, as a child would be started.
  void load(const SeqAssembler& code) {
    mCode = code.data();
    mTrack.init();
    mTrack.setSeqData(mCode.data(), static_cast<u32>(mCode.size()), 0);
    mTrack.start();
  }
  // Runs ticks; the last tick's result.
  s32 ticks(int count = 1) {
    s32 result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
      result = mTrack.tickProc();
    }
    return result;
  }
  u32 reg(u32 number) { return mTrack.mRegisterParam.read(number); }

  JASTrack mTrack;
  std::vector<u8> mCode;
};

TEST_F(Sequences, TheRegisterFormReadsMarkedArgumentsFromRegisters) {
  SeqAssembler code;
  code.op("RegLoad", {REG_Y, 7});
  code.u8(0x91).u8(0x80).u8(0xD8).u8(0x05).u16(0x0003);
  code.reg(1, 0x40, "RegLoad", {8, 9}).op("WaitByte", {1});
  load(code);
  ticks();
  EXPECT_EQ(reg(7), 3u) << "3 went into the register REG_Y names";
  EXPECT_EQ(reg(8), 9u) << "mask bits beyond the count are ignored";
}

TEST_F(Sequences, LoopsRunTheirBodyCountTimesAndAtLeastOnce) {
  struct Case {
    u32 count;
    u32 runs;
  };
  for (const Case& c : {Case{3, 3}, Case{1, 1}, Case{0, 1}}) {
    SeqAssembler code;
    code.op("LoopS", {c.count}).op("Reg", {1, REG_A, 1}).op("LoopE").op("WaitByte", {1});
    load(code);
    ticks();
    EXPECT_EQ(reg(REG_A), c.runs) << c.count;
    EXPECT_EQ(mTrack.getSeqCtrl()->getReader()->getStackDepth(), 0u);
  }
}

TEST_F(Sequences, ANinthNestedCallIsIgnored) {
  SeqAssembler code;
  code.op("Call", {"l1"}).op("RegLoad", {7, 2}).op("WaitByte", {1});
  for (int level = 1; level <= 8; ++level) {
    code.label("l" + std::to_string(level));
    code.op("Call", {("l" + std::to_string(level + 1)).c_str()}).op("Reg", {1, 9, 1}).op("Ret");
  }
  code.label("l9").op("RegLoad", {6, 1}).op("Ret");
  load(code);
  ticks();
  EXPECT_EQ(reg(6), 0u) << "the ninth level never ran";
  EXPECT_EQ(reg(9), 8u) << "every level went on after its call";
  EXPECT_EQ(reg(7), 2u) << "and returned to the top";
  EXPECT_EQ(mTrack.getSeqCtrl()->getReader()->getStackDepth(), 0u);
}

TEST_F(Sequences, AGateNoteOfLengthZeroHoldsTheSequenceUntilItsVoiceStops) {
  SeqAssembler code;
  code.note(60, 100, 0).op("RegLoad", {7, 1}).op("WaitByte", {1});
  load(code);
  ticks(3);
  ASSERT_NE(mTrack.mDefaultChannelMgr.mChannels[0], nullptr);
  EXPECT_EQ(mTrack.mDefaultChannelMgr.mChannels[0]->mTimer, 0u) << "no auto-release";
  EXPECT_EQ(reg(7), 0u) << "held";
  mTrack.noteOff(0, 0);
  ticks();
  EXPECT_EQ(reg(7), 1u) << "released from outside: the sequence goes on";
}

TEST_F(Sequences, WaitsAndGateNotesCountTicks) {
  SeqAssembler code;
  code.note(60, 100, 3).op("RegLoad", {7, 1}).wait(2).op("RegLoad", {7, 2}).op("WaitByte", {200});
  load(code);
  ticks();
  EXPECT_NE(mTrack.mDefaultChannelMgr.mChannels[0], nullptr);
  EXPECT_EQ(reg(7), 0u);
  ticks(2);
  EXPECT_EQ(reg(7), 0u);
  ticks();
  EXPECT_EQ(reg(7), 1u) << "three ticks after the note";
  ticks(2);
  EXPECT_EQ(reg(7), 2u);
}

TEST_F(Sequences, VariableLengthValues) {
  struct Case {
    std::vector<u8> bytes;
    s32 wait;
  };
  const Case cases[] = {{{0x81, 0x00}, 128}, {{0x7F}, 127}, {{0x81, 0x80, 0x00}, 16384}, {{0x81, 0x81, 0x81, 0x81}, 0}};
  for (const Case& c : cases) {
    SeqAssembler code;
    code.u8(0xF0);
    for (u8 b : c.bytes) {
      code.u8(b);
    }
    code.op("WaitByte", {9});
    load(code);
    ticks();
    EXPECT_EQ(mTrack.getSeqCtrl()->getWaitTime(), c.wait == 0 ? 9 : c.wait) << int(c.bytes.size());
  }
}

TEST_F(Sequences, CompareThenBranchAndRegisterLoadsSetTheFlag) {
  struct Case {
    u32 operand;
    u32 want;
  };
  for (const Case& c : {Case{5, 2}, Case{4, 1}}) {
    SeqAssembler code;
    code.op("RegLoad", {REG_A, 5}).op("Reg", {3, REG_A, c.operand}).op("JmpF", {1, "equal"});
    code.op("RegLoad", {7, 1}).op("WaitByte", {1});
    code.label("equal").op("RegLoad", {7, 2}).op("WaitByte", {1});
    load(code);
    ticks();
    EXPECT_EQ(reg(7), c.want) << c.operand;
    EXPECT_EQ(reg(REG_A), 5u) << "a compare leaves the register";
  }
  SeqAssembler code;
  code.op("RegLoad", {5, 9}).op("RegLoad", {7, 0}).op("JmpF", {1, "zero"}).op("Finish");
  code.label("zero").op("RegLoad", {8, 1}).op("WaitByte", {1});
  load(code);
  ticks();
  EXPECT_EQ(reg(8), 1u) << "loading 0 made condition 1 true";
}

TEST_F(Sequences, ConditionsAsATable) {
  struct Case {
    u32 flag;
    u32 condition;
    bool taken;
  };
  const Case cases[] = {{7, 0, true},      {0, 1, true},  {1, 1, false}, {0, 2, false}, {2, 2, true},
                        {1, 3, true},      {2, 3, false}, {0xFFFF, 4, true}, {0, 4, false}, {0, 5, true},
                        {0x8000, 5, false}, {0, 6, false}, {1, 200, false}};
  for (const Case& c : cases) {
    SeqAssembler code;
    code.op("RegLoad", {REG_F, c.flag}).op("JmpF", {c.condition, "taken"}).op("WaitByte", {1});
    code.label("taken").op("RegLoad", {8, 1}).op("WaitByte", {1});
    load(code);
    ticks();
    EXPECT_EQ(reg(8), c.taken ? 1u : 0u) << c.flag << " " << c.condition;
  }
}

TEST_F(Sequences, RegisterArithmeticAsATable) {
  struct Case {
    u32 operation;
    u32 start;
    u32 operand;
    u32 reg;
    u32 want;
  };
  const Case cases[] = {
      {0, 9, 4, 7, 4},          {1, 9, 4, 7, 13},        {2, 9, 4, 7, 5},       {2, 3, 4, 7, 0xFFFF},
      {3, 9, 9, REG_F, 0},      {4, 300, 300, 33, 90000}, {5, 0xF0F0, 0xFF00, 7, 0xF000},
      {6, 0xF0F0, 0x0F00, 7, 0xFFF0}, {7, 0xFF00, 0x0FF0, 7, 0xF0F0}, {9, 1, 33, 7, 2},
      {10, 0x8000, 15, 7, 1},   {11, 9, 4, 7, 9},        {8, 9, 0, 7, 9},
  };
  for (const Case& c : cases) {
    SeqAssembler code;
    code.op("RegLoad", {7, c.start}).op("Reg", {c.operation, 7, c.operand}).op("WaitByte", {1});
    load(code);
    ticks();
    EXPECT_EQ(reg(c.reg), c.want) << "operation " << c.operation;
  }
  SeqAssembler code;
  code.op("RegLoad", {7, 5}).op("RegLoad", {8, 3}).reg(3, 0x20, "Reg", {1, 7, 8});
  code.op("RegLoad", {9, 4}).op("RegUni", {11, 9}).op("Reg", {8, 10, 6}).op("WaitByte", {1});
  load(code);
  ticks();
  EXPECT_EQ(reg(7), 8u) << "a register operand";
  EXPECT_EQ(reg(9), 0xFFFCu) << "negation";
  EXPECT_LT(reg(10), 6u) << "random below the operand";
}

TEST_F(Sequences, TableReadsJumpTablesAndCallTables) {
  SeqAssembler code;
  code.op("RegLoad", {REG_A, 1}).op("RegTblLoad", {13, 7, "table", REG_A});
  code.op("RegTblLoad", {12, 8, "table", REG_A}).op("RegTblLoad", {15, 40, "table", REG_A});
  code.op("CallTable", {REG_A, "targets"}).op("JmpTable", {REG_A, "targets"});
  code.label("a").op("Finish");
  code.label("b").op("Reg", {1, 9, 1}).op("CheckPortImport", {0}).op("RetF", {1}).op("WaitByte", {1});
  code.label("targets").ref24("a").ref24("b");
  code.label("table").u16(0x1111).u16(0x2233).u16(0x4455).u16(0x6677).u16(0x8899);
  load(code);
  ticks();
  EXPECT_EQ(reg(7), 0x2233u);
  EXPECT_EQ(reg(8), 0x11u);
  EXPECT_EQ(reg(10), 0x4455u) << "u32 at +4 into registers 10 and 11";
  EXPECT_EQ(reg(11), 0x6677u);
  EXPECT_EQ(reg(9), 2u) << "b entered by the call and again by the jump, where its return did nothing";
}

TEST_F(Sequences, UnknownOpcodesAreOneByteNoOpsAndAnEmptyReturnDoesNothing) {
  SeqAssembler code;
  code.u8(0xA5).u8(0xF2).u8(0xCF).u8(0xB0).u8(0x07).op("Ret").op("LoopE").op("Nop");
  code.u8(0x80).u8(0x88).op("RegLoad", {7, 1}).op("WaitByte", {1});
  load(code);
  EXPECT_EQ(ticks(), 0);
  EXPECT_EQ(reg(7), 1u);
}

TEST_F(Sequences, ValuesTheStructuresCannotHoldAreIgnored) {
  SeqAssembler code;
  code.op("ParamE", {6, 0x40}).op("BusConnect", {6, 0x1234}).op("OpenTrack", {16, "child"});
  code.op("CloseTrack", {17}).op("EnvScaleSet", {2, 100}).op("EnvSet", {2, "child"});
  code.u8(0x90).u8(0x80).u8(0x10);            // a register form naming no command
  code.u8(0xB0).u8(0xFF);                     // the extended opcode 0xFF
  code.op("Reg", {8, 7, 0});                  // random below 0
  code.op("NoteOn", {60, 9, 100}).op("NoteOff", {12}).op("IIRCutOff", {128});
  code.op("ChildWritePort", {0x35, 1}).op("ParentWritePort", {0, 1}).op("ParentReadPort", {0, 7});
  code.op("RegLoad", {8, 1}).op("WaitByte", {1});
  code.label("child").op("Finish");
  load(code);
  EXPECT_EQ(ticks(), 0);
  EXPECT_EQ(reg(8), 1u);
  EXPECT_EQ(mTrack.mMixConfig[5], 0);
  EXPECT_EQ(mTrack.mFilterMode, 0);
  EXPECT_EQ(mTrack.getChannelCount(), 0u);
}

TEST_F(Sequences, APortZeroWriteInterruptsAWaitAtTheNextTickAndPortTwoDoesNot) {
  SeqAssembler code;
  code.op("SetIntTable", {"table"}).op("SetInterrupt", {0x0004});
  code.label("idle").op("WaitByte", {200}).op("Jmp", {"idle"});
  code.label("handler").op("ReadPort", {0, 7}).op("Reg", {1, 8, 1}).op("RetI");
  code.label("table").u24(0).u24(0).ref24("handler");
  load(code);
  ticks();
  mTrack.writePort(2, 0x55);
  ticks();
  EXPECT_EQ(reg(8), 0u) << "port 2 raises nothing";
  mTrack.writePort(0, 0x1234);
  EXPECT_EQ(reg(8), 0u) << "not before the tick";
  ticks();
  EXPECT_EQ(reg(8), 1u) << "the handler ran while the track waited";
  EXPECT_EQ(reg(7), 0x1234u);
  EXPECT_EQ(mTrack.mTrackPort.checkImport(0), 0u) << "reading the port cleared its flag";
  EXPECT_FALSE(mTrack.getSeqCtrl()->isInIntr());
  EXPECT_GT(mTrack.getSeqCtrl()->getWaitTime(), 190) << "the wait goes on";
  mTrack.writePort(1, 1);
  ticks();
  EXPECT_EQ(reg(8), 1u) << "port 1 is not enabled";
}

TEST_F(Sequences, TheTimerRaisesItsInterruptAtEachIntervalForItsRepeatCount) {
  SeqAssembler code;
  code.op("SetIntTable", {"table"}).op("SetInterrupt", {0x0020}).op("IntTimer", {2, 3});
  code.label("idle").op("WaitByte", {200}).op("Jmp", {"idle"});
  code.label("handler").op("Reg", {1, 8, 1}).op("ClrI");
  code.label("table").u24(0).u24(0).u24(0).u24(0).u24(0).ref24("handler");
  load(code);
  ticks(12);
  EXPECT_EQ(reg(8), 2u) << "twice, three ticks apart";
}

TEST_F(Sequences, SyncCpuAsksTheGameOrGivesFFFF) {
  SeqAssembler first;
  first.op("SyncCPU", {0x42}).op("WaitByte", {1});
  load(first);
  ticks();
  EXPECT_EQ(reg(REG_F), 0xFFFFu) << "no callback";
  JASSeqParser::sCallBackFunc = [](JASTrack*, u16 value) -> u16 { return static_cast<u16>(value + 1); };
  load(first);
  ticks();
  JASSeqParser::sCallBackFunc = nullptr;
  EXPECT_EQ(reg(REG_F), 0x43u);
}

TEST_F(Sequences, PortsBetweenParentAndChildren) {
  SeqAssembler code;
  code.op("OpenTrack", {1, "child"}).op("WritePort", {4, 0}).op("WaitByte", {1});
  code.op("ChildWritePort", {0x13, 0}).op("ChildReadPort", {0x12, 9}).op("WaitByte", {100});
  code.label("child").op("ParentWritePort", {1, 0}).op("RegLoad", {7, 0x77}).op("WritePort", {2, 7});
  code.op("ParentReadPort", {4, 8}).op("WaitByte", {100});
  load(code);
  mTrack.mRegisterParam.write(0, 0x21);
  ticks();
  JASTrack* child = mTrack.getChild(1);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->getStatus(), JASTrack::STATUS_RUN);
  EXPECT_EQ(mTrack.mTrackPort.get(1), 0u) << "the child wrote REG_A of its own: 0";
  EXPECT_EQ(mTrack.mTrackPort.checkImport(1), 1u) << "a parent write from the child is an import";
  EXPECT_EQ(child->mRegisterParam.read(8), 0x21u) << "read the parent's export";
  ticks();
  EXPECT_EQ(child->mTrackPort.get(3), 0x21u);
  EXPECT_EQ(reg(9), 0x77u) << "the child's export";
  EXPECT_EQ(child->mTrackPort.checkExport(2), 0u) << "the parent's read cleared it";
}

TEST_F(Sequences, ChildTracksInheritAndRunFromTheirOffset) {
  SeqAssembler code;
  code.op("BankPrg", {0x02F3}).op("Tempo", {240}).op("OpenTrack", {3, "child"}).op("WaitByte", {4});
  code.op("CloseTrack", {3}).op("WaitByte", {100});
  code.label("child").op("Reg", {1, 7, 1}).op("WaitByte", {1}).op("Jmp", {"child"});
  load(code);
  ticks();
  JASTrack* child = mTrack.getChild(3);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->mBankNumber, 2);
  EXPECT_EQ(child->mProgNumber, 0xF3);
  EXPECT_EQ(child->mRegisterParam.read(7), 1u) << "the child ticks in the parent's tick";
  ticks(2);
  EXPECT_EQ(child->mRegisterParam.read(7), 3u);
  EXPECT_EQ(mTrack.mTempo, 240);
  mTrack.updateSeq(true, 1.0f);
  EXPECT_FLOAT_EQ(child->mTickRate, mTrack.mTickRate) << "children take the parent's tempo";
  ticks(2);
  EXPECT_EQ(mTrack.getChild(3), nullptr) << "closed and returned";
  EXPECT_EQ(JASTrack::getFreeMemCount(), JASTrack::getTotalMemCount());
}

TEST_F(Sequences, ChildEndsAreClosedAndFinishEndsTheRoot) {
  SeqAssembler code;
  code.op("OpenTrack", {0, "child"}).op("WaitByte", {2}).op("Finish");
  code.label("child").op("Finish");
  load(code);
  EXPECT_EQ(ticks(), 0);
  EXPECT_EQ(mTrack.getChild(0), nullptr) << "the child finished in the same tick";
  EXPECT_EQ(ticks(2), -1);
}

TEST_F(Sequences, TrackSettingsFromCommandsAndRegisters) {
  SeqAssembler code;
  code.op("SimpleADSR", {10, 20, 30, 0x4000, 50}).op("EnvScaleSet", {1, 16383}).op("EnvSet", {1, "env"});
  code.op("IIRCutOff", {127}).op("FIRSet", {"fir"}).op("BusConnect", {1, 0x0B0C}).op("ParamE", {3, 0x7F});
  code.op("ParamI", {0, 0x4000}).op("ParamEI", {2, 0x40, 2}).op("ParamII", {1, 0xC000, 0}).op("SetLastNote", {70});
  code.op("RegLoad", {0x63, 0xFFFE}).op("RegLoad", {0x6A, 0x0305}).op("RegLoad", {0x69, 16383});
  code.op("RegLoad", {0x71, 128}).op("RegLoad", {0x62, 96}).op("WaitByte", {1});
  code.label("env").points({{0, 10, 0x7FFF}, {0, 10, 0}, {15, 0, 0}});
  code.label("fir").u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).u16(7).u16(0xFFFF);
  load(code);
  ticks();
  EXPECT_EQ(mTrack.mOscParam[0].mAttack, mTrack.mOscPoint);
  EXPECT_EQ(mTrack.mOscPoint[0].mTime, 10);
  EXPECT_EQ(mTrack.mOscPoint[1].mTime, 20);
  EXPECT_EQ(mTrack.mOscPoint[2].mTime, 30);
  EXPECT_EQ(mTrack.mOscPoint[2].mValue, 0x4000);
  EXPECT_EQ(mTrack.mDirectRelease, 50);
  EXPECT_FLOAT_EQ(mTrack.mOscParam[1].mScale, 1.0f);
  ASSERT_EQ(mTrack.mOscParam[1].mAttack, mTrack.mEnvTable[1]);
  EXPECT_EQ(mTrack.mEnvTable[1][2].mMode, 15) << "the table in host order";
  EXPECT_EQ(mTrack.mIIR[0], JASCalc::CUTOFF_TO_IIR_TABLE[127][0]);
  EXPECT_EQ(mTrack.mFilterMode, 0x28);
  EXPECT_EQ(mTrack.mFIR[7], -1);
  EXPECT_EQ(mTrack.mMixConfig[1], 0x0B0C);
  EXPECT_NEAR(mTrack.getPan(), 0.99997f, 1e-5f);
  EXPECT_NEAR(mTrack.getVolume(), 0.50002f, 1e-5f);
  EXPECT_NEAR(mTrack.getPitch(), -0.50002f, 1e-5f);
  EXPECT_NEAR(mTrack.getFxmix(), 0.25f, 0.01f) << "half-way over two steps";
  EXPECT_EQ(mTrack.mLatestKey, 70);
  EXPECT_EQ(mTrack.mTranspose, -2);
  EXPECT_EQ(mTrack.mReleasePrio, 3);
  EXPECT_EQ(mTrack.mNoteOnPrio, 5);
  EXPECT_NEAR(mTrack.mPanPower, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(mTrack.mVibPitch, 2.0f);
  EXPECT_EQ(mTrack.mTimebase, 96);
  struct Read {
    u32 number;
    u32 want;
  };
  for (const Read& r : {Read{0x63, 0xFFFFFFFE}, Read{0x6A, 0x0305}, Read{0x6B, 5}, Read{0x6C, 3},
                        Read{0x71, 128}, Read{0x62, 96}, Read{0x64, 12}, Read{0x65, 100}, Read{0x68, 240},
                        Read{0x75, 0}, Read{0x50, 0}}) {
    EXPECT_EQ(JASSeqCtrl::sDefaultParser.readReg(&mTrack, r.number), r.want) << r.number;
  }
}

TEST_F(Sequences, EnvelopeTablesWithoutAnEndAreRefused) {
  SeqAssembler code;
  code.op("EnvSet", {0, "jump"}).op("EnvSet", {1, "open"}).op("WaitByte", {1});
  code.label("jump").points({{0, 10, 100}, {13, 0, 5}});
  code.label("open").points({{0, 10, 100}, {0, 10, 100}});
  load(code);
  EXPECT_EQ(ticks(), -1) << "the second table runs past the data";
  EXPECT_EQ(mTrack.mOscParam[0].mAttack, nullptr) << "a jump out of the table";
}

TEST_F(Sequences, PrintfReportsItsTextWithArgumentsAndNeverUsesItAsAFormat) {
  report_ready();
  SeqAssembler code;
  code.op("RegLoad", {7, 42}).op("Printf").text("v=%d h=%x s=%s r=%r %n%p").u8(12).u8(255).u8(0x40).u8(7).u8(1).u8(2);
  code.op("WaitByte", {1});
  while (code.at() < 0x40) {
    code.u8(0xFE);
  }
  code.text("name");
  load(code);
  EXPECT_EQ(ticks(), 0);
  char line[64] = {};
  ASSERT_EQ(JASReportCopyBuffer(line, 1), 1);
  EXPECT_STREQ(line, "v=12 h=ff s=name r=42 %n%p") << "only four arguments are used";
}

TEST_F(Sequences, DumpReportsRegistersAndPorts) {
  report_ready();
  SeqAssembler code;
  code.op("RegLoad", {4, 0xABCD}).op("WritePort", {15, 4}).op("Dump").op("WaitByte", {1});
  load(code);
  ticks();
  char lines[11][64] = {};
  ASSERT_EQ(JASReportCopyBuffer(&lines[0][0], 8), 8);
  EXPECT_STREQ(lines[1], " PORT C-F: 0x0000 0x0000 0x0000 0xabcd") << "newest first";
  EXPECT_STREQ(lines[7], " REG_A: 0x0000 REG_B: 0x0000 REG_S: 0x0000");
  EXPECT_STREQ(lines[6], " REG_X: 0xabcd REG_Y: 0x0000 REG_F: 0xabcd");
}

TEST_F(Sequences, AJumpToItselfEndsTheTrackWithOneLogLine) {
  testing_support::LogCapture log;
  SeqAssembler code;
  code.label("self").op("Jmp", {"self"});
  load(code);
  EXPECT_EQ(ticks(), -1);
  EXPECT_EQ(log.count("4096 commands in one tick"), 1u);
}

TEST_F(Sequences, ReadsOutsideTheDataEndTheTrack) {
  struct Case {
    const char* name;
    SeqAssembler code;
  };
  std::vector<Case> cases;
  cases.push_back({"jump past the end", SeqAssembler().op("Jmp", {0x100})});
  cases.push_back({"running off the end", SeqAssembler().op("Nop")});
  cases.push_back({"a cut argument", SeqAssembler().u8(0xD8).u8(7)});
  cases.push_back({"a table read past the end", SeqAssembler().op("RegLoad", {7, 200}).op("RegTblLoad", {15, 8, 0, 7})});
  cases.push_back({"a jump table past the end", SeqAssembler().op("RegLoad", {7, 90}).op("JmpTable", {7, 0})});
  cases.push_back({"an interrupt table past the end",
                   SeqAssembler().op("SetIntTable", {0x50}).op("SetInterrupt", {0x40}).op("WaitByte", {1})});
  cases.push_back({"an unterminated printf", SeqAssembler().op("Printf").u8('a')});
  for (Case& c : cases) {
    testing_support::LogCapture log;
    load(c.code);
    EXPECT_EQ(ticks(3), -1) << c.name;
    EXPECT_EQ(log.count("outside"), 1u) << c.name;
  }
}

TEST_F(Sequences, FinishEndsARootTrackInTheList) {
  SeqAssembler code;
  code.note(60, 100, 2).op("Finish");
  mCode = code.data();
  mTrack.init();
  mTrack.setSeqData(mCode.data(), static_cast<u32>(mCode.size()), 0);
  mTrack.startSeq();
  jas_test::run_sub_frames(1);
  EXPECT_TRUE(mTrack.isInList());
  jas_test::run_sub_frames(20);
  EXPECT_FALSE(mTrack.isInList());
  EXPECT_EQ(mTrack.getStatus(), JASTrack::STATUS_STOP);
}

}  // namespace
