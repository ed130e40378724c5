/*
 * cfx.h: the Tolvane checkpoint framework library, as front ends see it.
 *
 * A front end calls CFX_Initialize(0) first, then CFX_Initialize with its main window (which
 * then owns the library's dialogs and receives CFX_WM_CHECKPOINTS_CHANGED), then anything
 * else, and CFX_Terminate last. Results are 0 for success and the CFX_E_* codes below for
 * failures the library detects itself, unless a function says otherwise.
 *
 * Outside the library's life, before CFX_Initialize(0) and after CFX_Terminate, a function does
 * nothing and returns its failure result: the failure its comment names (-1 where its result is
 * otherwise always 0), NULL, 0 for a count, a drive set or a yes or no, and for a setting the
 * value the library starts with (CFX_GetDiscardWarning 1, CFX_GetKeepDays 1,
 * CFX_GetShowDeltasOnly 1, CFX_GetLastViewDrive 0xFFFFFFFF). Only these need no start-up:
 * CFX_Initialize with a window, CFX_SetInstallPath, CFX_GetShutoffLimit, the drive selection at
 * installation, the uninstall functions and CFX_FreeCpTransitionList. CFX_Terminate ends the
 * library's life whenever it is called; nothing starts again afterwards (CFX_Initialize gives
 * -1, CFX_SetInstallPath CFX_E_NO_INSTALL_PATH).
 *
 * Plain C (C89 or later, or C++); integers are little-endian, of the widths their types give.
 * docs/api.md is the front ends' reference.
 */
#ifndef TOLVANE_CFX_H
#define TOLVANE_CFX_H

/* The version of this interface. An export that changes its meaning or a record that changes
 * its layout raises the major version (and with it the shared object's name, libcfx.so.N); a
 * new export raises the minor version; a fix raises the patch level. */
#define CFX_VERSION_MAJOR 1
#define CFX_VERSION_MINOR 0
#define CFX_VERSION_PATCH 0
/* One number for comparisons, also in #if: CFX_VERSION >= CFX_MAKE_VERSION(1, 0, 0). */
#define CFX_MAKE_VERSION(major, minor, patch) ((major)*10000 + (minor)*100 + (patch))
#define CFX_VERSION CFX_MAKE_VERSION(CFX_VERSION_MAJOR, CFX_VERSION_MINOR, CFX_VERSION_PATCH)

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32) && !defined(_WIN64)
#define CFX_CALL __stdcall
#else
#define CFX_CALL
#endif

#if defined(_WIN32)
#define CFX_API __declspec(dllexport)
#else
#define CFX_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* A window of the front end (HWND on Windows). */
typedef struct CFX_Window_* CFX_HWND;

/* ------------------------------------------------------------------------------------------
 * Result codes.
 */
#define CFX_OK 0
#define CFX_E_CANCELLED (-1000)       /* the user cancelled (never shown as an error) */
#define CFX_E_CANT_START (-1001)      /* a program cannot be started */
#define CFX_E_PROGRAM_FAILED (-1002)  /* a program ended with a non-zero exit code */
#define CFX_E_COPY (-1003)            /* a file cannot be copied */
#define CFX_E_OPEN (-1004)            /* a file cannot be opened */
#define CFX_E_CREATE (-1005)          /* a file cannot be created */
#define CFX_E_READ (-1006)            /* a file cannot be read */
#define CFX_E_WRITE (-1007)           /* a file cannot be written */
#define CFX_E_NO_INSTALL_PATH (-1008) /* the install path is not in the registry */
#define CFX_E_NO_MEMORY (-1009)       /* out of memory */
#define CFX_E_NO_WINDOWS_DIR (-1010)  /* no Windows folder */
#define CFX_E_LOCK (-1011)            /* a drive cannot be locked */
#define CFX_E_WRITE_PROTECTED (-1012) /* disk write-protected */
/* -1013 is not used. */
#define CFX_E_FLOPPY_FULL (-1014)    /* not enough room on the floppy */
#define CFX_E_FORMAT_INPUT (-1015)   /* the format input file cannot be opened */
#define CFX_E_FORMAT_OUTPUT (-1016)  /* the format output file cannot be opened */
#define CFX_E_FORMAT_ABORTED (-1017) /* format aborted */
#define CFX_E_NO_TEMP_DIR (-1018)    /* no temporary folder */
#define CFX_E_DRIVE_IN_USE (-1019)   /* drive in use */
#define CFX_E_BAD_MEDIA (-1020)      /* bad media */

/* Posted to the registered window, both parameters 0, when the checkpoint list or the space
 * figures changed. */
#define CFX_WM_CHECKPOINTS_CHANGED 0xB0B0

/* The machine lock (docs/machine.md, section 5) that a process holds while it changes
 * checkpoints, so that two processes never change the same ones at once: front ends hold it
 * around their changes, and the timer thread around its work (the space monitor, the schedule
 * check), which it leaves for a later tick while another holds the lock. */
