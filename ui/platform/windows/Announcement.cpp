// Windows: a message reaches the screen reader (NVDA, Narrator, JAWS) as a UI Automation
// notification from the window, which readers speak from the application that has the focus and
// NVDA also flashes on a braille display. The toolkit's bridge speaks UI Automation only, and
// raises a notification for two of its events alone; neither needs an object of our own.
#include "platform/Platform.h"

#include <QAccessible>
#include <QWidget>

namespace kandorex::platform {

void announce(QWidget *window, const QString &message)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // Qt 6.8 gives announcements a UI Automation notification of their own (processing "all":
    // queued after what the reader is saying, not in place of it).
    QAccessibleAnnouncementEvent announcement(window, message);
    QAccessible::updateAccessibility(&announcement);
#else
    // Qt 6.4 turns a value change that carries a text into a notification ("important, most
    // recent"), and nothing else. The sender is the window, never a combo box: for a combo box
    // the bridge would first pick the list entry that bears the text.
    QAccessibleValueChangeEvent changed(window, message);
    QAccessible::updateAccessibility(&changed);
#endif
}

} // namespace kandorex::platform
