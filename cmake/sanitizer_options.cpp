// Built into every program of the sanitizer build: the sanitizers read these
// defaults before main, so a run by hand reports what a test run reports.
// The system's font libraries keep some memory to the end of the process
// (suppressed by the file named at build time); an undefined-behaviour
// report shows where it happened.
extern "C" const char* __lsan_default_options() {
  return "suppressions=" MARDOVEX_LSAN_SUPPRESSIONS ":print_suppressions=0";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
