// Seeds of the sequence fuzz harness, assembled: notes, loops, calls, tables, children, ports,
// interrupts, envelopes and reports.
#include <gtest/gtest.h>

#include "testing/fuzz_replay.hpp"
#include "testing/seq_assembler.hpp"

TEST(SequenceFuzzSeeds, AssembledHere) {
  if (!testing_support::writing_fuzz_seeds()) {
    GTEST_SKIP() << "VELLUMIRE_WRITE_FUZZ_SEEDS=1 writes the seeds";
  }
  using testing_support::SeqAssembler;
  SeqAssembler notes;
  notes.op("Tempo", {200}).op("BankPrg", {0x00F1}).note(60, 100, 3).note(64, 90, 2, 0x80).note(67, 90, 0, 0x40);
  notes.noteOn(2, 72, 80).wait(130).noteOff(2).op("Finish");
  SeqAssembler flow;
  flow.op("LoopS", {3}).op("Call", {"sub"}).op("LoopE").op("RegLoad", {0, 1}).op("JmpTable", {0, "targets"});
  flow.label("sub").op("Reg", {1, 7, 1}).op("Reg", {3, 7, 2}).op("RetF", {1}).op("WaitByte", {1}).op("Ret");
  flow.label("a").op("CallTable", {0, "targets"}).op("Finish");
  flow.label("b").op("RegTblLoad", {13, 8, "targets", 0}).op("Ret");
  flow.label("targets").ref24("a").ref24("b");
  SeqAssembler tree;
  tree.op("SetIntTable", {"ints"}).op("SetInterrupt", {0x0064}).op("IntTimer", {0, 2});
  tree.op("OpenTrack", {0, "child"}).op("OpenTrack", {1, "child"}).op("ChildWritePort", {0x00, 0});
  tree.reg(2, 0xC0, "ChildReadPort", {0, 5}).op("WaitByte", {6}).op("CloseTrack", {1}).op("Jmp", {0});
  tree.label("child").op("ParentWritePort", {0, 0}).op("EnvSet", {0, "env"}).op("SimpleADSR", {1, 2, 3, 4, 5});
  tree.op("IIRCutOff", {40}).op("FIRSet", {"env"}).note(48, 127, 4).op("Printf").text("%d %s %r").u8(1).u8(0).u8(3);
  tree.op("Finish");
  tree.label("handler").op("Reg", {1, 9, 1}).op("SyncCPU", {3}).op("RetI");
  tree.label("ints").ref24("handler").ref24("handler").ref24("handler").u24(0).u24(0).ref24("handler").ref24("handler");
  tree.label("env").points({{0, 4, 0x7FFF}, {1, 8, 0x2000}, {13, 0, 1}});
  testing_support::write_fuzz_seeds(VEL_FUZZ_DIR "/jaudio2_seq", {
      {"notes.bms", notes.bytes()},
      {"flow.bms", flow.bytes()},
      {"tree.bms", tree.bytes()},
  });
}
