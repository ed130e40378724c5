// What libtvplatform.so shows the programs and shared objects that load it. It is built with
// hidden visibility: only what carries TV_PLATFORM_API is exported (the interfaces of the
// platform's headers, the front-end API of platform/front_end.h and what the stand-in engine
// and disk service use of the machine, platform/standin/companions.h). Everything else is the
// stand-in's own; its tests link a static copy of it instead of the shared object.
// On Windows every DLL links its own static copy of the Win32 backend: nothing is exported.
#pragma once

#if defined(_WIN32)
#define TV_PLATFORM_API
#else
#define TV_PLATFORM_API __attribute__((visibility("default")))
#endif
