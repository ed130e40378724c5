/* Functions of a C translation unit that includes cfx.h, so that the header is compiled as C. */
#ifndef TOLVANE_TESTS_CFX_HEADER_C_H
#define TOLVANE_TESTS_CFX_HEADER_C_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The layout of the header's records as the C compiler sees it, in this order: the record's
   size, the offsets of its description, driveSet and spaceKB, the sizes of the schedule, the
   exclude block and the transition, the offsets of totalKB and maxUse. */
enum { CFX_C_LAYOUT_COUNT = 9 };
void CfxLayoutSeenFromC(size_t layout[CFX_C_LAYOUT_COUNT]);

/* 1 when the exports link from C under the names the header declares. */
int CfxExportsLinkFromC(void);

#ifdef __cplusplus
}
#endif

#endif
