// Linux and other Unix desktops: a message reaches the screen reader (Orca, over AT-SPI) as an
// unseen notification of the window coming into view, which Orca reads out, puts on a braille
// display and keeps in its notification history. (Qt 6.8's own announcement would be spoken and
// brailled, but Orca keeps no history of announcements.)
#include "platform/Platform.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QWidget>

namespace kandorex::platform {
namespace {

const QString kNotificationName = QStringLiteral("kandorex-notification");

// The notification a reader hears, with no widget behind it: it names the window as its parent
// but is not among the window's children, so a reader meets it only through its events. It has
// no name of its own and one child, the message as static text: Orca speaks a notification's role
// and name and then the texts inside it, but puts only those texts on a braille display and in
// its notification history (a text equal to the name is left out as a repeat).
class Notification : public QAccessibleObject {
  public:
    Notification(QObject *holder, QWidget *window) : QAccessibleObject(holder), window_(window) {}

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(window_);
    }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(message()) : nullptr;
    }
    int childCount() const override { return 1; }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child != nullptr && child->object() == message() ? 0 : -1;
    }
    QString text(QAccessible::Text) const override { return QString(); }
    QAccessible::Role role() const override { return QAccessible::Notification; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }

  private:
    // The holder of the message, the holder's only child.
    QObject *message() const { return object()->children().value(0); }
    QWidget *window_;
};

// The message inside the notification: its name is the holder's object name.
class NotificationMessage : public QAccessibleObject {
  public:
    explicit NotificationMessage(QObject *holder) : QAccessibleObject(holder) {}

    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(object()->parent());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? object()->objectName() : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override { return {}; }
    QRect rect() const override { return {}; }
};

} // namespace

void announce(QWidget *window, const QString &message)
{
    // Each message is a new notification: Orca 48 keeps what it has read of an object, and would
    // read a reused one with its first message. The last one stays until the next, since a reader
    // reads it after the event.
    delete window->findChild<QObject *>(kNotificationName, Qt::FindDirectChildrenOnly);
    auto *notification = new QObject(window);
    notification->setObjectName(kNotificationName);
    auto *text = new QObject(notification);
    text->setObjectName(message);
    // The interfaces are kept by the toolkit, which deletes them with their holders.
    QAccessible::registerAccessibleInterface(new Notification(notification, window));
    QAccessible::registerAccessibleInterface(new NotificationMessage(text));
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(notification);
    QAccessibleEvent shown(iface, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

} // namespace kandorex::platform
