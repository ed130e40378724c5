/* Compiles the public header as C: the front ends of the product are written in C. */
#include "tests/cfx/cfx_header_c.h"

#include "cfx.h"

/* Fills the slots in the order the header's enum comment gives. The C++ test computes the same
   values and compares them slot by slot, so any padding or type-size difference between C and C++
   shows up in the slot that differs. */
void CfxLayoutSeenFromC(size_t layout[CFX_C_LAYOUT_COUNT]) {
  layout[0] = sizeof(CheckpointRecord);
  layout[1] = offsetof(CheckpointRecord, description);
  layout[2] = offsetof(CheckpointRecord, driveSet);
  layout[3] = offsetof(CheckpointRecord, spaceKB);
  layout[4] = sizeof(CFX_Schedule);
  layout[5] = sizeof(CFX_ExcludeDirs);
  layout[6] = sizeof(CFX_Transition);
  layout[7] = offsetof(CFX_DriveParams, totalKB);
  layout[8] = offsetof(CFX_DriveLimits, maxUse);
}

/* Assigning each export to a pointer of its exact prototype makes the C compiler check every
   signature and the linker resolve every name. The constants are then compared with their expected
   values as C evaluates them, and the function returns 1 only when every check holds. */
int CfxExportsLinkFromC(void) {
  CheckpointRecord*(CFX_CALL * next)(CheckpointRecord*) = CFX_GetNextCpt;
  int32_t(CFX_CALL * count)(void) = CFX_GetCheckpointCount;
  int32_t(CFX_CALL * initialize)(CFX_HWND) = CFX_Initialize;
  int32_t(CFX_CALL * params)(int32_t, CFX_DriveParams*) = CFX_GetDriveParams;
  int32_t(CFX_CALL * setLimits)(int32_t, const CFX_DriveLimits*) = CFX_SetDriveLimits;
  int32_t(CFX_CALL * changeLimits)(uint32_t, uint32_t, CFX_HWND, int32_t) = CFX_ChangeLimits;
  int32_t(CFX_CALL * setExclude)(const char*) = CFX_SetExcludeDirs;
  CFX_ExcludeDirs*(CFX_CALL * getExclude)(void) = CFX_GetExcludeDirs;
  uint32_t(CFX_CALL * installDrives)(CFX_HWND, uint32_t, const char*) =
      CFX_GetInstallDrivesToMonitor;
  void(CFX_CALL * addedDrives)(CFX_HWND, uint32_t) = CFX_CheckAddedDrives;
  /* OR-ing the flags in C must give 0xF0000001, so the check covers the flag values as C computes
     them. */
  const uint32_t flags = CPTF_DELETE | CPTF_HOLD_MASK;
  const int32_t code = CFX_E_BAD_MEDIA;
  return next != NULL && count != NULL && initialize != NULL && params != NULL &&
         setLimits != NULL && changeLimits != NULL && setExclude != NULL && getExclude != NULL &&
         installDrives != NULL && addedDrives != NULL && CFX_LIMIT_UNSET == 0xFFFFFFFFu &&
         flags == 0xF0000001u && code == -1020 && CFX_WM_CHECKPOINTS_CHANGED == 0xB0B0;
}
