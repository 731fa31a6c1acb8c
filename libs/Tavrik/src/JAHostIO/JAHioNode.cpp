#include "JAHostIO/JAHioNode.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "JHostIO/JORMContext.h"
#include "JHostIO/JORServer.h"

namespace jah_io_node {

void copy_name(char* out, const char* name, const char* fallback) {
  std::snprintf(out, JAHioNode::kNameSize, "%s", name != nullptr ? name : fallback);
}

// The node and every frame node below it leave the manager.
void unregister_tree(JAHioNode* node) {
  if (JAHioMgr* manager = JAHioMgr::sInstance) {
    if (JAHFrameNode* frame = node->asFrameNode()) {
      manager->unregisterFrameNode(frame);
    }
  }
  for (JSUListIterator<JAHioNode> it(&node->getChildren()); it != nullptr; ++it) {
    unregister_tree(it.getObject());
  }
}

void describe_child(JORMContext* context, JAHioNode* child, bool full) {
  context->putU32(full ? 0 : 3);
  context->genNodeSub(child->getNodeName(), child, 4, child->getNodeIcon());
  if (full) {
    child->genMessage(context);
    context->endNode();
  }
}

}  // namespace jah_io_node

JAHioNode* JAHioNode::smCurrentNode = nullptr;
u32 JAHVirtualNode::smVirNodeNum = 0;

const u16 JAHControl::smYTop = 5;
const u16 JAHControl::smXLeft = 5;
const u16 JAHControl::smIndentSize = 30;
const u16 JAHControl::smLineHeight = 23;
const u16 JAHControl::smContWidth = 450;
const u16 JAHControl::smIntX = 2;
const u16 JAHControl::smIntY = 5;
const u16 JAHControl::smButtonWidth[6] = {20, 50, 100, 150, 300, 600};
const u16 JAHControl::smCommentWidth[6] = {20, 50, 100, 200, 400, 800};
const u16 JAHControl::smComboWidth[6] = {50, 100, 150, 200, 300, 600};

char JAHioUtil::mStringBuffer[256];

JAHioNode::JAHioNode(const char* name) : mVoru(this) { jah_io_node::copy_name(mName, name, "no named"); }

JAHioNode::~JAHioNode() {
  if (smCurrentNode == this) {
    smCurrentNode = nullptr;
  }
  if (JAHioNode* parent = mParent) {
    if (parent->mSelectedChild == this) {
      parent->mSelectedChild = nullptr;
    }
    parent->mChildren.remove(&mVoru);
  }
  while (JSUVoru<JAHioNode>* child = mChildren.getFirst()) {
    child->getObject()->mParent = nullptr;
    mChildren.remove(child);
  }
}

JAHFrameNode* JAHioNode::asFrameNode() { return getNodeType() == 1 ? static_cast<JAHFrameNode*>(this) : nullptr; }

void JAHioNode::setNodeName(const char* name) { jah_io_node::copy_name(mName, name, "no named"); }

void JAHioNode::attach(JAHioNode* child, const char* name, bool front) {
  if (JAHioNode* old = child->mParent) {
    old->removeNode(child);
  }
  child->mParent = this;
  if (front) {
    mChildren.prepend(&child->mVoru);
  } else {
    mChildren.append(&child->mVoru);
  }
  if (JAHFrameNode* frame = child->asFrameNode()) {
    if (JAHioMgr* manager = JAHioMgr::sInstance) {
      manager->registerFrameNode(frame);
    }
  }
  if (name != nullptr) {
    child->setNodeName(name);
  }
  updateNode();
}

void JAHioNode::appendNode(JAHioNode* child, const char* name) { attach(child, name, false); }

void JAHioNode::prependNode(JAHioNode* child, const char* name) { attach(child, name, true); }

bool JAHioNode::contains(const JAHioNode* node) const {
  for (JSUListIterator<JAHioNode> it(&mChildren); it != nullptr; ++it) {
    if (it.getObject() == node || it.getObject()->contains(node)) {
      return true;
    }
  }
  return false;
}

