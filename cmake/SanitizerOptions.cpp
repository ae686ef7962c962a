// Options for the sanitizer build, compiled into the engine and into every
// test program so that they hold however the program is started (ctest, a
// debugger, by hand).
//
// Define PARVELL_SKIP_LEAK_CHECK in programs that draw with OpenGL on the X
// server: the GL driver is unloaded before the leak check runs and leaves
// blocks whose stacks no suppression can name, and following them with the
// slow unwinder makes every start take many seconds. Memory errors are still
// caught there.

extern "C" {

// Leaks inside system libraries that we do not own and cannot free.
const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n"
           "leak:libglib\n"
           "leak:libGLX\n"
           "leak:libGL.so\n"
           "leak:libEGL\n"
           "leak:libgallium\n"
           "leak:swrast_dri\n"
           "leak:libdbus\n"
           "leak:libX11\n"
           "leak:libxcb\n"
           "leak:libQt6DBus\n";
}

// Qt's libraries and ours both carry some of the same inline statics.
const char* __asan_default_options() {
#ifdef PARVELL_SKIP_LEAK_CHECK
    return "detect_odr_violation=0:detect_leaks=0";
#else
    return "detect_odr_violation=0";
#endif
}
}
