/* The DLL-planting test's check on itself: a program that imports each of the eleven DLLs
 * directly, as an unguarded program does, so that every planted copy beside it must be loaded
 * and note it. It also calls through two of them and checks the answers, which come only from
 * the system's copies behind the stand-ins: a stand-in that forwards nowhere would break a
 * program that loads it, and the guarded program's window would not open for a reason of the
 * test's own. Exit status 0 when the calls came through. */
/* windows.h first: the others build on it. */
#include <windows.h>
#include <authz.h>
#include <d3d11.h>
#include <d3d9.h>
#include <dwmapi.h>
#include <dxgi.h>
#include <lm.h>
#include <mmsystem.h>
#include <stdio.h>
#include <userenv.h>
#include <uxtheme.h>
#include <wtsapi32.h>

/* Taking each function's address is enough for the linker to import it. */
static void *volatile imported[] = {
    (void *)GetFileVersionInfoSizeW,
    (void *)DwmIsCompositionEnabled,
    (void *)IsThemeActive,
    (void *)GetUserProfileDirectoryW,
    (void *)timeGetTime,
    (void *)NetApiBufferFree,
    (void *)WTSFreeMemory,
    (void *)AuthzFreeContext,
    (void *)D3D11CreateDevice,
    (void *)Direct3DCreate9,
    (void *)CreateDXGIFactory,
};

int main(void)
{
    WCHAR kernel32[MAX_PATH + 16];
    UINT n = GetSystemDirectoryW(kernel32, MAX_PATH);
    lstrcpyW(kernel32 + n, L"\\kernel32.dll");
    DWORD handle = 0;
    DWORD version_size = GetFileVersionInfoSizeW(kernel32, &handle);
    DWORD ticks = timeGetTime();
    printf("%u imports; version block of kernel32.dll: %lu bytes; timeGetTime: %lu\n",
           (unsigned)(sizeof imported / sizeof imported[0]), (unsigned long)version_size,
           (unsigned long)ticks);
    return version_size > 0 && ticks > 0 ? 0 : 3;
}
