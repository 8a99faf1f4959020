// Windows: the system's own calls where the window asks for a system service.
#include "platform/Platform.h"

#include <windows.h>
#include <QWidget>

namespace kandorex::platform {

void messageBeep()
{
    // Sound type 1 names no sound of its own, so Windows plays the default beep, which the user
    // may have set in the sound settings.
    MessageBeep(1);
}

void keepWindowFixed(QWidget *window)
{
    // A thin border with no sizing frame, as a fixed window has on Windows: the toolkit's answer
    // to the size limits query alone would keep the size but still offer the sizing cursors.
    window->setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
}

QString systemSansFace()
{
    // Windows still has MS Sans Serif, but as a bitmap face in a few sizes: it neither scales with
    // the monitor's density nor has Chinese characters (the system borrows them from another
    // face). Windows 10 and 11 show Chinese texts in Microsoft YaHei UI, on every language edition.
    return QStringLiteral("Microsoft YaHei UI");
}

ToolkitCatalogue toolkitTranslations()
{
    // One self-contained program: it carries its own translation of the toolkit's texts that its
    // window shows (ui/translations/), in its own language. Nothing is read from the program's
    // folder, where anyone may have put a file.
    return {QStringLiteral(":/i18n"), QStringLiteral("kandorex_toolkit")};
}

// The toolkit asks Windows for its fonts as it needs them: there is no configuration to read ahead.
FontConfigurationReader::FontConfigurationReader() = default;

FontConfigurationReader::~FontConfigurationReader() = default;

void FontConfigurationReader::wait() {}

int endAfterEventLoop(int status)
{
    // The toolkit's teardown is safe here: the objects go down in order, as they were made.
    return status;
}

} // namespace kandorex::platform
