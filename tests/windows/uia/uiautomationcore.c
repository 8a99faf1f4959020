/* A stand-in for Windows' UIAutomationCore.dll, for running the program under wine, whose own
 * copy tells the program that nobody listens and drops what it raises. This one says a client
 * listens and writes down, one line each, what the program raises and what a screen reader would
 * learn about it by asking the program's providers back: the sender's name, control type and
 * value, and for a notification its text. It decides nothing about what a reader would speak.
 *
 * The log is UTF-8, one record a line, its fields separated by tabs:
 *   record  detail  text  control-type  name  value  extra
 * record: loaded (the program loaded this file), request (a client asked a window for its root),
 * tree (the first window asked, walked element by element; detail is the depth), notification,
 * event, property (a raised event, its sender in the last fields), window (the contents of another
 * window the focus moved into, such as a message box). value is "-" for an element without the
 * Value pattern; extra names the Invoke pattern and a dialog. Tabs and line breaks inside a field
 * are written as \t and \n. The file is named by KANDOREX_UIA_LOG (a Windows path); without it
 * nothing is written.
 *
 * The program calls every function on its GUI thread, inside its own event handling, so calling
 * back into its providers from here is what a real client's cross-process call would amount to. */

#define COBJMACROS
#include <windows.h>
#include <ole2.h>
#include <oleauto.h>
#include <uiautomationcore.h>

/* Declared here rather than taken from <uiautomationcoreapi.h>: MinGW's copy lacks two of the
 * six, and the definitions below must be exported. A notification's kind and processing are taken
 * as the plain integers they are passed as: newer MinGW headers name their enumerations, older
 * ones do not. */
#define EXPORTED __attribute__((dllexport))

EXPORTED BOOL WINAPI UiaClientsAreListening(void);
EXPORTED LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                                    IRawElementProviderSimple *el);
EXPORTED HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple **provider);
EXPORTED HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *provider, EVENTID id);
EXPORTED HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *provider,
                                                               PROPERTYID id, VARIANT oldValue,
                                                               VARIANT newValue);
EXPORTED HRESULT WINAPI UiaRaiseNotificationEvent(IRawElementProviderSimple *provider, int kind,
                                                  int processing, BSTR displayString,
                                                  BSTR activityId);

/* The Value pattern's interface, which MinGW's headers do not declare: only its slots up to the
 * one called matter. */
typedef struct ValueProvider ValueProvider;
typedef struct {
    HRESULT(STDMETHODCALLTYPE *QueryInterface)(ValueProvider *, REFIID, void **);
    ULONG(STDMETHODCALLTYPE *AddRef)(ValueProvider *);
    ULONG(STDMETHODCALLTYPE *Release)(ValueProvider *);
    HRESULT(STDMETHODCALLTYPE *SetValue)(ValueProvider *, LPCWSTR);
    HRESULT(STDMETHODCALLTYPE *get_Value)(ValueProvider *, BSTR *);
} ValueProviderVtbl;
struct ValueProvider {
    const ValueProviderVtbl *lpVtbl;
};

static const IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xc0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
static const IID kIidSimple = {
    0xd6dd68d1, 0x86fd, 0x4332, {0x86, 0x66, 0x9a, 0xbe, 0xde, 0xa2, 0xd2, 0x4c}};
static const IID kIidFragment = {
    0xf7063da8, 0x8359, 0x439c, {0x92, 0x97, 0xbb, 0xc5, 0x29, 0x9a, 0x7d, 0x87}};
static const IID kIidValueProvider = {
    0xc7935180, 0x6fb3, 0x4201, {0xb1, 0x74, 0x7d, 0xf7, 0x3a, 0xdb, 0xf6, 0x4a}};
static const IID kIidInvokeProvider = {
    0x54fcb24b, 0xe18e, 0x47a2, {0xb4, 0xd3, 0xec, 0xcb, 0xe7, 0x75, 0x99, 0xa2}};

enum {
    kInvokePatternId = 10000,
    kValuePatternId = 10002,
    kControlTypePropertyId = 30003,
    kNamePropertyId = 30005,
    kIsDialogPropertyId = 30174,
    kFocusChangedEventId = 20005,
    kTreeDepthLimit = 12,
    kTreeSizeLimit = 400,
};

