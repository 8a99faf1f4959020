#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QWidget;

namespace kandorex {

// Speaks a new result line through the screen reader while the focus stays where the user typed:
// a reader speaks changes of the focused box only, so the line in the result box would go
// unheard. A box the program set back (a refused count back to 2) is told first, by its name and
// new text. Nothing is shown or drawn: it is an unseen notification object of the window coming
// into view, which Orca reads out, puts on a braille display and keeps in its notification
// history. (Qt 6.8's own announcement would be spoken and brailled, but Orca keeps no history of
// announcements.)
class ResultAnnouncer {
  public:
    explicit ResultAnnouncer(QWidget *window);
    ~ResultAnnouncer();
    ResultAnnouncer(const ResultAnnouncer &) = delete;
    ResultAnnouncer &operator=(const ResultAnnouncer &) = delete;

    // The program replaced the text of `box` while handling the user's change.
    void boxReplaced(const QWidget *box, const QString &text);
    // The program wrote a new result line.
    void resultReplaced(const QString &line);
    // The user's change is handled: speaks what it changed, once.
    void changeHandled();

    // What the last announcement said (or is about to say: it goes out once the event that made
    // the change is handled).
    QString lastMessage() const { return lastMessage_; }

  private:
    void announce(const QString &message);

    QWidget *window_;
    QStringList pending_;
    QString lastMessage_;
    // Stands for the unseen notification of the last message, with the message as its child;
    // owned by the window.
    QPointer<QObject> notification_;
    // Carries the announcements still to go out; they go with it.
    QObject deferred_;
};

} // namespace kandorex