void JAHioNode::removeNode(JAHioNode* child) {
  // The current node must not outlive its place in the tree.
  if (smCurrentNode == this || smCurrentNode == child || (smCurrentNode != nullptr && child->contains(smCurrentNode))) {
    smCurrentNode = nullptr;
  }
  if (mSelectedChild == child) {
    mSelectedChild = nullptr;
  }
  if (child->mParent != this) {
    return;
  }
  mChildren.remove(&child->mVoru);
  child->mParent = nullptr;
  jah_io_node::unregister_tree(child);
  updateNode();
}

void JAHioNode::updateNode() {
  JORServer* server = JORServer::instance;
  if (server == nullptr) {
    return;
  }
  JORMContext* context = server->attachMCTX(5);
  context->invalidNode(this, 0);
  server->releaseMCTX(context);
}

void JAHioNode::genMessage(JORMContext* context) {
  JAHControl control(context, this);
  control.makeComment(JAHioUtil::getString("■■■ %s ■■■", mName), 0xCCCC0000, 5, 0);
  control.indent(1);
  preMessage(control);
  message(control);
  const bool full = JAHioMgr::sInstance != nullptr && JAHioMgr::sInstance->describesChildrenFully();
  for (JSUListIterator<JAHioNode> it(&mChildren); it != nullptr; ++it) {
    jah_io_node::describe_child(context, it.getObject(), full);
  }
}

void JAHioNode::listenPropertyEvent(const JORPropertyEvent* event) {
  propertyEvent(JAH_P_Event_Before, event->mId);
  propertyEvent(JAH_P_Event_After, event->mId);
}

void JAHioNode::listenNodeEvent(const JORNodeEvent* event) {
  if (event->mEvent == 3) {
    smCurrentNode = this;
    if (mParent != nullptr) {
      mParent->mSelectedChild = this;
    }
    nodeEvent(JAH_N_Event_Selected);
  } else if (event->mEvent == 4) {
    nodeEvent(JAH_N_Event_4);
  } else if (event->mEvent == 5) {
    nodeEvent(JAH_N_Event_5);
  }
}

JAHVirtualNode::JAHVirtualNode(const char* name) : mVoru(this) {
  jah_io_node::copy_name(mName, name, "no name");
  ++smVirNodeNum;
}

JAHVirtualNode::~JAHVirtualNode() {
  if (JSUPtrList* list = mVoru.getSupervisor()) {
    list->remove(&mVoru);
  }
  while (JSUVoru<JAHVirtualNode>* child = mChildren.getFirst()) {
    mChildren.remove(child);
  }
  --smVirNodeNum;
}

void JAHVirtualNode::virtualMessage(JAHControl& control) {
  message(control);
  for (JSUListIterator<JAHVirtualNode> it(&mChildren); it != nullptr; ++it) {
    it->virtualMessage(control);
  }
}

void JAHVirtualNode::framework() {
  onFrame();
  for (JSUListIterator<JAHVirtualNode> it(&mChildren); it != nullptr; ++it) {
    it->framework();
  }
}

void JAHVirtualNode::currentFramework() {
  onCurrentNodeFrame();
  for (JSUListIterator<JAHVirtualNode> it(&mChildren); it != nullptr; ++it) {
    it->currentFramework();
  }
}

void JAHVirtualNode::propertyEventTree(JAH_P_Event phase, u64 id) {
  propertyEvent(phase, id);
  for (JSUListIterator<JAHVirtualNode> it(&mChildren); it != nullptr; ++it) {
    it->propertyEventTree(phase, id);
  }
}

void JAHVirtualNode::nodeEventTree(JAH_N_Event event) {
  nodeEvent(event);
  for (JSUListIterator<JAHVirtualNode> it(&mChildren); it != nullptr; ++it) {
    it->nodeEventTree(event);
  }
}

JAHFrameNode::JAHFrameNode(const char* name) : JAHioNode(name), mFrameVoru(this) {}

JAHFrameNode::~JAHFrameNode() {
  if (JSUPtrList* list = mFrameVoru.getSupervisor()) {
    list->remove(&mFrameVoru);
  }
  while (JSUVoru<JAHVirtualNode>* node = mVirtualNodes.getFirst()) {
    mVirtualNodes.remove(node);
  }
}

void JAHFrameNode::preMessage(JAHControl& control) {
  for (JSUListIterator<JAHVirtualNode> it(&mVirtualNodes); it != nullptr; ++it) {
    it->virtualMessage(control);
  }
}