static const char *const kControlTypes[] = {
    "Button",      "Calendar",    "CheckBox",  "ComboBox",     "Edit",     "Hyperlink",
    "Image",       "ListItem",    "List",      "Menu",         "MenuBar",  "MenuItem",
    "ProgressBar", "RadioButton", "ScrollBar", "Slider",       "Spinner",  "StatusBar",
    "Tab",         "TabItem",     "Text",      "ToolBar",      "ToolTip",  "Tree",
    "TreeItem",    "Custom",      "Group",     "Thumb",        "DataGrid", "DataItem",
    "Document",    "SplitButton", "Window",    "Pane",         "Header",   "HeaderItem",
    "Table",       "TitleBar",    "Separator", "SemanticZoom", "AppBar"};

static const char *const kEvents[] = {"tooltip opened",
                                      "tooltip closed",
                                      "structure changed",
                                      "menu opened",
                                      "property changed",
                                      "focus changed",
                                      "async content loaded",
                                      "menu closed",
                                      "layout invalidated",
                                      "invoked",
                                      "selection item added to selection",
                                      "selection item removed from selection",
                                      "selection item selected",
                                      "selection invalidated",
                                      "text selection changed",
                                      "text changed",
                                      "window opened",
                                      "window closed",
                                      "menu mode start",
                                      "menu mode end",
                                      "input reached target",
                                      "input reached other element",
                                      "input discarded",
                                      "system alert",
                                      "live region changed",
                                      "hosted fragment roots invalidated",
                                      "drag start",
                                      "drag cancel",
                                      "drag complete",
                                      "drop target drag enter",
                                      "drop target drag leave",
                                      "drop target dropped",
                                      "text edit text changed",
                                      "text edit conversion target changed",
                                      "changes",
                                      "notification",
                                      "active text position changed"};

static const struct {
    PROPERTYID id;
    const char *name;
} kProperties[] = {
    {30001, "BoundingRectangle"},
    {30003, "ControlType"},
    {30005, "Name"},
    {30008, "HasKeyboardFocus"},
    {30010, "IsEnabled"},
    {30013, "HelpText"},
    {30022, "IsOffscreen"},
    {30045, "Value.Value"},
    {30046, "Value.IsReadOnly"},
    {30047, "RangeValue.Value"},
    {30070, "ExpandCollapse.ExpandCollapseState"},
    {30079, "SelectionItem.IsSelected"},
    {30086, "Toggle.ToggleState"},
    {30135, "LiveSetting"},
    {30159, "FullDescription"},
};

static const char *const kKinds[] = {"ItemAdded", "ItemRemoved", "ActionCompleted", "ActionAborted",
                                     "Other"};
static const char *const kProcessings[] = {"ImportantAll", "ImportantMostRecent", "All",
                                           "MostRecent", "CurrentThenMostRecent"};

/* The main window's root, from the first request: a focus whose root is another window (a
 * dialog) gets that window's contents written down as well. */
static IRawElementProviderSimple *mainRoot;
static CRITICAL_SECTION logLock;

/* One log line, built in UTF-16 and written in one piece. */
typedef struct {
    WCHAR text[4096];
    size_t length;
} Line;

static void appendWide(Line *line, const WCHAR *text, size_t count)
{
    for (size_t i = 0; i < count && line->length + 2 < sizeof line->text / sizeof(WCHAR); ++i) {
        WCHAR c = text[i];
        if (c == L'\t' || c == L'\n' || c == L'\r') {
            line->text[line->length++] = L'\\';
            c = c == L'\t' ? L't' : c == L'\n' ? L'n' : L'r';
        }
        line->text[line->length++] = c;
    }
}

static void appendAscii(Line *line, const char *text)
{
    while (*text && line->length + 1 < sizeof line->text / sizeof(WCHAR))
        line->text[line->length++] = (WCHAR)(unsigned char)*text++;
}

