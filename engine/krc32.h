/* The checkpoint engine's interface (krc32.dll). Plain 32-bit integers and one pointer. */
#ifndef TOLVANE_KRC32_H
#define TOLVANE_KRC32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Mask of the monitored drives (bit n = drive A + n); 0xFFFFFFFF: engine not usable. */
uint32_t CPC_GetCheckPointDrives(void);
/* Number of the checkpoint now being recorded; greater than 0 when the engine works. */
int32_t CPC_GetCheckPointN(void);
/* Fills the first 1024 bytes of the buffer with the xtable. */
int32_t CPC_GetXTable(void* buffer);
/* 0: the checkpoint was taken; other: not possible now. */
int32_t CPC_CheckPoint(void);
int32_t CPC_CheckPoint_Now(void);
int32_t CPC_SetCheckPointDrives(uint32_t drives);
int32_t CPC_DisableDrive(int32_t drive);
/* Bytes the current checkpoint uses on the drive. */
int32_t CPC_GetDiskSpaceUsed(int32_t drive);
int32_t CPC_Identify(void);
int32_t CPC_Hide(void);
int32_t CPC_CleanUpSegFiles(void);

#ifdef __cplusplus
}
#endif

#endif /* TOLVANE_KRC32_H */
