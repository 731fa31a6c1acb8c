#pragma once
// The scene changes a test filed so far (process names); they are cancelled on the way.
#include <vector>

#include "f_op/f_op_overlap_mng.h"
#include "f_pc/f_pc_node_req.h"
#include "narwick/types.h"

namespace scene_change_requests {
inline std::vector<s16> take() {
  std::vector<s16> names;
  for (node_class* node = l_fpcNdRq_Queue.first; node != nullptr; node = node->next) {
    auto* request = static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(node)->data);
    if (request->request_type == fpcNdRq_CHANGE_e) {
      names.push_back(request->proc_name);
    }
  }
  fopOvlpM_Cancel();
  while (l_fpcNdRq_Queue.first != nullptr) {
    fpcNdRq_Cancel(static_cast<node_create_request*>(reinterpret_cast<create_tag_class*>(l_fpcNdRq_Queue.first)->data));
  }
  return names;
}
}  // namespace scene_change_requests
