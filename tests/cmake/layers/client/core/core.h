/* Declares core_value, which core.c computes through service_value. */
int core_value(void);
