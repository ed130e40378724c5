/* The disk service's interface (ChkDsk.dll): drive locks and the disk check. */
#ifndef TOLVANE_CHKDSK_H
#define TOLVANE_CHKDSK_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Progress of a disk check: the second value is the percentage 0 to 100; a non-zero result
   stops the check. */
typedef int32_t (*KR_ProgressCallback)(int32_t value, int32_t percent);

int32_t KR_OpenVxd(void);
int32_t KR_CloseVxd(void);
/* 0: the drive is now locked for this process; other: another program holds it. */
int32_t KR_LockDrive(int32_t drive, int32_t level);
int32_t KR_UnlockDrive(int32_t drive);
/* 0: no error found; other: an error was found. */
int32_t KR_ChkDsk(int32_t drive, KR_ProgressCallback progress, int32_t reserved);

#ifdef __cplusplus
}
#endif

#endif /* TOLVANE_CHKDSK_H */