#define CFX_CHECKPOINTS_LOCK "checkpoints"

/* All drives: as a drive set argument, all monitored drives (all locked ones to
 * CFX_UnlockDrives). */
#define CFX_ALL_DRIVES 0xFFFFFFFFu

/* ------------------------------------------------------------------------------------------
 * The checkpoint record. Front ends walk the list with CFX_GetCheckpoints and CFX_GetNextCpt,
 * read the fields directly and mark checkpoints for deletion with CPTF_DELETE. A record stays
 * valid until a compaction frees it (CFX_GetCheckpointCount, CFX_NewCheckpoint,
 * CFX_QueryDelete, CFX_Delete, CFX_QueryDiscard, CFX_Discard) or CFX_Terminate.
 *
 * Drive sets are 32-bit masks, bit n for drive letter A + n.
 */
#define CPTF_DELETE 0x1u               /* the user selected it for deletion */
#define CPTF_DELETE_DEPENDENT 0x2u     /* goes with a selected checkpoint */
#define CPTF_DISCARD 0x4u              /* selected for discard on the drive in question */
#define CPTF_LEAF 0x4000u              /* scratch mark of the discard choice */
#define CPTF_CURRENT_LINE 0x8000u      /* the head or one of its ancestors */
#define CPTF_AUTO_FOR_SPACE 0x2000000u /* made automatically by the space monitor */
#define CPTF_REMOVED 0x8000000u        /* gone; walks skip it, compaction frees it */
#define CPTF_HOLD_MASK 0xF0000000u     /* front ends' hold bits: compaction keeps the record */

#define CFX_DESCRIPTION_SIZE 80 /* 79 characters and the terminator */

/* spaceKB entries that are not sizes. */
#define CFX_SPACE_NONE (-1)    /* no space there */
#define CFX_SPACE_UNSIZED (-2) /* monitored but not sized yet */

typedef struct CheckpointRecord {
  struct CheckpointRecord* next;
  int32_t number;       /* names the folder "%06X" */
  int32_t parentNumber; /* -1: no parent marker */
  uint32_t flags;       /* CPTF_* */
  uint32_t dateTime;    /* local creation time: DOS date << 16 | DOS time; 0: none */
  char description[CFX_DESCRIPTION_SIZE];
  uint32_t driveSet; /* drives on which its folder exists, live or discarded */
  uint32_t reserved1;
  uint32_t changedSet; /* drives on which the current checkpoint's space changed */
  uint32_t frontEndSets[5];
  uint32_t discardedSet; /* drives on which it is discarded */
  uint32_t reserved2[5];
  int32_t spaceKB[32]; /* per drive: KB used, CFX_SPACE_NONE or CFX_SPACE_UNSIZED */
} CheckpointRecord;

/* Layout checks at compile time. Before C11 and C++11 an array of negative size, named after
 * the line, stands in. */
#if defined(__cplusplus) && __cplusplus >= 201103L
#define CFX_STATIC_ASSERT static_assert
#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define CFX_STATIC_ASSERT _Static_assert
#else
#define CFX_STATIC_ASSERT(condition, message) CFX_STATIC_ASSERT_AT_(condition, __LINE__)
#define CFX_STATIC_ASSERT_AT_(condition, line) CFX_STATIC_ASSERT_NAMED_(condition, line)
#define CFX_STATIC_ASSERT_NAMED_(condition, line) \
  typedef char cfx_layout_check_##line[(condition) ? 1 : -1]
#endif
#define CFX_P_ sizeof(void*)
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, next) == 0, "next");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, number) == CFX_P_, "number");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, parentNumber) == CFX_P_ + 4, "parentNumber");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, flags) == CFX_P_ + 8, "flags");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, dateTime) == CFX_P_ + 12, "dateTime");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, description) == CFX_P_ + 16, "description");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, driveSet) == CFX_P_ + 96, "driveSet");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, reserved1) == CFX_P_ + 100, "reserved1");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, changedSet) == CFX_P_ + 104, "changedSet");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, frontEndSets) == CFX_P_ + 108, "frontEndSets");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, discardedSet) == CFX_P_ + 128, "discardedSet");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, reserved2) == CFX_P_ + 132, "reserved2");
CFX_STATIC_ASSERT(offsetof(CheckpointRecord, spaceKB) == CFX_P_ + 152, "spaceKB");
CFX_STATIC_ASSERT(sizeof(CheckpointRecord) == CFX_P_ + 280, "size");

/* ------------------------------------------------------------------------------------------
 * Drive figures, in KB (1024 bytes).
 */

/* The size of a drive: CFX_GetDriveParams. Both 0xFFFFFFFF when the figures are not
 * available. */
typedef struct CFX_DriveParams {
  uint32_t freeKB;
  uint32_t totalKB;
} CFX_DriveParams;

/* The two space limits of a drive: CFX_GetDriveLimits, CFX_SetDriveLimits. */
#define CFX_LIMIT_UNSET 0xFFFFFFFFu /* a limit that is not set */

