// Options for the sanitizer build, compiled into every test program so that
// they hold however the test is started (ctest, a debugger, by hand).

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
// Programs that draw with OpenGL on the X server skip the leak check: the GL
// driver is unloaded before the check runs and leaves blocks whose stacks no
// suppression can name. Memory errors are still caught there.
const char* __asan_default_options() {
#ifdef PARVELL_TEST_PLATFORM
    if (__builtin_strcmp(PARVELL_TEST_PLATFORM, "xvfb") == 0)
        return "detect_odr_violation=0:detect_leaks=0";
#endif
    return "detect_odr_violation=0";
}
}
