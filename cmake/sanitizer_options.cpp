// Built into every program of the sanitizer build: the sanitizers read these
// defaults before main, so a run by hand reports what a test run reports.
// An undefined-behaviour report shows where it happened.
//
// The leaks to suppress are built in, not named by a path: a program run as
// another user (the permission tests) may be unable to read the checkout.
extern "C" const char* __lsan_default_suppressions() {
  // Memory that the system's libraries keep until the process ends:
  // fontconfig (fonts), and dbus (asked by SDL when no window can be opened).
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