typedef struct CFX_DriveLimits {
  uint32_t minFree; /* least free space that must remain on the drive */
  uint32_t maxUse;  /* most space that checkpoints may take on the drive */
} CFX_DriveLimits;

CFX_STATIC_ASSERT(offsetof(CFX_DriveParams, freeKB) == 0, "freeKB");
CFX_STATIC_ASSERT(offsetof(CFX_DriveParams, totalKB) == 4, "totalKB");
CFX_STATIC_ASSERT(sizeof(CFX_DriveParams) == 8, "drive params size");
CFX_STATIC_ASSERT(offsetof(CFX_DriveLimits, minFree) == 0, "minFree");
CFX_STATIC_ASSERT(offsetof(CFX_DriveLimits, maxUse) == 4, "maxUse");
CFX_STATIC_ASSERT(sizeof(CFX_DriveLimits) == 8, "drive limits size");

/* ------------------------------------------------------------------------------------------
 * The checkpoint schedule: the library's block, handed out by CFX_GetSchedule and taken in
 * the same layout by CFX_SetSchedule.
 */
#define CFX_SCHEDULE_MAX_TIMES 24

typedef struct CFX_Schedule {
  uint32_t days[7]; /* per weekday, 0 = Sunday to 6 = Saturday: non-zero = scheduled */
  int32_t count;    /* times in use, 0 to CFX_SCHEDULE_MAX_TIMES */
  uint16_t times[CFX_SCHEDULE_MAX_TIMES]; /* DOS times (hour << 11 | minute << 5), ascending;
                                             the same times on every scheduled day */
} CFX_Schedule;

CFX_STATIC_ASSERT(offsetof(CFX_Schedule, days) == 0, "days");
CFX_STATIC_ASSERT(offsetof(CFX_Schedule, count) == 28, "count");
CFX_STATIC_ASSERT(offsetof(CFX_Schedule, times) == 32, "times");
CFX_STATIC_ASSERT(sizeof(CFX_Schedule) == 80, "schedule size");

/* ------------------------------------------------------------------------------------------
 * The excluded directories as CFX_GetExcludeDirs returns them. The block and its data belong
 * to the library; each call overwrites the previous result.
 */
typedef struct CFX_ExcludeDirs {
  uint32_t capacity; /* bytes allocated for data */
  uint32_t length;   /* bytes used, the final zero included */
  char* data;        /* one zero-terminated directory after another, ended by an empty one */
} CFX_ExcludeDirs;

CFX_STATIC_ASSERT(offsetof(CFX_ExcludeDirs, capacity) == 0, "capacity");
CFX_STATIC_ASSERT(offsetof(CFX_ExcludeDirs, length) == 4, "length");
CFX_STATIC_ASSERT(offsetof(CFX_ExcludeDirs, data) == 8, "data");
CFX_STATIC_ASSERT(sizeof(CFX_ExcludeDirs) == 8 + CFX_P_, "exclude block size");

/* ------------------------------------------------------------------------------------------
 * One step of the way from one checkpoint to another (CFX_MakeCpTransitionList). A list is an
 * array of them that the caller gives back with CFX_FreeCpTransitionList.
 */
typedef struct CFX_Transition {
  int32_t fromCheckpoint;
  int32_t toCheckpoint;
} CFX_Transition;

CFX_STATIC_ASSERT(offsetof(CFX_Transition, fromCheckpoint) == 0, "fromCheckpoint");
CFX_STATIC_ASSERT(offsetof(CFX_Transition, toCheckpoint) == 4, "toCheckpoint");
CFX_STATIC_ASSERT(sizeof(CFX_Transition) == 8, "transition size");

/* ------------------------------------------------------------------------------------------
 * One checkpoint that a copy reads, as CFX_SetCopyInProgress takes them: an array of entries
 * that the front end keeps while the copy is registered.
 */
typedef struct CFX_CopyEntry {
  int32_t data;       /* the front end's own; the library does not read it */
  int32_t checkpoint; /* number of a checkpoint the copy reads */
} CFX_CopyEntry;

CFX_STATIC_ASSERT(offsetof(CFX_CopyEntry, data) == 0, "data");
CFX_STATIC_ASSERT(offsetof(CFX_CopyEntry, checkpoint) == 4, "checkpoint");
CFX_STATIC_ASSERT(sizeof(CFX_CopyEntry) == 8, "copy entry size");
#undef CFX_P_

/* ------------------------------------------------------------------------------------------
 * Exports, by family. Each family is added by the part of the library that builds it.
 */

/* Start-up and shut-down. */

/* With NULL: starts the library (install path, cpc.ini, engine state, drive limits, pending
 * drive clean-up, the xtable file, the disk service, the boot drive, the mutexes) and forgets
 * the registered window; 0 when the engine reports a checkpoint, else -1. With a window: only
 * registers it as the owner of the library's dialogs and the receiver of its notifications,
 * and returns 0. */
