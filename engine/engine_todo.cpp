// Placeholder until the stand-in engine is written.
#include "engine/krc32.h"

extern "C" {
// Every call returns a fixed value and touches nothing: FFFFFFFF drives means not usable, and both
// checkpoint calls report 1, not possible.
uint32_t CPC_GetCheckPointDrives(void) { return 0xFFFFFFFF; }
int32_t CPC_GetCheckPointN(void) { return 0; }
int32_t CPC_GetXTable(void*) { return 0; }
int32_t CPC_CheckPoint(void) { return 1; }
int32_t CPC_CheckPoint_Now(void) { return 1; }
int32_t CPC_SetCheckPointDrives(uint32_t) { return 0; }
int32_t CPC_DisableDrive(int32_t) { return 0; }
int32_t CPC_GetDiskSpaceUsed(int32_t) { return 0; }
int32_t CPC_Identify(void) { return 0; }
int32_t CPC_Hide(void) { return 0; }
int32_t CPC_CleanUpSegFiles(void) { return 0; }
}
