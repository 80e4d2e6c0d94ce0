// Built into every executable of the sanitizer and fuzz builds. The leak
// checker reports what these system libraries keep for the life of the
// process: fontconfig holds the patterns of a scanned font file behind
// encoded offsets that the checker cannot follow (the renderer reads each
// font file once per process), and D-Bus, opened by SDL at start-up, keeps
// its connection data until exit.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libdbus-1.so\n";
}

// What was suppressed is not reported: a program's error output stays its own
// (the command line's tests read it).
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// SDL loads D-Bus and the display's libraries at run time and unloads them
// at its end, before the leak check: their frames would then have no module
// to be matched by. Here nothing is unloaded; the process ends right after.
extern "C" int dlclose(void*) { return 0; }