static void appendNumber(Line *line, long long number)
{
    char digits[24];
    char *end = digits + sizeof digits - 1;
    unsigned long long magnitude =
        number < 0 ? 0ull - (unsigned long long)number : (unsigned long long)number;
    *end = '\0';
    do {
        *--end = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (number < 0)
        *--end = '-';
    appendAscii(line, end);
}

static void appendBstrField(Line *line, BSTR text)
{
    appendAscii(line, "\t");
    if (text)
        appendWide(line, text, SysStringLen(text));
}

static void writeLine(Line *line)
{
    WCHAR path[MAX_PATH];
    DWORD pathLength = GetEnvironmentVariableW(L"KANDOREX_UIA_LOG", path, MAX_PATH);
    if (pathLength == 0 || pathLength >= MAX_PATH)
        return;
    // Three bytes of UTF-8 at most for each UTF-16 unit, and the line break.
    char bytes[sizeof line->text / sizeof(WCHAR) * 3 + 1];
    int count = WideCharToMultiByte(CP_UTF8, 0, line->text, (int)line->length, bytes,
                                    (int)sizeof bytes - 1, NULL, NULL);
    bytes[count++] = '\n';
    EnterCriticalSection(&logLock);
    // Opened for each line and closed again, so that every line is in the file before the
    // program goes on: the test reads the file while the program runs.
    HANDLE file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written;
        WriteFile(file, bytes, (DWORD)count, &written, NULL);
        CloseHandle(file);
    }
    LeaveCriticalSection(&logLock);
}

static const char *controlTypeName(long id)
{
    long index = id - 50000;
    if (index >= 0 && index < (long)(sizeof kControlTypes / sizeof *kControlTypes))
        return kControlTypes[index];
    return NULL;
}

static void appendVariant(Line *line, const VARIANT *value)
{
    switch (V_VT(value)) {
    case VT_EMPTY:
        appendAscii(line, "(empty)");
        break;
    case VT_BSTR:
        if (V_BSTR(value))
            appendWide(line, V_BSTR(value), SysStringLen(V_BSTR(value)));
        break;
    case VT_I4:
        appendNumber(line, V_I4(value));
        break;
    case VT_BOOL:
        appendAscii(line, V_BOOL(value) ? "true" : "false");
        break;
    case VT_R8: {
        // In hundredths: no control of this program carries a finer value.
        double number = V_R8(value);
        if (number < 0) {
            appendAscii(line, "-");
            number = -number;
        }
        long long hundredths = (long long)(number * 100.0 + 0.5);
        appendNumber(line, hundredths / 100);
        appendAscii(line, hundredths % 100 < 10 ? ".0" : ".");
        appendNumber(line, hundredths % 100);
        break;
    }
    default:
        appendAscii(line, "(variant type ");
        appendNumber(line, V_VT(value));
        appendAscii(line, ")");
        break;
    }
}

/* Appends the element's control type, name and value fields, asked of its provider as a client
 * would ask them. */
static void appendElement(Line *line, IRawElementProviderSimple *element)
{
    VARIANT value;
    VariantInit(&value);
    appendAscii(line, "\t");
    if (!element) {
        appendAscii(line, "(no element)\t\t-");
        return;
    }
    if (SUCCEEDED(
            IRawElementProviderSimple_GetPropertyValue(element, kControlTypePropertyId, &value)) &&
        V_VT(&value) == VT_I4) {
        const char *name = controlTypeName(V_I4(&value));
        if (name) {
            appendAscii(line, name);
        } else {
            appendAscii(line, "control type ");
            appendNumber(line, V_I4(&value));
        }
    } else {
        appendAscii(line, "(no control type)");
    }
    VariantClear(&value);
    appendAscii(line, "\t");
    if (SUCCEEDED(IRawElementProviderSimple_GetPropertyValue(element, kNamePropertyId, &value)) &&
        V_VT(&value) == VT_BSTR && V_BSTR(&value))
        appendWide(line, V_BSTR(&value), SysStringLen(V_BSTR(&value)));
    VariantClear(&value);
    appendAscii(line, "\t");
    IUnknown *pattern = NULL;
    ValueProvider *valueProvider = NULL;
    BSTR text = NULL;
    if (SUCCEEDED(
            IRawElementProviderSimple_GetPatternProvider(element, kValuePatternId, &pattern)) &&
        pattern &&
        SUCCEEDED(IUnknown_QueryInterface(pattern, &kIidValueProvider, (void **)&valueProvider)) &&
        valueProvider && SUCCEEDED(valueProvider->lpVtbl->get_Value(valueProvider, &text))) {
        if (text)
            appendWide(line, text, SysStringLen(text));
    } else {
        appendAscii(line, "-");
    }
    SysFreeString(text);
    if (valueProvider)
        valueProvider->lpVtbl->Release(valueProvider);
    if (pattern)
        IUnknown_Release(pattern);
}

