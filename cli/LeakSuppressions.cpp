// Built into the sanitizer build only. Fontconfig keeps the patterns of a
// scanned font file behind encoded offsets that the leak checker cannot
// follow; the renderer reads each font file once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
