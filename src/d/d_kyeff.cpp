#include "d/d_kyeff.h"

#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"

namespace d_kyeff {

int create(void*) { return 4; }
int destroy(void*) { return 1; }
int execute(void*) { return 1; }
int isDelete(void*) { return 1; }
int draw(void*) { return 1; }

leafdraw_method_class methods = {{create, destroy, execute, isDelete}, draw};

}  // namespace d_kyeff

kankyo_process_profile_definition g_profile_KYEFF = {
    {-3, 12, 0xFFFD, fpcNm_KYEFF_e, &g_fpcLf_Method, sizeof(dKyeff_c), 0, 0, &g_fopKy_Method},
    5,
    &d_kyeff::methods,
};
