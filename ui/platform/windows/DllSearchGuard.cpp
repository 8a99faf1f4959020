// Windows: no DLL beside the program runs inside it.
//
// Users start the program from wherever they unpacked it, Downloads most of all, where any file
// that a web page dropped there lies beside it. Windows looks for a DLL that is not one of its
// KnownDLLs in the program's own folder first, so a file named like one of them would be loaded
// into the program and run. The imports that are not KnownDLLs are therefore delay-loaded
// (cmake/WindowsDelayLoad.cmake), and before any of them can be loaded the search for DLLs is
// narrowed to the system folder. A TLS callback runs when the process starts, after the loader
// has bound the direct imports (KnownDLLs only) and before the C runtime, the static initialisers
// of the toolkit and main(): nothing of the program's own can load a DLL earlier.
#include <windows.h>

namespace {

void NTAPI restrictDllSearch(PVOID, DWORD reason, PVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace

// The loader calls the callbacks between the C runtime's markers .CRT$XLA and .CRT$XLZ in the order
// of their sections' names: .CRT$XLB comes before the runtime's own (.CRT$XLC and later).
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK kandorexRestrictDllSearch = restrictDllSearch;
