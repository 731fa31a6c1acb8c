#include "f_op/f_op_draw_iter.h"

#include "f_op/f_op_draw_tag.h"

namespace {

s32 sCursor = 0;

create_tag_class* first_of_following_list() {
  while (++sCursor < g_fopDwTg_Queue.count) {
    if (node_class* first = g_fopDwTg_Queue.lists[sCursor].first) {
      return reinterpret_cast<create_tag_class*>(first);
    }
  }
  return nullptr;
}

}  // namespace

create_tag_class* fopDwIt_Begin() {
  sCursor = 0;
  if (g_fopDwTg_Queue.count <= 0) {
    return nullptr;
  }
  if (node_class* first = g_fopDwTg_Queue.lists[0].first) {
    return reinterpret_cast<create_tag_class*>(first);
  }
  return first_of_following_list();
}

create_tag_class* fopDwIt_Next(create_tag_class* tag) {
  if (tag->base.next != nullptr) {
    return reinterpret_cast<create_tag_class*>(tag->base.next);
  }
  return first_of_following_list();
}