void JAHFrameNode::listenPropertyEvent(const JORPropertyEvent* event) {
  for (JSUListIterator<JAHVirtualNode> it(&mVirtualNodes); it != nullptr; ++it) {
    it->propertyEventTree(JAH_P_Event_Before, event->mId);
  }
  JAHioNode::listenPropertyEvent(event);
  for (JSUListIterator<JAHVirtualNode> it(&mVirtualNodes); it != nullptr; ++it) {
    it->propertyEventTree(JAH_P_Event_After, event->mId);
  }
}

void JAHFrameNode::listenNodeEvent(const JORNodeEvent* event) {
  JAHioNode::listenNodeEvent(event);
  const JAH_N_Event mapped = event->mEvent == 3   ? JAH_N_Event_Selected
                             : event->mEvent == 4 ? JAH_N_Event_4
                                                  : JAH_N_Event_5;
  if (event->mEvent >= 3 && event->mEvent <= 5) {
    for (JSUListIterator<JAHVirtualNode> it(&mVirtualNodes); it != nullptr; ++it) {
      it->nodeEventTree(mapped);
    }
  }
}

JAHioMgr::JAHioMgr() {
  if (sInstance == nullptr) {
    sInstance = this;
  }
}

JAHioMgr::~JAHioMgr() {
  while (JSUVoru<JAHFrameNode>* node = mFrameNodes.getFirst()) {
    mFrameNodes.remove(node);
  }
  if (sInstance == this) {
    sInstance = nullptr;
  }
}

void JAHioMgr::registerFrameNode(JAHFrameNode* node) {
  if (node->mFrameVoru.getSupervisor() == nullptr) {
    mFrameNodes.append(&node->mFrameVoru);
  }
}

void JAHioMgr::unregisterFrameNode(JAHFrameNode* node) {
  if (node->mFrameVoru.getSupervisor() == &mFrameNodes) {
    mFrameNodes.remove(&node->mFrameVoru);
  }
}

void JAHioMgr::framework() {
  for (JSUListIterator<JAHFrameNode> it(&mFrameNodes); it != nullptr; ++it) {
    it->onFrame();
    for (JSUListIterator<JAHVirtualNode> v(&it->getVirtualNodes()); v != nullptr; ++v) {
      v->framework();
    }
  }
  if (JAHioNode::smCurrentNode != nullptr) {
    if (JAHFrameNode* current = JAHioNode::smCurrentNode->asFrameNode()) {
      current->onCurrentNodeFrame();
      for (JSUListIterator<JAHVirtualNode> v(&current->getVirtualNodes()); v != nullptr; ++v) {
        v->currentFramework();
      }
    }
  }
  if (mMode == 1) {
    JOREventStep();
  }
}

void JAHioMgr::appendRootNode(JORReflexible* reflexible, JAHioNode* node) {
  if (JORServer* server = JORServer::instance) {
    JORMContext* context = server->attachMCTX(12);
    context->putU32(3);
    context->putU32(1);
    context->putIdentity(reflexible);
    context->genNodeSub(node->getNodeName(), node, 4, node->getNodeIcon());
    server->releaseMCTX(context);
  }
  if (JAHFrameNode* frame = node->asFrameNode()) {
    registerFrameNode(frame);
  }
}

JAHControl::JAHControl(JORMContext* context, JAHioNode* node)
    : mX(static_cast<s16>(smXLeft)), mY(static_cast<s16>(smYTop)), mContext(context), mNode(node) {}

void JAHControl::returnY(int lines) {
  mY = static_cast<s16>(mY + lines * smLineHeight + smIntY);
  mX = static_cast<s16>(mIndent * smIndentSize + smXLeft);
}

void JAHControl::indent(int levels) {
  mIndent += levels;
  mX = static_cast<s16>(mIndent * smIndentSize + smXLeft);
}

void JAHControl::makeComment(const char* text, u32 colour, u32 widthIndex, u32 style) {
  const u16 width = smCommentWidth[widthIndex < 6 ? widthIndex : 5];
  // A label's id word carries its colour; labels send no events.
  mContext->genLabel(text, colour, style, nullptr, static_cast<u16>(mX), static_cast<u16>(mY), width, smLineHeight);
  returnY(1);
}

const char* JAHioUtil::getString(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(mStringBuffer, sizeof(mStringBuffer), format, args);
  va_end(args);
  return mStringBuffer;
}