static BOOL supportsPattern(IRawElementProviderSimple *element, PATTERNID id, const IID *iid)
{
    IUnknown *pattern = NULL, *typed = NULL;
    BOOL supported =
        SUCCEEDED(IRawElementProviderSimple_GetPatternProvider(element, id, &pattern)) && pattern &&
        SUCCEEDED(IUnknown_QueryInterface(pattern, iid, (void **)&typed)) && typed;
    if (typed)
        IUnknown_Release(typed);
    if (pattern)
        IUnknown_Release(pattern);
    return supported;
}

static BOOL booleanProperty(IRawElementProviderSimple *element, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    BOOL result = SUCCEEDED(IRawElementProviderSimple_GetPropertyValue(element, id, &value)) &&
                  V_VT(&value) == VT_BOOL && V_BOOL(&value);
    VariantClear(&value);
    return result;
}

/* Writes one line for the element and each element below it, first child and next sibling as a
 * client walks the tree. */
static void writeTree(const char *record, IRawElementProviderFragment *node, int depth, int *budget)
{
    while (node && *budget > 0) {
        --*budget;
        IRawElementProviderSimple *simple = NULL;
        IRawElementProviderFragment_QueryInterface(node, &kIidSimple, (void **)&simple);
        Line line = {.length = 0};
        appendAscii(&line, record);
        appendAscii(&line, "\t");
        appendNumber(&line, depth);
        appendAscii(&line, "\t");
        appendElement(&line, simple);
        appendAscii(&line, "\t");
        BOOL invoke = simple && supportsPattern(simple, kInvokePatternId, &kIidInvokeProvider);
        BOOL dialog = simple && booleanProperty(simple, kIsDialogPropertyId);
        appendAscii(&line, invoke && dialog ? "invoke dialog"
                           : invoke         ? "invoke"
                           : dialog         ? "dialog"
                                            : "");
        writeLine(&line);
        if (simple)
            IRawElementProviderSimple_Release(simple);

        IRawElementProviderFragment *child = NULL;
        if (depth < kTreeDepthLimit &&
            SUCCEEDED(
                IRawElementProviderFragment_Navigate(node, NavigateDirection_FirstChild, &child)) &&
            child) {
            writeTree(record, child, depth + 1, budget);
        }
        IRawElementProviderFragment *next = NULL;
        if (depth == 0 || FAILED(IRawElementProviderFragment_Navigate(
                              node, NavigateDirection_NextSibling, &next)))
            next = NULL;
        IRawElementProviderFragment_Release(node);
        node = next;
    }
    if (node)
        IRawElementProviderFragment_Release(node);
}

static void writeTreeOf(const char *record, IUnknown *root)
{
    IRawElementProviderFragment *fragment = NULL;
    int budget = kTreeSizeLimit;
    if (SUCCEEDED(IUnknown_QueryInterface(root, &kIidFragment, (void **)&fragment)) && fragment)
        writeTree(record, fragment, 0, &budget);
}

static BOOL sameElement(IUnknown *a, IUnknown *b)
{
    IUnknown *identityA = NULL, *identityB = NULL;
    if (a)
        IUnknown_QueryInterface(a, &kIidUnknown, (void **)&identityA);
    if (b)
        IUnknown_QueryInterface(b, &kIidUnknown, (void **)&identityB);
    BOOL same = identityA && identityA == identityB;
    if (identityA)
        IUnknown_Release(identityA);
    if (identityB)
        IUnknown_Release(identityB);
    return same;
}

/* For a focus in a window other than the main one, the whole of that window as a reader would
 * walk it on meeting it: a message box's text is not the focused element, its button is. */
static void writeFocusedWindow(IRawElementProviderSimple *provider)
{
    IRawElementProviderFragment *fragment = NULL;
    IRawElementProviderFragmentRoot *root = NULL;
    if (SUCCEEDED(IRawElementProviderSimple_QueryInterface(provider, &kIidFragment,
                                                           (void **)&fragment)) &&
        fragment && SUCCEEDED(IRawElementProviderFragment_get_FragmentRoot(fragment, &root)) &&
        root && !sameElement((IUnknown *)root, (IUnknown *)mainRoot)) {
        writeTreeOf("window", (IUnknown *)root);
    }
    if (root)
        IRawElementProviderFragmentRoot_Release(root);
    if (fragment)
        IRawElementProviderFragment_Release(fragment);
}

