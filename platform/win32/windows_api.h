// <windows.h> for the Win32 backend, without the macros that would rename the platform's own
// methods (DeleteFile becoming DeleteFileA, and so on). The backend calls the ANSI functions
// by their full names.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef CopyFile
#undef CreateDirectory
#undef CreateMutex
#undef CreateProcess
#undef DeleteFile
#undef ExitWindows
#undef GetDiskFreeSpace
#undef GetDriveType
#undef GetPrivateProfileInt
#undef GetPrivateProfileString
#undef GetProfileInt
#undef GetProfileString
#undef GetShortPathName
#undef GetTempFileName
#undef GetTempPath
#undef GetVolumeInformation
#undef GetWindowsDirectory
#undef MoveFile
#undef RemoveDirectory
#undef ReplaceFile
#undef SetFileAttributes
#undef WritePrivateProfileString
#undef WriteProfileString