CFX_API int32_t CFX_CALL CFX_Initialize(CFX_HWND window);

/* Releases what the library holds. The front end calls nothing further afterwards. 0. */
CFX_API int32_t CFX_CALL CFX_Terminate(void);

/* 1 in every call of the first process that asks after installation, else 0. */
CFX_API int32_t CFX_CALL CFX_FirstBoot(void);

/* The three mutexes of the library, for the threads of one process: wait up to `timeoutMs`
 * (0xFFFFFFFF: for ever). 0 only when the time-out ran out; 1 otherwise (owned, or the wait
 * failed or found the mutex abandoned; outside the library's life there is no mutex, and the
 * wait fails). */
CFX_API int32_t CFX_CALL CFX_GetChkptMutex(uint32_t timeoutMs);
CFX_API int32_t CFX_CALL CFX_GetDelChkptMutex(uint32_t timeoutMs);
CFX_API int32_t CFX_CALL CFX_GetNewChkptMutex(uint32_t timeoutMs);
/* Release the same mutex: non-zero on success, 0 when the calling thread does not own it. */
CFX_API int32_t CFX_CALL CFX_RelChkptMutex(void);
CFX_API int32_t CFX_CALL CFX_RelDelChkptMutex(void);
CFX_API int32_t CFX_CALL CFX_RelNewChkptMutex(void);

/* Configuration: cpc.ini and the install folder. */

/* Writes `value` under `key` of `section` in cpc.ini; a NULL value deletes the key. 0, or -1
 * when the file cannot be written (logged); a NULL section or key is such a failure (a NULL key
 * would delete the whole section). */
CFX_API int32_t CFX_CALL CFX_WriteIniString(const char* section, const char* key,
                                            const char* value);

/* Tells the library that a front end changed cpc.ini itself: it reads the file again. */
CFX_API void CFX_CALL CFX_CpcIniChanged(void);

/* Copies the install folder (short form, no trailing backslash) into `buffer`, at most
 * `size` - 1 characters and a terminator. 0, or CFX_E_NO_INSTALL_PATH (also for a NULL
 * `buffer`: nothing is looked up then). May run before CFX_Initialize. */
CFX_API int32_t CFX_CALL CFX_SetInstallPath(char* buffer, int32_t size);

/* Drives. */

/* The hard-disk drives fit for checkpoints: fixed, at least 4086 clusters, not tied to a host
 * drive. */
CFX_API uint32_t CFX_CALL CFX_GetFixedDrives(void);

/* The free and total KB of drive index 0 to 25 into `params`: 0, or 1 when they are not
 * available (both 0xFFFFFFFF). */
CFX_API int32_t CFX_CALL CFX_GetDriveParams(int32_t drive, CFX_DriveParams* params);

/* Records `drives` as the monitored drive set in cpc.ini; with a non-zero `adopt`, the
 * library also monitors them from now on. The result of the ini write: 0 or -1. */
CFX_API int32_t CFX_CALL CFX_NewDriveVector(uint32_t drives, int32_t adopt);

/* Space limits. Drive indexes run from 0 to 25; others get -1 and change nothing. */

/* Copies the limits of the drive into `limits`: 0 or -1. */
CFX_API int32_t CFX_CALL CFX_GetDriveLimits(int32_t drive, CFX_DriveLimits* limits);

/* Sets the limits of the drive and stores them in cpc.ini (in MB; an unset limit deletes its
 * key): 0 or -1. */
CFX_API int32_t CFX_CALL CFX_SetDriveLimits(int32_t drive, const CFX_DriveLimits* limits);

/* Gives every drive of `drives` the default of each limit not set: a tenth of the drive for
 * checkpoints, 20 MB of free space. A drive whose size cannot be had (a missing drive, a floppy
 * drive without a disk) gets no checkpoint limit. CFX_ALL_DRIVES does nothing. */
CFX_API void CFX_CALL CFX_SetDefaultDriveLimits(uint32_t drives);

/* Shows the limits dialog, owned by `parent`, in which the user sets the limits of the drives of
 * `drives` (CFX_ALL_DRIVES: the monitored ones), starting with `firstDrive` (0xFFFFFFFF, or a
 * drive not among them: the first of them), and the days to keep checkpoints; a non-zero
 * `deferKeepDays` holds back a change of the days until CFX_ApplyNewKeepDays. 1 when the limits
 * of at least one drive were changed and stored (the checkpoints-changed message is then
 * posted), 0 otherwise (Cancel included), -1 when the dialog cannot be shown. */
CFX_API int32_t CFX_CALL CFX_ChangeLimits(uint32_t drives, uint32_t firstDrive, CFX_HWND parent,
                                          int32_t deferKeepDays);

/* Drive locks. */

/* Locks the drives of `drives` (CFX_ALL_DRIVES: the monitored ones) in rising order: 0, or
 * CFX_E_LOCK at the first that cannot be locked; the drives locked before it stay locked. */
CFX_API int32_t CFX_CALL CFX_LockDrives(uint32_t drives);

