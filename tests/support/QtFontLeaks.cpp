// LeakSanitizer suppressions for the tests that draw or measure text with Qt: Qt 6.4 keeps the
// fontconfig patterns it matches when a face lacks a character (Chinese texts without a CJK font)
// and never frees them. The leak stacks end inside fontconfig, which has no frame pointers, so
// only its library can be named.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
