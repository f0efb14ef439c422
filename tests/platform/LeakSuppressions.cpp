// SDL connects to D-Bus and, on purpose, never shuts the D-Bus library down;
// the leak checker is told to ignore what that library keeps.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