/* Unlocks the drives of `drives` (CFX_ALL_DRIVES: all locked ones). 0. */
CFX_API int32_t CFX_CALL CFX_UnlockDrives(uint32_t drives);

/* Drive selection at installation. Both may run before CFX_Initialize. */

/* Asks the user which fixed drives to monitor (the dialog "Select Drive(s) to Monitor", owned
 * by `parent`). When the user cancels: 0xFFFFFFFF, and nothing else happens. Otherwise the
 * chosen drives lose the checkpoints of an earlier installation (CFX_CheckAddedDrives) and get
 * their marker files (X:\VNTL\CPS\X.DRV); `iniPath` (at most 259 characters are kept)
 * becomes the library's cpc.ini, into which the default limits of the chosen drives are
 * written; the result is their mask. `reserved` is not used. A null `iniPath` gives
 * 0xFFFFFFFF without asking. */
CFX_API uint32_t CFX_CALL CFX_GetInstallDrivesToMonitor(CFX_HWND parent, uint32_t reserved,
                                                        const char* iniPath);

/* Deletes the checkpoint root folder, with everything in it, from each drive of `drives`
 * (bits 0 to 25). Before CFX_Initialize the root is C:\VNTL\CPS and nothing is logged.
 * `window` is not used. */
CFX_API void CFX_CALL CFX_CheckAddedDrives(CFX_HWND window, uint32_t drives);

/* Walking the checkpoint list. */

/* The nearest record after `record` that is not removed, or NULL at the end; NULL gives NULL.
 * Start from the head that CFX_GetCheckpoints returns. */
CFX_API CheckpointRecord* CFX_CALL CFX_GetNextCpt(CheckpointRecord* record);

/* Frees the removed records that no hold bit keeps and returns the number of records left,
 * held removed ones included. Pointers to the freed records become invalid. */
CFX_API int32_t CFX_CALL CFX_GetCheckpointCount(void);

/* Cleaning drives. */

/* Removes every checkpoint folder from the drives of the set (bit n for drive letter n places
 * after A), in the library's progress dialog, without asking anything; on a drive that is still
 * monitored the current checkpoint's folder stays. An empty set does nothing. */
CFX_API void CFX_CALL CFX_CleanDrives(uint32_t drives);

/* The checkpoint catalogue. */

/* The head of the checkpoint list (the newest checkpoint), or NULL when there is none; walk on
 * with CFX_GetNextCpt. The first call of a process reads the checkpoint folders of every
 * monitored drive, finishing discards and deletions that were cut short; the list is then kept
 * up to date in memory. Starts the library's timer thread (one per process). */
CFX_API CheckpointRecord* CFX_CALL CFX_GetCheckpoints(void);

/* Checkpoint creation. */

/* Takes a checkpoint described by `description` (at most 79 characters are kept) on the drives
 * of `drives` (CFX_ALL_DRIVES: the monitored ones), which become the monitored drives: drives
 * left out lose all their checkpoints. Drives that cannot be set up are named in a box (OK goes
 * on without them, Cancel gives CFX_E_CANCELLED); a non-zero `quiet` shows no such box and
 * then takes nothing (CFX_E_CREATE, no drive loses its checkpoints unasked), and `quiet` 1 also
 * no Retry/Cancel box when the engine refuses. A non-zero `atRestart` prepares
 * the checkpoint only and restarts the machine once drive A: is empty (0). A non-zero
 * `immediate` asks the engine once, at once. The checkpoint's number is the one after the
 * engine's current checkpoint at the time of the call (another process may have taken one
 * since start-up). 0 on success, -1 when the engine refused and the user cancelled (or `quiet`
 * is 1), the engine's own non-zero result with `immediate`, or -1 when the new drive set cannot
 * be recorded or the engine is not usable (nothing is touched then). */
CFX_API int32_t CFX_CALL CFX_NewCheckpoint(const char* description, uint32_t drives, int32_t quiet,
                                           int32_t atRestart, int32_t immediate);

/* Lets the user edit the description proposed in `buffer` (at least 80 characters) in the "New
 * Checkpoint" dialog: 1 on OK, the buffer then holding the text (at most 79 characters and a
 * terminator); 0 on Cancel, the buffer unchanged; -1 when the dialog cannot be shown (or
 * `buffer` is NULL). */
CFX_API int32_t CFX_CALL CFX_GetDescription(char* buffer);
/* Preferences and view settings. */

/* A zero flag stops the scheduled checkpoints; non-zero lets them run again. */
CFX_API void CFX_CALL CFX_EnableAutoCpt(int32_t enable);

/* Non-zero when the library asks before it discards checkpoints for a limit. */
CFX_API int32_t CFX_CALL CFX_GetDiscardWarning(void);

/* Sets the discard warning and stores it (ConfirmDiscard 1 or 0): the result of the ini
 * write, 0 or -1. */
CFX_API int32_t CFX_CALL CFX_SetDiscardWarning(int32_t warn);

