/* What a screen reader does first on meeting the program's window: it asks the window for its UI
 * Automation root with WM_GETOBJECT. The program answers through UIAutomationCore.dll, and from
 * then on raises its events there. It is started with the program and asks as soon as the window
 * is shown, as a reader running beforehand would. Exits 0 once the window has answered, 2 if no
 * shown window with the program's caption appears within 60 seconds, 3 if it does not answer. */

#include <windows.h>
#include <stdio.h>
#include <uiautomation.h>

/* "Kandorex-1.2 拼接电视墙  面积计算器", spelt out so that the source's encoding cannot matter. */
static const WCHAR kCaption[] = L"Kandorex-1.2 \u62FC\u63A5\u7535\u89C6\u5899  "
                                L"\u9762\u79EF\u8BA1\u7B97\u5668";

static BOOL CALLBACK listWindow(HWND window, LPARAM unused)
{
    (void)unused;
    WCHAR title[256];
    char utf8[1024];
    int length = GetWindowTextW(window, title, 256);
    if (length > 0 && wcsncmp(title, L"Kandorex", 8) == 0) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, title, length, utf8, sizeof utf8, NULL, NULL);
        fprintf(stderr, "  there is a window titled \"%.*s\"%s\n", bytes, utf8,
                IsWindowVisible(window) ? "" : " (hidden)");
    }
    return TRUE;
}

int main(void)
{
    HWND window = NULL;
    for (int attempt = 0; attempt < 3000 && !window; ++attempt) {
        window = FindWindowW(NULL, kCaption);
        if (window && !IsWindowVisible(window))
            window = NULL;
        if (!window)
            Sleep(20);
    }
    if (!window) {
        fprintf(stderr, "uia_client: no shown window with the program's caption\n");
        EnumWindows(listWindow, 0);
        return 2;
    }
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(window, WM_GETOBJECT, 0, (LPARAM)UiaRootObjectId, SMTO_ABORTIFHUNG,
                             10000, &answer)) {
        fprintf(stderr, "uia_client: the window did not answer WM_GETOBJECT (error %lu)\n",
                GetLastError());
        return 3;
    }
    printf("uia_client: asked window %p for its UI Automation root\n", (void *)window);
    return 0;
}
