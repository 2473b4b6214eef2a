/* Declares service_value, which service.c defines to return 1. */
int service_value(void);