/* The days checkpoints are kept from a discard for the checkpoint space limit (0: none). */
CFX_API int32_t CFX_CALL CFX_GetKeepDays(void);

/* Sets and stores the keep days, or, while CFX_ChangeLimits defers them, holds them for
 * CFX_ApplyNewKeepDays. 0. */
CFX_API int32_t CFX_CALL CFX_SetKeepDays(int32_t days);

/* Ends the deferral CFX_ChangeLimits started: the held keep days, when they differ, are stored
 * and hold from the next start-up. Without a deferral it does nothing. 0. */
CFX_API int32_t CFX_CALL CFX_ApplyNewKeepDays(void);

/* The Viewer's settings in cpc.ini: 1 or 0 (details off and deltas only on by default). */
CFX_API int32_t CFX_CALL CFX_GetShowDetails(void);
CFX_API int32_t CFX_CALL CFX_GetShowDeltasOnly(void);

/* Remembers drive index 0 to 25 as the one the Viewer shows: the drive index when it is the
 * one remembered already (nothing written), else the result of the ini write, 0 or -1; -1 for
 * another index. */
CFX_API int32_t CFX_CALL CFX_SetLastViewDrive(uint32_t drive);

/* The drive the Viewer showed last: its index, or 0xFFFFFFFF when none is known. */
CFX_API uint32_t CFX_CALL CFX_GetLastViewDrive(void);

/* Stores two values for the Viewer's checkpoint; the library reads them nowhere. */
CFX_API void CFX_CALL CFX_SetCptInViewer(int32_t first, int32_t second);

/* A copy out of checkpoints: while `active` is non-zero, no checkpoint listed in the `count`
 * entries is chosen for discard, and the space monitor sets *stopFlag to 1 to stop the copy
 * when free space runs out. The library keeps the two addresses: they must stay valid until
 * the copy is registered again with `active` 0. */
CFX_API void CFX_CALL CFX_SetCopyInProgress(int32_t active, int32_t* stopFlag,
                                            const CFX_CopyEntry* entries, int32_t count);

/* The free space, in KB, at or below which the library discards without asking: 10240. */
CFX_API uint32_t CFX_CALL CFX_GetShutoffLimit(void);

/* Kills the library's timer, for good: it never starts again in the process, also when the
 * library's thread had not set it yet. 1, or 0 when there was none to kill (the thread was not
 * started, or the timer was killed already). */
CFX_API int32_t CFX_CALL CFX_KillTimer(void);

/* 1 when a file can be created (and is deleted again) in the root folder of drive index 0 to
 * 25, else 0. */
CFX_API int32_t CFX_CALL CFX_VerifyWrite(int32_t drive);

/* Uninstall. May run without CFX_Initialize. */

/* Stops monitoring and removes every checkpoint of the monitored drives; commands 33333 (to
 * "Vendrel Tolvane", before), 40001 (to "Vendrel Tolvane Checkpoint Viewer", after) and 57665
 * (to "Vendrel Tolvane", after) go to the front ends' windows that exist. 0, or -1 when the
 * engine is not usable (nothing is sent or removed). */
CFX_API int32_t CFX_CALL CFX_UninstallCps(void);

/* Removes the product's root folder with everything in it. 0. */
CFX_API int32_t CFX_CALL CFX_UninstallPrograms(void);

/* Dates and times, by the international settings of Windows. */

/* The size of the text buffer of CFX_FormatDate; the text never needs more. */
#define CFX_DATE_TEXT_SIZE 128
/* The size of the text buffer of CFX_GetSpecialString: 7 characters and the terminator. */
#define CFX_SPECIAL_STRING_SIZE 8

/* Reads the international settings from WIN.INI and copies them into cpc.ini. 0. */
CFX_API int32_t CFX_CALL CFX_SetWinIniState(void);

/* Writes into `text` (CFX_DATE_TEXT_SIZE characters) the date, the time or both of a DOS date
 * and time (date << 16 | time): the short date pattern, a blank, then hours, separator, minutes,
 * a blank and the morning or afternoon suffix (empty on the 24-hour clock). With neither flag
 * nothing is written. */
CFX_API void CFX_CALL CFX_FormatDate(char* text, uint32_t dosDateTime, int32_t withDate,
                                     int32_t withTime);

/* For the names "sThousand", "sDecimal" and "sTime" (with case): stores the separator in
 * *character and returns 1; otherwise 0 and nothing is stored. */
CFX_API int32_t CFX_CALL CFX_GetSpecialChar(const char* name, char* character);

/* For the names "s1159" and "s2359" (with case): copies the morning or afternoon suffix into
 * `text` (CFX_SPECIAL_STRING_SIZE characters) and returns 1; otherwise 0. */
CFX_API int32_t CFX_CALL CFX_GetSpecialString(const char* name, char* text);

/* Deleting and discarding checkpoints. The caller holds CFX_GetDelChkptMutex around them. */

