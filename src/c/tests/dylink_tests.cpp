// Dynamic-module glue: linking answers at once, the module phase table, and the first scene request
// handed from the DVD thread to the main thread.
#include <gtest/gtest.h>

#include "JKernel/JKRExpHeap.h"
#include "Morvex/SComponent/c_malloc.h"
#include "c/c_dylink.h"
#include "f_pc/f_pc_layer.h"
#include "f_pc/f_pc_node_req.h"
#include "m_Do/m_Do_dvd_thread.h"
#include "m_Do/m_Do_ext_heap.h"
#include "narwick/os.h"
#include "testing/heap_arena.hpp"
#include "testing/log_capture.hpp"
#include "testing/wait.hpp"

TEST(DynamicModules, EveryKindIsLinkedAtOnce) {
  EXPECT_EQ(cCc_Init(), 1);
  EXPECT_EQ(cCc_Check(), 1);
  EXPECT_EQ(cDyl_IsLinked(), 1);
  EXPECT_EQ(cDyl_VoruASync(), 4);
  EXPECT_EQ(cDyl_Unlink(), 0);
}

TEST(DynamicModules, PhaseTableWaitsOnceThenReportsLinked) {
  request_of_phase_process_class phase{nullptr, 0};
  EXPECT_EQ(cDylPhs::Voru(&phase, 7), cPhs_RES_WAIT) << "phases 01 and 02 advance, 03 waits";
  EXPECT_EQ(phase.index, 2);
  EXPECT_EQ(cDylPhs::Voru(&phase, 7), cPhs_RES_DONE);
  EXPECT_EQ(cDylPhs::Voru(&phase, 7), cPhs_RES_DONE);
  EXPECT_EQ(cDylPhs::Unlink(&phase, 7), 0);
  EXPECT_EQ(phase.index, 0);
  EXPECT_EQ(cDylPhs::Voru(&phase, 7), cPhs_RES_WAIT);
  EXPECT_EQ(cDylPhs::Voru(&phase, 7), cPhs_RES_DONE);
  phase.index = 1;
  EXPECT_EQ(cDylPhs::Unlink(&phase, 7), 0);
  EXPECT_EQ(phase.index, 1) << "only a linked group is reset";
}

TEST(DynamicModules, FirstSceneIsRequestedByTheMainThreadOnceTheDvdThreadHasRun) {
  testing_support::root_heap();
  testing_support::reset_heaps();
  OSReportEnable();
  testing_support::LogCapture log;
  commandHeap = JKRExpHeap::create(0x8000, nullptr, false);
  cMl::init(JKRExpHeap::create(0x40000, nullptr, false));
  static layer_class root;
  static node_list_class lists[10];
  fpcLy_Create(&root, nullptr, lists, 10);
  fpcLy_SetCurrentLayer(&root);
  mDoDvdThd::create(16);

  EXPECT_EQ(cDyl_InitAsyncIsDone(), 1) << "nothing pending yet";
  EXPECT_EQ(cDyl_FileFirstSceneRequest(), 0) << "not asked for yet";
  const s32 before = l_fpcNdRq_Queue.count;
  cDyl_InitAsync();
  ASSERT_TRUE(testing_support::wait_until([] { return cDyl_InitAsyncIsDone() == 1; }));
  EXPECT_EQ(cDyl_IsInitialized(), 1);
  EXPECT_TRUE(log.contains("[DIAG] cDyl_InitCallback: START"));
  EXPECT_EQ(l_fpcNdRq_Queue.count, before) << "the DVD thread files nothing into the framework";
  EXPECT_EQ(commandHeap->getTotalUsedSize(), 0) << "the finished command was deleted";

  EXPECT_EQ(cDyl_FileFirstSceneRequest(), 1);
  EXPECT_EQ(l_fpcNdRq_Queue.count, before + 1);
  EXPECT_TRUE(log.contains("cDyl_InitCallback: fpcNm_LOGO_SCENE_e created, DONE"));
  auto* request = static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(l_fpcNdRq_Queue.first)->data);
  EXPECT_EQ(request->proc_name, 9) << "the logo scene";
  EXPECT_EQ(cDyl_FileFirstSceneRequest(), 0) << "filed once";
  fpcNdRq_Cancel(request);
  commandHeap = nullptr;
}
