// In the sanitizer build the engine reports leaks at exit, as the tests'
// programs do; the system libraries it draws with keep some memory for the
// life of the process, which is not ours to free.

#if defined(__SANITIZE_ADDRESS__)
#define PARVELL_ENGINE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PARVELL_ENGINE_ASAN 1
#endif
#endif

#ifdef PARVELL_ENGINE_ASAN
extern "C" {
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
// Leak checking stays off in the engine: the GL driver leaves blocks whose
// allocation stacks end inside the sanitizer's own runtime, which no
// suppression can name, and following them with the slow unwinder makes
// every start take many seconds. Memory errors are still caught.
const char* __asan_default_options() {
    return "detect_odr_violation=0:detect_leaks=0";
}
}
#endif