/* Marks with CPTF_DELETE_DEPENDENT the checkpoints that must go with those the front end
 * marked with CPTF_DELETE: their descendants, and for a checkpoint on the current line also
 * the older ones of that line with their branches. 0. */
CFX_API int32_t CFX_CALL CFX_QueryDelete(void);

/* Removes every checkpoint marked CPTF_DELETE or CPTF_DELETE_DEPENDENT from every drive, in
 * the library's progress dialog. 0. */
CFX_API int32_t CFX_CALL CFX_Delete(void);

/* Marks with CPTF_DISCARD, oldest first, the checkpoints to discard on drive index 0 to 25 so
 * that `neededKB` are freed there: 1 when they free that much (or `neededKB` is 0), and 1 when
 * the choice stopped at a checkpoint younger than the keep days (unless `ignoreKeepDays`);
 * 0 when not enough can be chosen. The current checkpoint is chosen last, and only with
 * `includeCurrent`. */
CFX_API int32_t CFX_CALL CFX_QueryDiscard(int32_t drive, uint32_t neededKB, int32_t includeCurrent,
                                          int32_t ignoreKeepDays);

/* Discards on drive index 0 to 25 every checkpoint marked CPTF_DISCARD, in the library's
 * progress dialog: their folders there keep only the header and the parent marker; one
 * discarded on every drive it was on is removed. 0. */
CFX_API int32_t CFX_CALL CFX_Discard(int32_t drive);

/* Space monitor. */

/* 1 when the checkpoint is younger than the keep days (or made in the future), else 0; the age
 * is the time that really passed, daylight saving included. */
CFX_API int32_t CFX_CALL CFX_KeepCheckpoint(const CheckpointRecord* record);

/* Keeps every monitored drive within its space limits. At CFX_GetShutoffLimit() KB of free
 * space or less it discards old checkpoints on the drive without asking, or replaces the current
 * checkpoint by a new one to discard it, or stops a copy (its stop flag) or else stops
 * monitoring the drive, and says so in the library's status window. Above a limit it discards
 * the oldest checkpoints, asking first while the discard warning is on, and tells the user when
 * discarding cannot meet the limit. The library's timer runs it every other second; a call made
 * while a check runs returns at once. */
CFX_API void CFX_CALL CheckSpaceOnDrives(void);

/* The checkpoint schedule. */

/* The library's schedule block, as cpc.ini held it at start-up or after a change of the file,
 * or as CFX_SetSchedule set it. Read it; it stays valid while the library is loaded. */
CFX_API const CFX_Schedule* CFX_CALL CFX_GetSchedule(void);

/* Sets the schedule: the seven days and the first `count` times (ascending) of `schedule`, in
 * memory and in cpc.ini. A time of it that has passed already is marked as skipped, so that
 * the new schedule takes no checkpoint for it. 0, also when cpc.ini could not be written (the
 * error is logged); -1, changing nothing, for a NULL block or a count outside 0 to
 * CFX_SCHEDULE_MAX_TIMES. */
CFX_API int32_t CFX_CALL CFX_SetSchedule(const CFX_Schedule* schedule);

/* The schedule check the library's timer runs once a minute: takes the checkpoint "Scheduled
 * Checkpoint" on all monitored drives when the latest scheduled time that has passed is later
 * than the newest checkpoint and not marked as skipped, and posts CFX_WM_CHECKPOINTS_CHANGED.
 * `firstRun` 1 says it is the first check since the timer started: a time found due then is
 * only marked as skipped when *.FLG files lay in the install folder at start-up. A failed
 * checkpoint is tried again at every later check until one succeeds. Nothing while a check
 * runs, or while another thread holds a checkpoint mutex. */
CFX_API void CFX_CALL CheckScheduledCheckpoint(int32_t firstRun);

/* The room CFX_AddCpsToMsg needs after the end of its text: its characters and a terminator. */
#define CFX_CPS_LIST_MAX 256

/* Appends to the zero-terminated `text` the numbers of the listed checkpoints whose flags share
 * a bit with `mask`, ascending, separated by ", ", a run of three or more consecutive numbers
 * written "first-last" ("3-5, 7, 8, 10"); at most CFX_CPS_LIST_MAX - 1 characters, a longer
 * list ending in ", ...". Returns how many checkpoints it found; with none (or a NULL text) the
 * text is left as it was and the result is 0. */
CFX_API int32_t CFX_CALL CFX_AddCpsToMsg(char* text, uint32_t mask);

/* Excluded directories. */

/* Stores the directories of `directories`, a multi-string (zero-terminated strings one after
 * another, ended by an empty one; each a path with its drive, such as C:\Program Files\My
 * App), in place of those stored before: each with the 8.3 name after every component whose
 * name is not one. A directory whose stored form would be longer than 519 characters is not
 * stored (it is logged). NULL changes nothing. 0. */
CFX_API int32_t CFX_CALL CFX_SetExcludeDirs(const char* directories);

