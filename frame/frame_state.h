// The library frame's part of the state: configuration store and error log, what start-up
// fills from the registry, cpc.ini and the engine, the three mutexes, and the preferences.
//
// Threads. The front end's threads and the library's timer thread share the state. Numbers and
// flags that more than one thread touches are std::atomic. Texts and multi-word records are
// Guarded: readers take a copy, writers replace them whole. Most texts are written once, by
// start-up, but some are written again later while the timer thread may read them (iniPath by
// set-up and by the restore preparation; rootDir and checkpointRoot by uninstall and by set-up
// in a process that never ran start-up), so no write-once rule would hold for all of them.
// The mutex handles are made by start-up before the library starts any thread of its own and
// closed by shut-down after its timer is stopped, so they are plain handles.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "cfx.h"
#include "frame/drive_index.h"
#include "frame/guarded.h"
#include "platform/threads.h"
#include "platform/types.h"
#include "platform/ui.h"

namespace cfx {

/// The size of the system's path buffers, terminator included: a path has at most 259
/// characters wherever the library reads one into such a buffer.
inline constexpr std::size_t kPathSize = 260;

/// A text of the state shared by threads (a path, read into a buffer of kPathSize where it is).
using SharedText = Guarded<std::string>;

/// Free space, in KB, at or below which the emergency discard acts (10 MB).
inline constexpr std::uint32_t kShutoffLimitKB = 10240;

/// Logging is off while either flag is set.
struct LogSuppression {
  std::atomic<bool> uninstall{false};    ///< set around uninstall's removals
  std::atomic<bool> addedDrives{false};  ///< set by the added-drives check of set-up
};

/// The international settings that dates and times are formatted with, holding these values
/// until CFX_SetWinIniState reads the system's.
struct IntlSettings {
  std::int32_t iTime = 0;               ///< non-zero: 24-hour clock
  std::int32_t iTLZero = 1;             ///< non-zero: leading zero on hours
  char sTime = ':';                     ///< time separator
  std::string s1159 = "AM";             ///< morning suffix, up to 7 characters
  std::string s2359 = "PM";             ///< afternoon suffix, up to 7 characters
  std::string sShortDate = "MM/DD/YY";  ///< short date pattern, up to 31 characters
  char sThousand = ',';                 ///< thousands separator
  char sDecimal = '.';                  ///< decimal separator
};

/// What CFX_SetCopyInProgress registered, set as a whole by one call. The stop flag and the
/// entries belong to the front end, which keeps them while the copy is registered.
struct CopyState {
  std::int32_t active = 0;                 ///< non-zero while a front end copies
  std::int32_t* stopFlag = nullptr;        ///< the copy's stop flag, set to 1 to stop it
  const CFX_CopyEntry* entries = nullptr;  ///< entryCount checkpoints the copy reads
  std::int32_t entryCount = 0;
};

/// Where the library is in its life in this process. Start-up moves it from kLoaded to
/// kStarted, shut-down to kTerminated, for good; the exports refuse their work outside
/// kStarted, except those that may run without start-up (frame/export_guard.h).
enum class Lifecycle : std::uint8_t { kLoaded, kStarted, kTerminated };

struct FrameState {
  std::atomic<Lifecycle> lifecycle{Lifecycle::kLoaded};

  // Configuration store and error log.
  SharedText iniPath;                     ///< installPath + "\cpc.ini", or set-up's own path
  std::atomic<bool> logFirstWrite{true};  ///< the next log entry truncates CPCERR.LOG
  LogSuppression logSuppressed;
  std::atomic<std::int32_t> iniChanged{0};  ///< 1 after an ini write: the timer re-reads

  // Start-up.
  std::atomic<plat::HWnd> ownerWindow{plat::HWnd::kNone};  ///< owner and notification target
  /// The system's arrow and hour-glass cursors, loaded at start-up, for long operations.
  std::atomic<plat::HCursor> arrowCursor{plat::HCursor::kNone};
  std::atomic<plat::HCursor> waitCursor{plat::HCursor::kNone};
  SharedText installPath;  ///< folder of CPCTRAY.EXE, short form, no trailing backslash
  SharedText rootDir;      ///< registry value RootDir, for example C:\VNTL
  /// rootDir + "\CPS"; empty until start-up (or set-up, uninstall) fills it. It keeps the
  /// letter of rootDir: per-drive paths are formed apart (frame/checkpoint_paths.h).
  SharedText checkpointRoot;
  std::atomic<std::uint32_t> monitoredDrives{0};   ///< drive set the engine monitors
  std::atomic<std::int32_t> currentCheckpoint{0};  ///< the checkpoint being recorded
  std::atomic<bool> flagFilesPresent{false};       ///< a *.FLG file was in the install folder
  std::atomic<char> firstBootCache{'\0'};          ///< CFX_FirstBoot's answer; 0 = not asked

  std::unique_ptr<plat::Mutex> checkpointMutex;        ///< for front ends only
  std::unique_ptr<plat::Mutex> deleteCheckpointMutex;  ///< around discards and deletions
  std::unique_ptr<plat::Mutex> newCheckpointMutex;     ///< around checkpoint creation

  // Set by the restore and by checkpoint creation; the timer skips its work while either is.
  std::atomic<bool> restoreInPreparation{false};  ///< CFX_PrepareRestore is running
  std::atomic<bool> restartPending{false};        ///< a restart was requested; never cleared

  // Preferences.
  std::atomic<std::int32_t> discardWarning{1};         ///< non-zero: ask before discarding
  std::atomic<std::int32_t> autoCheckpointEnabled{1};  ///< 0 stops the scheduled checkpoints
  std::atomic<std::int32_t> keepDays{1};
  std::atomic<std::int32_t> pendingKeepDays{0};   ///< waiting for CFX_ApplyNewKeepDays
  std::atomic<std::int32_t> keepDaysDeferred{0};  ///< non-zero while the limits dialog runs
  std::atomic<std::uint32_t> lastViewDrive{kNoDrive};
  Guarded<CopyState> copyState;
  Guarded<std::array<std::int32_t, 2>> viewerCheckpoint;  ///< stored, never read
  Guarded<IntlSettings> intl;
};

}  // namespace cfx
