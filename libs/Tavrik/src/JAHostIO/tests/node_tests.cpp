#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JAHostIO/JAHioNode.h"
#include "JHostIO/JHIComm.h"
#include "JHostIO/JORServer.h"
#include "testing/heap_arena.hpp"
#include "testing/hostio_fakes.hpp"

namespace node_tests {
namespace {

using testing_support::read_be16;
using testing_support::read_be32;

std::vector<std::string> gLog;

class Frame : public JAHFrameNode {
 public:
  using JAHFrameNode::JAHFrameNode;
  void onFrame() override { gLog.push_back(std::string("frame ") + getNodeName()); }
  void onCurrentNodeFrame() override { gLog.push_back(std::string("current ") + getNodeName()); }
  void propertyEvent(JAH_P_Event phase, u64 id) override {
    gLog.push_back("prop " + std::to_string(phase) + " " + std::to_string(id));
  }
  void nodeEvent(JAH_N_Event event) override { gLog.push_back("node " + std::to_string(event)); }
  void message(JAHControl& control) override { control.makeComment("own", 0, 1, 0); }
};

class Panel : public JAHVirtualNode {
 public:
  using JAHVirtualNode::JAHVirtualNode;
  void onFrame() override { gLog.push_back(std::string("virtual ") + mName); }
  void onCurrentNodeFrame() override { gLog.push_back(std::string("virtual current ") + mName); }
  void propertyEvent(JAH_P_Event phase, u64) override { gLog.push_back("vprop " + std::to_string(phase)); }
  void message(JAHControl& control) override { control.makeComment(mName, 0, 0, 0); }
};

class NodeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::root_heap();
    gLog.clear();
    JAHioNode::smCurrentNode = nullptr;
  }
  JAHioMgr manager;
};

TEST_F(NodeTree, NamesDefaultAndFrameNodesRegisterWhereverTheyJoin) {
  JAHioNode root;
  EXPECT_STREQ(root.getNodeName(), "no named");
  JAHVirtualNode unnamed;
  EXPECT_STREQ(unnamed.mName, "no name");
  EXPECT_EQ(JAHioMgr::sInstance, &manager);
  EXPECT_TRUE(manager.isGameMode());

  Frame a("a");
  Frame b("b");
  JAHioNode plain("plain");
  root.appendNode(&plain, nullptr);
  plain.appendNode(&a, "renamed");
  root.prependNode(&b, nullptr);
  EXPECT_STREQ(a.getNodeName(), "renamed");
  EXPECT_EQ(root.getChildren().getFirst()->getObject(), &b);
  EXPECT_EQ(manager.getFrameNodes().getNumVorus(), 2u);

  // Removing a subtree unregisters every frame node below it.
  root.removeNode(&plain);
  EXPECT_EQ(manager.getFrameNodes().getNumVorus(), 1u);
  EXPECT_EQ(plain.getParentNode(), nullptr);
  EXPECT_EQ(a.getParentNode(), &plain) << "the subtree stays whole";
}

TEST_F(NodeTree, EachFrameRunsTheFrameNodesAndTheCurrentOne) {
  JAHioNode root;
  Frame a("a");
  Frame b("b");
  Panel panel("p");
  a.appendVirtualNode(&panel);
  root.appendNode(&a, nullptr);
  root.appendNode(&b, nullptr);
  JORNodeEvent selected{3};
  b.listenNodeEvent(&selected);
  EXPECT_EQ(JAHioNode::smCurrentNode, &b);
  EXPECT_EQ(root.getSelectedChild(), &b);
  gLog.clear();
  manager.framework();
  EXPECT_EQ(gLog, (std::vector<std::string>{"frame a", "virtual p", "frame b", "current b"}));

  // The current node leaves the tree with its branch.
  root.removeNode(&b);
  EXPECT_EQ(JAHioNode::smCurrentNode, nullptr);
  EXPECT_EQ(root.getSelectedChild(), nullptr);
}

TEST_F(NodeTree, EventsReachTheNodeAndItsVirtualNodesInPhases) {
  Frame a("a");
  Panel panel("p");
  a.appendVirtualNode(&panel);
  JORPropertyEvent property{0, 12};
  a.listenPropertyEvent(&property);
  EXPECT_EQ(gLog, (std::vector<std::string>{"vprop 0", "prop 0 12", "prop 1 12", "vprop 1"}));
  gLog.clear();
  for (u32 event : {3u, 4u, 5u, 6u}) {
    JORNodeEvent e{event};
    a.listenNodeEvent(&e);
  }
  EXPECT_EQ(gLog, (std::vector<std::string>{"node 0", "node 1", "node 2"}));
}

