#pragma once
// The audio tuning nodes the host tool can show: nodes with children, frame nodes that run work every frame
// and carry virtual sub-panels, the manager that keeps the frame nodes, and the panel layout cursor.
#include "JHostIO/JORReflexible.h"
#include "JSupport/JSUList.h"
#include "narwick/types.h"

class JAHControl;
class JAHFrameNode;
class JAHVirtualNode;

enum JAH_P_Event { JAH_P_Event_Before = 0, JAH_P_Event_After = 1 };
enum JAH_N_Event { JAH_N_Event_Selected = 0, JAH_N_Event_4 = 1, JAH_N_Event_5 = 2 };

class JAHioNode : public JORReflexible {
 public:
  static constexpr u32 kNameSize = 64;

  explicit JAHioNode(const char* name = nullptr);
  ~JAHioNode() override;
  JAHioNode(const JAHioNode&) = delete;
  JAHioNode& operator=(const JAHioNode&) = delete;

  void listenPropertyEvent(const JORPropertyEvent* event) override;
  void genMessage(JORMContext* context) override;
  void listenNodeEvent(const JORNodeEvent* event) override;
  virtual void message(JAHControl& control) {}
  virtual void appendNode(JAHioNode* child, const char* name);
  virtual void prependNode(JAHioNode* child, const char* name);
  virtual void removeNode(JAHioNode* child);
  virtual u32 getNodeType() { return 0; }
  virtual u32 getNodeKind() { return 0; }
  virtual u32 getNodeIcon() { return 0; }
  virtual void propertyEvent(JAH_P_Event phase, u64 id) {}
  virtual void nodeEvent(JAH_N_Event event) {}

  // Asks the tool to refresh this node.
  void updateNode();
  void setNodeName(const char* name);
  const char* getNodeName() const { return mName; }
  JAHioNode* getParentNode() const { return mParent; }
  JAHioNode* getSelectedChild() const { return mSelectedChild; }
  JSUList<JAHioNode>& getChildren() { return mChildren; }
  // This node as a frame node, or null.
  JAHFrameNode* asFrameNode();

  static JAHioNode* smCurrentNode;

  JSUList<JAHioNode> mChildren;
  JSUVoru<JAHioNode> mVoru;
  char mName[kNameSize];
  JAHioNode* mSelectedChild = nullptr;
  JAHioNode* mParent = nullptr;

 protected:
  // Lets the node's own part into the panel before `message` (the frame node's virtual nodes).
  virtual void preMessage(JAHControl& control) {}

 private:
  void attach(JAHioNode* child, const char* name, bool front);
  bool contains(const JAHioNode* node) const;
};

// A sub-panel attached to a frame node.
class JAHVirtualNode {
 public:
  explicit JAHVirtualNode(const char* name = nullptr);
  virtual ~JAHVirtualNode();
  JAHVirtualNode(const JAHVirtualNode&) = delete;
  JAHVirtualNode& operator=(const JAHVirtualNode&) = delete;

  virtual void updateNode() {}
  virtual void message(JAHControl& control) {}
  virtual void onFrame() {}
  virtual void onCurrentNodeFrame() {}
  virtual void propertyEvent(JAH_P_Event phase, u64 id) {}
  virtual void nodeEvent(JAH_N_Event event) {}
  // Its own panel part, then its children's.
  virtual void virtualMessage(JAHControl& control);

  void appendVirtualNode(JAHVirtualNode* child) { mChildren.append(&child->mVoru); }
  // onFrame, then the children's.
  void framework();
  void currentFramework();
  void propertyEventTree(JAH_P_Event phase, u64 id);
  void nodeEventTree(JAH_N_Event event);

  static u32 smVirNodeNum;

  JSUList<JAHVirtualNode> mChildren;
  JSUVoru<JAHVirtualNode> mVoru;
  char mName[JAHioNode::kNameSize];
};

class JAHFrameNode : public JAHioNode {
 public:
  explicit JAHFrameNode(const char* name = nullptr);
  ~JAHFrameNode() override;

  void listenPropertyEvent(const JORPropertyEvent* event) override;
  void listenNodeEvent(const JORNodeEvent* event) override;
  u32 getNodeType() override { return 1; }
  virtual void onCurrentNodeFrame() {}
  virtual void onFrame() {}

  void appendVirtualNode(JAHVirtualNode* node) { mVirtualNodes.append(&node->mVoru); }
  JSUList<JAHVirtualNode>& getVirtualNodes() { return mVirtualNodes; }

  JSUList<JAHVirtualNode> mVirtualNodes;
  JSUVoru<JAHFrameNode> mFrameVoru;

 protected:
  void preMessage(JAHControl& control) override;
};

template <typename T>
class JAHSingletonBase {
 public:
  static T* sInstance;
};
template <typename T>
T* JAHSingletonBase<T>::sInstance = nullptr;

class JAHioMgr : public JAHSingletonBase<JAHioMgr> {
 public:
  JAHioMgr();
  ~JAHioMgr();
  JAHioMgr(const JAHioMgr&) = delete;
  JAHioMgr& operator=(const JAHioMgr&) = delete;

  void init_OnGame() { mMode = 0; }
  void init_OnTool() { mMode = 1; }
  bool isGameMode() const { return mMode == 0; }
  // Each frame: the frame nodes' work, the current node's, and in tool mode the host-I/O event step.
  void framework();
  // Announces a root node to the tool and registers it.
  void appendRootNode(JORReflexible* reflexible, JAHioNode* node);
  void registerFrameNode(JAHFrameNode* node);
  void unregisterFrameNode(JAHFrameNode* node);
  bool describesChildrenFully() const { return mFullDescription != 0; }
  void setFullDescription(bool on) { mFullDescription = on ? 1 : 0; }
  JSUList<JAHFrameNode>& getFrameNodes() { return mFrameNodes; }

  u32 mMode = 0;
  u32 mFullDescription = 0;
  JSUList<JAHFrameNode> mFrameNodes;
};

class JAHControl {
 public:
  JAHControl(JORMContext* context, JAHioNode* node);

  void returnY(int lines);
  void indent(int levels);
  void makeComment(const char* text, u32 colour, u32 widthIndex, u32 style);

  static const u16 smYTop;
  static const u16 smXLeft;
  static const u16 smIndentSize;
  static const u16 smLineHeight;
  static const u16 smContWidth;
  static const u16 smIntX;
  static const u16 smIntY;
  static const u16 smButtonWidth[6];
  static const u16 smCommentWidth[6];
  static const u16 smComboWidth[6];

  s16 mX;
  s16 mY;
  JORMContext* mContext;
  JAHioNode* mNode;
  s32 mIndent = 0;
};

class JAHioUtil {
 public:
  static const char* getString(const char* format, ...) __attribute__((format(printf, 1, 2)));
  static char mStringBuffer[256];
};
