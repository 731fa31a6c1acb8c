#include "zuzuvavi/crash.hpp"

#ifndef VEL_BUILD_VERSION
#define VEL_BUILD_VERSION "unknown"
#endif
#ifndef VEL_BUILD_BRANCH
#define VEL_BUILD_BRANCH "unknown"
#endif
#ifndef VEL_BUILD_REVISION
#define VEL_BUILD_REVISION "unknown"
#endif
#ifndef VEL_BUILD_DATE
#define VEL_BUILD_DATE "unknown"
#endif
#ifndef VEL_BUILD_TYPE
#define VEL_BUILD_TYPE "unknown"
#endif

namespace zuzuvavi::crash::detail {

const BuildInfo& build_info() {
  static const BuildInfo info{VEL_BUILD_VERSION, VEL_BUILD_BRANCH, VEL_BUILD_REVISION, VEL_BUILD_DATE,
                              VEL_BUILD_TYPE};
  return info;
}

}  // namespace zuzuvavi::crash::detail
