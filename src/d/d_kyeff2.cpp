#include "d/d_kyeff2.h"

#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"

namespace d_kyeff2 {

int create(void*) { return 4; }
int destroy(void*) { return 1; }
int execute(void*) { return 1; }
int isDelete(void*) { return 1; }
int draw(void*) { return 1; }

leafdraw_method_class methods = {{create, destroy, execute, isDelete}, draw};

}  // namespace d_kyeff2

kankyo_process_profile_definition g_profile_KYEFF2 = {
    {-3, 12, 0xFFFD, fpcNm_KYEFF2_e, &g_fpcLf_Method, sizeof(dKyeff2_c), 0, 0, &g_fopKy_Method},
    3,
    &d_kyeff2::methods,
};
