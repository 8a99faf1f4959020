#include "ResultAnnouncer.h"

#include "platform/Platform.h"

#include <QAccessible>
#include <QWidget>

namespace kandorex {

ResultAnnouncer::ResultAnnouncer(QWidget *window) : window_(window) {}

ResultAnnouncer::~ResultAnnouncer() = default;

void ResultAnnouncer::boxReplaced(const QWidget *box, const QString &text)
{
    // The start-up texts are read with the window; only what the user changed is announced.
    if (window_->isVisible())
        pending_.push_back(box->accessibleName() + u' ' + text);
}

void ResultAnnouncer::resultReplaced(const QString &line)
{
    if (window_->isVisible())
        pending_.push_back(line);
}

void ResultAnnouncer::changeHandled()
{
    const QString message = pending_.join(QStringLiteral(", "));
    pending_.clear();
    if (message.isEmpty())
        return;
    lastMessage_ = message;
    // Told once the event that made the change is handled: the box's own caret and selection
    // events come at its end, and Orca, reading them after the message, would put the box back on
    // the braille display at once.
    QMetaObject::invokeMethod(
        &deferred_, [this, message] { announce(message); }, Qt::QueuedConnection);
}

void ResultAnnouncer::announce(const QString &message)
{
    if (QAccessible::isActive())
        platform::announce(window_, message);
}

} // namespace kandorex
