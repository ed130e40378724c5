// The same check as C++.
#include "cfx_header.c"
