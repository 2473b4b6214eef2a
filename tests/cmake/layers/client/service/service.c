/*
 * Defines service_value as the constant 1 that core_value passes on.
 */
#include "service/service.h"
int service_value(void) { return 1; }
