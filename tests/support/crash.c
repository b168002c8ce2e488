/* crash: a test program that crashes at once, calling through the address 3,
 * as a wrong entry point from the GL loader would. The test prefix must end it
 * with Wine's crash report and a failing exit code instead of leaving it in
 * the debugger until the test's timeout (tests/support/crash_check.py). */
#include <stdio.h>

typedef void (*Procedure)(void);

/* volatile: the call is made as written, through the address read at run time. */
static Procedure volatile wrong_entry_point = (Procedure)3;

int main(void)
{
    printf("crash: calling through address 3\n");
    fflush(stdout);
    wrong_entry_point();
    printf("crash: the call returned\n");
    return 0;
}
