/*
 * Gives each test a freshly shown, active main window with a dialog catcher and a spy on its
 * beeped signal, then tears them down and fails the test if any dialog went unclaimed. The key,
 * paste, drop and context-menu helpers all act on the widget holding the keyboard focus, so tests
 * follow the user's own route. The application class picks the platform before QApplication
 * starts.
 */
#include "WindowFixture.h"

#include "Application.h"
#include "input/SingleLinePaste.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMap>
#include <QMenu>
#include <QMimeData>
#include <QPair>

void WindowFixture::init()
{
    dialogs_ = std::make_unique<DialogCatcher>();
    window_ = std::make_unique<TFormMain>();
    // Built per test, so every test's beep count starts at zero.
    beeps_ = std::make_unique<QSignalSpy>(window_.get(), &TFormMain::beeped);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    window_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void WindowFixture::cleanup()
{
    // The window goes first so that dialogs shown while it is destroyed are still recorded.
    window_.reset();
    // Any box the test did not claim is a failure, not a hang.
    const auto unexpected = dialogs_->shown;
    // Reset before the check, because a failing QCOMPARE returns at once and would skip it.
    dialogs_.reset();
    QCOMPARE(unexpected.size(), 0);
}

void WindowFixture::focusAndSelectAll(QComboBox *box)
{
    // The offscreen platform has no window manager to hand activation back after a message box.
    if (!window_->isActiveWindow()) {
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    box->setFocus(Qt::TabFocusReason);
    // Focus can arrive a moment after setFocus, so this waits for it.
    QTRY_COMPARE(QApplication::focusWidget(), box);
    // With the whole text selected, the next typed key replaces it rather than appending.
    box->lineEdit()->selectAll();
}

void WindowFixture::press(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    // A failed check returns from here, so no key is sent to a null widget.
    QVERIFY2(focus != nullptr, "no widget has the keyboard focus");
    QTest::keyClick(focus, key, modifiers);
}

void WindowFixture::typeText(const QString &text)
{
    QWidget *focus = QApplication::focusWidget();
    QVERIFY2(focus != nullptr, "no widget has the keyboard focus");
    QTest::keyClicks(focus, text);
}

void WindowFixture::paste(const QString &text)
{
    QApplication::clipboard()->setText(text);
    // Shift+Insert pastes through the focused widget's own key handling.
    press(Qt::Key_Insert, Qt::ShiftModifier);
}

bool WindowFixture::dropText(QLineEdit *edit, const QString &text)
{
    QMimeData data;
    data.setText(text);
    // Two pixels in from the left edge and halfway down lies inside the edit.
    const QPoint at(2, edit->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(edit, &drop);
    // Enter, move, then drop, in that order; the result is whether the edit accepted the drop.
    return drop.isAccepted();
}

void WindowFixture::pasteFromContextMenu(const QString &text)
{
    QApplication::clipboard()->setText(text);
    QWidget *focus = QApplication::focusWidget();
    QVERIFY(focus != nullptr);
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                focus->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(focus, &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *pasteAction = kandorex::standardPasteAction(*menu);
    QVERIFY(pasteAction != nullptr);
    QVERIFY(pasteAction->isEnabled());
    pasteAction->trigger();
    menu->close();
    // Waiting until no popup remains keeps the next key from reaching the menu.
    QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
}

QString WindowFixture::lineFor(int across, int down)
{
    // Worked by hand from the first model's 2.032 m by 1.524 m, for the counts the tests use.
    static const QMap<QPair<int, int>, QString> lines{
        {{5, 2}, QStringLiteral("总宽度10.16米×总高度3.05米=总面积30.97平方米")},
        {{2, 5}, QStringLiteral("总宽度4.06米×总高度7.62米=总面积30.97平方米")},
        {{3, 2}, QStringLiteral("总宽度6.1米×总高度3.05米=总面积18.58平方米")},
        {{2, 3}, QStringLiteral("总宽度4.06米×总高度4.57米=总面积18.58平方米")},
        {{10, 2}, QStringLiteral("总宽度20.32米×总高度3.05米=总面积61.94平方米")},
        {{8, 2}, QStringLiteral("总宽度16.26米×总高度3.05米=总面积49.55平方米")},
        {{9, 2}, QStringLiteral("总宽度18.29米×总高度3.05米=总面积55.74平方米")},
        {{6, 2}, QStringLiteral("总宽度12.19米×总高度3.05米=总面积37.16平方米")},
        {{2, 12}, QStringLiteral("总宽度4.06米×总高度18.29米=总面积74.32平方米")},
        {{13, 2}, QStringLiteral("总宽度26.42米×总高度3.05米=总面积80.52平方米")},
        {{2, 2}, kStartLine},
    };
    // A pair not in the table gives an empty string.
    return lines.value({across, down});
}

namespace {

int &withPlatformDefault(int &argc)
{
#ifndef Q_OS_WIN
    // Must be set before the QApplication constructor reads it, which is why this runs inside its
    // argument list.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    return argc;
}

} // namespace

WindowTestApplication::WindowTestApplication(int &argc, char **argv)
    : QApplication(withPlatformDefault(argc), argv)
{
    kandorex::prepareApplication(*this);
}
