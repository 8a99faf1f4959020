// Windows: the system's own calls where the window asks for a system service.
#include "platform/Platform.h"

#include <windows.h>

namespace kandorex::platform {

void messageBeep()
{
    // Sound type 1 names no sound of its own, so Windows plays the default beep, which the user
    // may have set in the sound settings.
    MessageBeep(1);
}

void keepWindowFixed(QWidget *)
{
    // The window's fixed border and the toolkit's answer to the size limits query already keep it
    // at its size; the system draws no maximise button for it.
}

QString toolkitTranslationsFolder()
{
    // One self-contained program: the toolkit's translations are built into it.
    return QStringLiteral(":/i18n");
}

} // namespace kandorex::platform
