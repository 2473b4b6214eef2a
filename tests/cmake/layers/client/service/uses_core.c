/*
 * Defines a core_value returning 2 inside the service directory, including core's header.
 */
#include "core/core.h"
int core_value(void) { return 2; }
