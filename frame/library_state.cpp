#include "frame/library_state.h"
