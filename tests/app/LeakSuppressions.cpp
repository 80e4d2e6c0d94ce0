// Fontconfig keeps the patterns of a scanned font file behind encoded
// offsets that the leak checker cannot follow (and its frames stop the fast
// unwinder); the renderer reads each font file once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
