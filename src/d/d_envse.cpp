#include "d/d_envse.h"

#include "f_pc/f_pc_leaf.h"
#include "f_pc/f_pc_name.h"

namespace d_envse {

int create(void*) { return 4; }
int destroy(void*) { return 1; }
int execute(void*) { return 1; }
int isDelete(void*) { return 1; }
int draw(void*) { return 1; }

leafdraw_method_class methods = {{create, destroy, execute, isDelete}, draw};

}  // namespace d_envse

kankyo_process_profile_definition g_profile_ENVSE = {
    {-3, 2, 0xFFFD, fpcNm_ENVSE_e, &g_fpcLf_Method, sizeof(dEnvSe_c), 0, 0, &g_fopKy_Method},
    689,
    &d_envse::methods,
};
