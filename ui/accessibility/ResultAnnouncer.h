#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QWidget;

namespace kandorex {

// Speaks a new result line through the screen reader while the focus stays where the user typed:
// a reader speaks changes of the focused box only, so the line in the result box would go
// unheard. A box the program set back (a refused count back to 2) is told first, by its name and
// new text, in the same message: a reader may keep only the last message of a keystroke. How the
// reader is told is the system's own (platform::announce); nothing is shown or drawn.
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
    // Carries the announcements still to go out; they go with it.
    QObject deferred_;
};

} // namespace kandorex