/* The stored directories with their long names, as a multi-string in a block of the library
 * that the next call overwrites and CFX_Terminate frees; NULL when memory cannot be had. */
CFX_API CFX_ExcludeDirs* CFX_CALL CFX_GetExcludeDirs(void);

/* Restore. */

/* Prepares a restore of the machine to checkpoint `checkpoint` and hands it to the restore
 * program, which runs from AUTOEXEC.BAT at the next start. Holds the new-checkpoint mutex and
 * locks `drives` (CFX_ALL_DRIVES: the monitored drives; a drive that cannot be locked is said in
 * a box and nothing is written), asks the user to confirm, runs CheckDrives, writes the command
 * file CRESTORE.CMX in the install folder, the files MSDOS.KR, CONFIG.KR and AUTOEXEC.KR in the
 * checkpoint root of the boot drive (when it is monitored) and the CRESTORE line at the top of
 * AUTOEXEC.BAT, then asks to restart and, on OK, calls CFX_Restore. Non-zero `vSwitch` writes
 * the -v switch. The outcome is shown in boxes owned by `owner`; a cancelled check shows
 * nothing. Returns once the drives are unlocked and the mutex released, also after the restart
 * was requested. */
CFX_API void CFX_CALL CFX_PrepareRestore(CFX_HWND owner, uint32_t drives, int32_t checkpoint,
                                         int32_t vSwitch);

/* Renames the prepared CRESTORE.CMX to CRESTORE.CMD (deleting a CRESTORE.CMD left from before),
 * waits until drive A: is empty ("Please remove disk from drive A:." until it is) and asks the
 * system to restart: 0. -1, said in a box owned by the registered window, when the rename
 * fails. */
CFX_API int32_t CFX_CALL CFX_Restore(void);

/* With `add` 1 makes the line that starts the restore program the first line of AUTOEXEC.BAT on
 * the boot drive (inserting it, creating the file when missing, or moving the line that holds
 * it to the top); with 0 deletes the line that holds it; any other value changes nothing. The
 * line is found without regard to case. Like start-up, it first points the library at cpc.ini
 * in the install folder again. 0, CFX_E_NO_INSTALL_PATH, or CFX_E_OPEN, CFX_E_READ,
 * CFX_E_NO_MEMORY, CFX_E_WRITE for AUTOEXEC.BAT. */
CFX_API int32_t CFX_CALL CFX_SetupAutoexecBat(int32_t add);

/* The pre-restore check, in the library's check dialog owned by the registered window: every
 * monitored drive is checked for errors (ScanDisk is offered for a drive in error), then the
 * checkpoints on the way from the current one to the restore target (the checkpoint the restore
 * preparation of this process is for) are validated. 0 when all passed, CFX_E_CANCELLED when the
 * user cancelled the disk check, -1 when a drive stays in error or the dialog cannot be shown,
 * otherwise the validation's code: -2 a damaged change log, -5 a damaged directory file, -1 a
 * directory file that cannot be read or a cancelled validation, 1 a directory file that cannot
 * be opened. */
CFX_API int32_t CFX_CALL CheckDrives(void);

/* Transition list. */

/* The way from checkpoint `from` to checkpoint `to` through the checkpoint tree: up from `from`
 * to a common ancestor, then down to `to`, keeping only the steps between equal or adjacent
 * numbers; the first step is (from, from). Stores a new list in *list and returns its length
 * (at least 1); 0, with a null list, when it cannot be allocated (or `list` is null). */
CFX_API int32_t CFX_CALL CFX_MakeCpTransitionList(int32_t from, int32_t to, CFX_Transition** list);

/* Gives back a list made by CFX_MakeCpTransitionList; null is ignored. */
CFX_API void CFX_CALL CFX_FreeCpTransitionList(CFX_Transition* list);

/* The Emergency Boot Disk. */

/* Shows the boot disk dialog over `owner`, in which the user makes the Emergency Boot Disk in
 * the floppy drive (cpc.ini bootFloppyDrive, A by default) from the install folder
 * `installPath` (NULL: the library's own): 1 when the disk was made and the user closed the
 * dialog with "Done", 0 when the user cancelled or gave up after an error, -1 when the dialog
 * cannot be shown. A made disk sets emergencyDiskCreated to 1 and deletes overInstall in
 * cpc.ini. */
CFX_API int32_t CFX_CALL CFX_CreateBootDisk(CFX_HWND owner, const char* installPath);

/* Reminds the user to make an Emergency Boot Disk, unless one was made (emergencyDiskCreated)
 * or the user asked not to be reminded (noEmergencyDiskWarning): then 1. Otherwise shows the
 * reminder over `owner`: 2 for "Cancel", 3 for "Apply", -1 when it cannot be shown; after
 * "Create Disk", what CFX_CreateBootDisk returns. */
CFX_API int32_t CFX_CALL CFX_DoEmergencyDiskWarning(CFX_HWND owner);

#ifdef __cplusplus
}
#endif

#endif /* TOLVANE_CFX_H */
