#pragma once
// Layers: who owns a process. The root layer holds the top processes; every node owns a layer of
// the processes created inside it.
#include "Morvex/SComponent/c_node.h"
#include "f_pc/f_pc_method_tag.h"

struct process_node_class;

struct layer_class {
  node_class voru;  // in the global layer list
  u32 layer_id;
  node_lists_tree_class tree;
  process_node_class* owner;  // null for the root
  node_list_class cancel_list;
  s16 creating_count;
  s16 deleting_count;
};

// Layer ids in requests: 0 is the root, -3 the current layer, -1 none.
constexpr u32 fpcLy_ROOT_e = 0;
constexpr u32 fpcLy_CURRENT_e = 0xFFFFFFFD;
constexpr u32 fpcLy_NONE_e = 0xFFFFFFFF;

// The root layer and its 10 lists, created by the process manager's start-up.
extern layer_class rootlayer;
extern node_list_class queue[10];

// The first call builds the global layer list and makes the layer current (the root).
void fpcLy_Create(layer_class* layer, process_node_class* owner, node_list_class* lists, s32 count);
s32 fpcLy_Delete(layer_class* layer);
layer_class* fpcLy_RootLayer();
layer_class* fpcLy_CurrentLayer();
void fpcLy_SetCurrentLayer(layer_class* layer);
layer_class* fpcLy_Layer(u32 id);
layer_class* fpcLy_Search(u32 id);
node_list_class* fpcLy_LayerList();

void fpcLy_CreatingMesg(layer_class* layer);
void fpcLy_CreatedMesg(layer_class* layer);
s32 fpcLy_IsCreatingMesg(const layer_class* layer);
void fpcLy_DeletingMesg(layer_class* layer);
void fpcLy_DeletedMesg(layer_class* layer);
s32 fpcLy_IsDeletingMesg(const layer_class* layer);

s32 fpcLy_ToQueue(layer_class* layer, s32 list, create_tag_class* tag);
s32 fpcLy_IntoQueue(layer_class* layer, s32 list, create_tag_class* tag, s32 position);
s32 fpcLy_QueueTo(layer_class* layer, create_tag_class* tag);

s32 fpcLy_ToCancelQ(layer_class* layer, process_method_tag_class* tag);
s32 fpcLy_CancelQTo(process_method_tag_class* tag);
s32 fpcLy_CancelMethod(process_method_tag_class* tag);
s32 fpcLy_Cancel(layer_class* layer);

// Saves the current layer, switches to another for a scope and restores it.
class fpcLy_Switch {
 public:
  explicit fpcLy_Switch(layer_class* layer) : mSaved(fpcLy_CurrentLayer()) { fpcLy_SetCurrentLayer(layer); }
  ~fpcLy_Switch() { fpcLy_SetCurrentLayer(mSaved); }
  fpcLy_Switch(const fpcLy_Switch&) = delete;
  fpcLy_Switch& operator=(const fpcLy_Switch&) = delete;

 private:
  layer_class* mSaved;
};
