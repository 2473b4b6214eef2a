/*
 * Defines core_value by forwarding to service_value from the service layer.
 */
#include "service/service.h"
int core_value(void) { return service_value(); }
