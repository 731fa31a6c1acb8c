#include "f_pc/f_pc_layer.h"

#include <cstring>

layer_class rootlayer;
node_list_class queue[10];

namespace {

node_list_class l_fpcLy_LayerList = {nullptr, nullptr, 0};
layer_class* l_fpcLy_CurrLay = nullptr;
bool l_fpcLy_Started = false;
u32 layer_id = 0;

// A deleted layer is reset to this.
layer_class make_template() {
  layer_class layer;
  std::memset(&layer, 0, sizeof(layer));
  layer.layer_id = 0xFFFFFFFF;
  return layer;
}
const layer_class l_fpcLy_Crear = make_template();

}  // namespace

void fpcLy_Create(layer_class* layer, process_node_class* owner, node_list_class* lists, s32 count) {
  *layer = l_fpcLy_Crear;
  cNd_Create(&layer->voru, nullptr);
  layer->layer_id = layer_id++;
  layer->owner = owner;
  if (!l_fpcLy_Started) {
    l_fpcLy_Started = true;
    cLs_Create(&l_fpcLy_LayerList);
    fpcLy_SetCurrentLayer(layer);
  }
  cTr_Create(&layer->tree, lists, count);
  cLs_Create(&layer->cancel_list);
  cLs_Addition(&l_fpcLy_LayerList, &layer->voru);
}

s32 fpcLy_Delete(layer_class* layer) {
  if (layer->tree.lists[0].count > 0 || layer->cancel_list.count > 0) {
    return 0;
  }
  cLs_SingleCut(&layer->voru);
  *layer = l_fpcLy_Crear;
  return 1;
}

layer_class* fpcLy_RootLayer() { return reinterpret_cast<layer_class*>(l_fpcLy_LayerList.first); }

layer_class* fpcLy_CurrentLayer() { return l_fpcLy_CurrLay; }

void fpcLy_SetCurrentLayer(layer_class* layer) { l_fpcLy_CurrLay = layer; }

node_list_class* fpcLy_LayerList() { return &l_fpcLy_LayerList; }

layer_class* fpcLy_Search(u32 id) {
  for (node_class* node = l_fpcLy_LayerList.first; node != nullptr; node = node->next) {
    layer_class* layer = reinterpret_cast<layer_class*>(node);
    if (layer->layer_id == id) {
      return layer;
    }
  }
  return nullptr;
}

layer_class* fpcLy_Layer(u32 id) {
  layer_class* root = fpcLy_RootLayer();
  if (id == fpcLy_ROOT_e || (root != nullptr && id == root->layer_id)) {
    return root;
  }
  if (id == fpcLy_CURRENT_e || (l_fpcLy_CurrLay != nullptr && id == l_fpcLy_CurrLay->layer_id)) {
    return l_fpcLy_CurrLay;
  }
  return fpcLy_Search(id);
}

void fpcLy_CreatingMesg(layer_class* layer) { ++layer->creating_count; }

void fpcLy_CreatedMesg(layer_class* layer) {
  if (layer->creating_count > 0) {
    --layer->creating_count;
  }
}

s32 fpcLy_IsCreatingMesg(const layer_class* layer) { return layer->creating_count > 0 ? 1 : 0; }

void fpcLy_DeletingMesg(layer_class* layer) { ++layer->deleting_count; }

void fpcLy_DeletedMesg(layer_class* layer) {
  if (layer->deleting_count > 0) {
    --layer->deleting_count;
  }
}

s32 fpcLy_IsDeletingMesg(const layer_class* layer) { return layer->deleting_count > 0 ? 1 : 0; }

s32 fpcLy_ToQueue(layer_class* layer, s32 list, create_tag_class* tag) {
  return cTg_AdditionToTree(&layer->tree, list, tag);
}

s32 fpcLy_IntoQueue(layer_class* layer, s32 list, create_tag_class* tag, s32 position) {
  return cTg_InsertToTree(&layer->tree, list, tag, position);
}

s32 fpcLy_QueueTo(layer_class*, create_tag_class* tag) { return cTg_SingleCutFromTree(tag); }

s32 fpcLy_ToCancelQ(layer_class* layer, process_method_tag_class* tag) {
  return fpcMtdTg_ToMethodQ(&layer->cancel_list, tag);
}

s32 fpcLy_CancelQTo(process_method_tag_class* tag) { return fpcMtdTg_MethodQTo(tag); }

s32 fpcLy_CancelMethod(process_method_tag_class* tag) { return fpcMtdTg_Do(tag) == 1 ? 1 : 0; }

s32 fpcLy_Cancel(layer_class* layer) { return fpcMtdIt_Method(&layer->cancel_list, fpcLy_CancelMethod); }
