// The clocks every benchmark program and the demo driver share: milliseconds
// since this process was created, CPU time of the process, and now on the Unix
// clock that the scripts outside the programs read. Kernel32 only.
#pragma once

// Milliseconds from the creation of this process (as the system recorded it)
// to now, on the system clock.
double MsSinceProcessStart();
// CPU time (user + kernel, all threads) of this process in milliseconds.
double ProcessCpuMs();
// Now on the Unix clock in milliseconds, the clock the scripts outside the
// program read, so marks taken inside and outside can be compared.
double UnixNowMs();
