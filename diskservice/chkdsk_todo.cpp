// Placeholder until the stand-in disk service is written.
#include "diskservice/chkdsk.h"

extern "C" {
int32_t KR_OpenVxd(void) { return 0; }
int32_t KR_CloseVxd(void) { return 0; }
int32_t KR_LockDrive(int32_t, int32_t) { return 1; }
int32_t KR_UnlockDrive(int32_t) { return 0; }
int32_t KR_ChkDsk(int32_t, KR_ProgressCallback, int32_t) { return 0; }
}
