/* cfx.h on its own, first and alone, as a front end includes it: this file is compiled as
 * C89, C99, C11 and C++ with strict warnings (tests/header/CMakeLists.txt). */
#include "cfx.h"

#if CFX_VERSION < CFX_MAKE_VERSION(1, 0, 0) || CFX_VERSION_MAJOR < 1
#error "the version macros do not work in #if"
#endif

#ifdef __cplusplus
extern "C" {
#endif
int32_t CfxHeaderCheck(CheckpointRecord* head);
#ifdef __cplusplus
}
#endif

/* Walks a list the way front ends do, so that the declarations are used, not only read. */
int32_t CfxHeaderCheck(CheckpointRecord* head) {
  int32_t count = 0;
  CheckpointRecord* record;
  for (record = head; record != NULL; record = CFX_GetNextCpt(record)) {
    if ((record->flags & CPTF_REMOVED) == 0) ++count;
  }
  return count;
}
