/*
 * A small front end of libcfx in C: starts the library, lists the checkpoints, takes a new one,
 * lists them again and shuts the library down. It runs on a machine made by tolvane:
 *
 *   tolvane machine init /tmp/pc
 *   TOLVANE_MACHINE=/tmp/pc ./example_front_end "Before the update"
 *
 * Built with CMake (find_package(cfx CONFIG), target cfx::cfx: CMakeLists.txt beside it) or by
 * hand: cc example_front_end.c $(pkg-config --cflags --libs cfx) -o example_front_end
 *
 * The machine's checkpoints lock, which keeps front ends of one machine apart, is a C++ call of
 * the machine (docs/api.md): run this while no other front end changes the checkpoints.
 */
#include <cfx.h>
#include <stdio.h>

/* One line per checkpoint, the newest first: number, date and time, description, drives. */
static void ListCheckpoints(void) {
  char when[CFX_DATE_TEXT_SIZE];
  int drive;
  CheckpointRecord* record;

  /* The library's timer thread discards and takes checkpoints under these two mutexes, which
   * may free records: holding both, in this order, keeps the list still during the walk. */
  CFX_GetDelChkptMutex(0xFFFFFFFFu);
  CFX_GetNewChkptMutex(0xFFFFFFFFu);
  record = CFX_GetCheckpoints();
  /* The walk skips removed records; the head the list starts from may itself be one. */
  if (record != NULL && (record->flags & CPTF_REMOVED) != 0) record = CFX_GetNextCpt(record);
  for (; record != NULL; record = CFX_GetNextCpt(record)) {
    CFX_FormatDate(when, record->dateTime, 1, 1);
    printf("%4ld  %-19s  %-24.79s", (long)record->number, when, record->description);
    for (drive = 0; drive < 26; ++drive) {
      if ((record->driveSet >> drive) & 1u) printf(" %c:", 'A' + drive);
    }
    printf("\n");
  }
  CFX_RelNewChkptMutex();
  CFX_RelDelChkptMutex();
}

int main(int argc, char** argv) {
  const char* description = argc > 1 ? argv[1] : "Taken by the example";
  int32_t result;

  /* Start-up with no window. A front end with a main window registers it next with
   * CFX_Initialize(window): it then owns the library's dialogs and receives
   * CFX_WM_CHECKPOINTS_CHANGED whenever the library's timer changes the list. */
  if (CFX_Initialize(NULL) != CFX_OK) {
    fprintf(stderr, "example: the checkpoint engine reports no checkpoint\n");
    CFX_Terminate();
    return 1;
  }
  CFX_SetWinIniState(); /* dates and times as the machine's international settings write them */

  printf("Checkpoints:\n");
  ListCheckpoints();

  /* A checkpoint is taken under the new-checkpoint mutex with the monitored drives locked;
   * both are released in the reverse order. */
  CFX_GetNewChkptMutex(0xFFFFFFFFu);
  result = CFX_LockDrives(CFX_ALL_DRIVES);
  if (result == CFX_OK) result = CFX_NewCheckpoint(description, CFX_ALL_DRIVES, 0, 0, 0);
  CFX_UnlockDrives(CFX_ALL_DRIVES);
  CFX_RelNewChkptMutex();

  if (result == CFX_OK) {
    printf("\nAfter taking one:\n");
    ListCheckpoints();
  } else {
    fprintf(stderr, "example: no checkpoint was taken (%ld)\n", (long)result);
  }
  CFX_Terminate();
  return result == CFX_OK ? 0 : 1;
}