TEST_F(NodeTree, APanelStartsWithItsTitleAndDescribesItsChildren) {
  JORServer* server = JORServer::create();
  Frame a("a");
  Panel panel("p");
  a.appendVirtualNode(&panel);
  JAHioNode child("kid");
  a.appendNode(&child, nullptr);

  JORMContext* context = server->attachMCTX(2);
  a.genMessage(context);
  std::vector<u8> body(context->data(), context->data() + context->size());
  // The title label at the top left, 800 wide.
  EXPECT_EQ(read_be32(body, 8), JORMContext::kLabel);
  const u16 titleLength = read_be16(body, 16);
  const std::string title(body.begin() + 18, body.begin() + 18 + titleLength);
  EXPECT_EQ(title, "■■■ a ■■■");
  size_t at = 18 + titleLength + 8;  // style, id (the colour)
  EXPECT_EQ(read_be32(body, at - 4), 0xCCCC0000u);
  EXPECT_EQ(read_be16(body, at), 5u);
  EXPECT_EQ(read_be16(body, at + 2), 5u);
  EXPECT_EQ(read_be16(body, at + 4), 800u);
  // The virtual node's part comes before the node's own, one line further down and indented.
  at += 8;
  EXPECT_EQ(read_be32(body, at + 4), JORMContext::kLabel);
  EXPECT_EQ(std::string(body.begin() + at + 14, body.begin() + at + 15), "p");
  // The child as a placeholder: 3 and its header.
  const std::string tail(body.end() - 25, body.end());
  EXPECT_EQ(read_be32(body, body.size() - 25), 3u);
  EXPECT_EQ(tail.substr(6, 3), "kid");

  manager.setFullDescription(true);
  context = server->attachMCTX(2);
  a.genMessage(context);
  body.assign(context->data(), context->data() + context->size());
  EXPECT_EQ(read_be32(body, body.size() - 4), 1u) << "the child's panel is closed by an end of node";
  JORServer::destroy();
}

TEST_F(NodeTree, ChangesAndRootsAreAnnouncedToTheTool) {
  testing_support::QueueCommReader comm;
  testing_support::QueueCommWriter sink;
  JORServer* server = JORServer::create();
  JHIComPortManager<JHICmnMem> port(&comm, &sink);
  port.addTag(server);

  JAHioNode root("root");
  JAHioNode child("child");
  root.appendNode(&child, nullptr);
  ASSERT_GE(sink.bytes.size(), 8u + 4 + 4 + 8 + 4);
  EXPECT_EQ(read_be32(sink.bytes, 8), 5u) << "type 5";
  EXPECT_EQ(read_be32(sink.bytes, 12), 7u) << "an invalidate record";
  sink.bytes.clear();

  JORReflexible holder;
  manager.appendRootNode(&holder, &root);
  EXPECT_EQ(read_be32(sink.bytes, 8), 12u);
  EXPECT_EQ(read_be32(sink.bytes, 12), 3u);
  EXPECT_EQ(read_be32(sink.bytes, 16), 1u);
  EXPECT_EQ(read_be16(sink.bytes, 28), 4u) << "then the node header with the root's name";
  JORServer::destroy();
}

TEST_F(NodeTree, TheLayoutCursorMovesByLinesAndIndents) {
  JAHioNode node;
  JAHControl control(nullptr, &node);
  EXPECT_EQ(control.mX, 5);
  EXPECT_EQ(control.mY, 5);
  control.indent(2);
  EXPECT_EQ(control.mX, 65);
  control.returnY(2);
  EXPECT_EQ(control.mY, 5 + 46 + 5);
  control.indent(-2);
  EXPECT_EQ(control.mX, 5);
}

TEST(JAHioUtil, StringsAreCutToTheBuffer) {
  const std::string longText(400, 'x');
  EXPECT_EQ(std::string(JAHioUtil::getString("%s", longText.c_str())).size(), 255u);
  EXPECT_STREQ(JAHioUtil::getString("%d-%s", 7, "a"), "7-a");
}

}  // namespace
}  // namespace node_tests