BOOL WINAPI UiaClientsAreListening(void)
{
    return TRUE;
}

LRESULT WINAPI UiaReturnRawElementProvider(HWND hwnd, WPARAM wParam, LPARAM lParam,
                                           IRawElementProviderSimple *el)
{
    (void)wParam;
    Line line = {.length = 0};
    appendAscii(&line, "request\tWM_GETOBJECT ");
    appendNumber(&line, (long long)lParam);
    appendAscii(&line, " hwnd ");
    appendNumber(&line, (long long)(INT_PTR)hwnd);
    appendAscii(&line, "\t");
    appendElement(&line, el);
    writeLine(&line);
    if (el && !mainRoot) {
        IRawElementProviderSimple_AddRef(el);
        mainRoot = el;
        writeTreeOf("tree", (IUnknown *)el);
    }
    return 0;
}

HRESULT WINAPI UiaHostProviderFromHwnd(HWND hwnd, IRawElementProviderSimple **provider)
{
    (void)hwnd;
    if (!provider)
        return E_INVALIDARG;
    *provider = NULL;
    return S_OK;
}

HRESULT WINAPI UiaRaiseAutomationEvent(IRawElementProviderSimple *provider, EVENTID id)
{
    Line line = {.length = 0};
    appendAscii(&line, "event\t");
    long index = id - 20000;
    if (index >= 0 && index < (long)(sizeof kEvents / sizeof *kEvents)) {
        appendAscii(&line, kEvents[index]);
    } else {
        appendAscii(&line, "event ");
        appendNumber(&line, id);
    }
    appendAscii(&line, "\t");
    appendElement(&line, provider);
    writeLine(&line);
    if (id == kFocusChangedEventId && provider)
        writeFocusedWindow(provider);
    return S_OK;
}

HRESULT WINAPI UiaRaiseAutomationPropertyChangedEvent(IRawElementProviderSimple *provider,
                                                      PROPERTYID id, VARIANT oldValue,
                                                      VARIANT newValue)
{
    (void)oldValue;
    Line line = {.length = 0};
    appendAscii(&line, "property\t");
    const char *name = NULL;
    for (size_t i = 0; i < sizeof kProperties / sizeof *kProperties; ++i) {
        if (kProperties[i].id == id)
            name = kProperties[i].name;
    }
    if (name) {
        appendAscii(&line, name);
    } else {
        appendAscii(&line, "property ");
        appendNumber(&line, id);
    }
    appendAscii(&line, "\t");
    appendVariant(&line, &newValue);
    appendElement(&line, provider);
    writeLine(&line);
    return S_OK;
}

HRESULT WINAPI UiaRaiseNotificationEvent(IRawElementProviderSimple *provider, int kind,
                                         int processing, BSTR displayString, BSTR activityId)
{
    Line line = {.length = 0};
    appendAscii(&line, "notification\t");
    if ((unsigned)kind < sizeof kKinds / sizeof *kKinds)
        appendAscii(&line, kKinds[kind]);
    else
        appendNumber(&line, kind);
    appendAscii(&line, "/");
    if ((unsigned)processing < sizeof kProcessings / sizeof *kProcessings)
        appendAscii(&line, kProcessings[processing]);
    else
        appendNumber(&line, processing);
    if (activityId && SysStringLen(activityId)) {
        appendAscii(&line, " activity ");
        appendWide(&line, activityId, SysStringLen(activityId));
    }
    appendBstrField(&line, displayString);
    appendElement(&line, provider);
    writeLine(&line);
    return S_OK;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    (void)instance;
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        InitializeCriticalSection(&logLock);
        // Shows that the program loaded this file and not wine's own.
        WCHAR program[MAX_PATH];
        DWORD length = GetModuleFileNameW(NULL, program, MAX_PATH);
        Line line = {.length = 0};
        appendAscii(&line, "loaded\t");
        appendWide(&line, program, length);
        writeLine(&line);
    }
    return TRUE;
}
