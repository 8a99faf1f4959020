#pragma once
// What every window test starts from: a shown, active main window, a catcher that fails the test
// on any dialog it did not claim, the beeps it sounded, and keys and pastes sent where the user's
// go (to the widget with the keyboard focus).
#include "DialogCatcher.h"
#include "Main.h"
#include "platform/Platform.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QString>
#include <QTest>
#include <QUrl>
#include <memory>

inline const QString kStartLine = QStringLiteral("总宽度4.06米×总高度3.05米=总面积12.39平方米");
inline const QString kFirstModel = QStringLiteral("DLP100 英寸背投拼接");
inline const QString kAbcReport = QStringLiteral("'abc' is not a valid integer value.");

// Receives the URLs the window asks the desktop to open.
class UrlRecorder : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    void open(const QUrl &url) { opened.push_back(url); }
};

class WindowFixture : public QObject {
    Q_OBJECT

  private slots:
    // Run around every test function of the test classes derived from this one.
    void init();
    void cleanup();

  protected:
    template <typename T> T *child(const char *name) const
    {
        T *widget = window_->findChild<T *>(QLatin1String(name));
        if (widget == nullptr)
            qFatal("no widget %s", name);
        return widget;
    }
    QComboBox *across() const { return child<QComboBox>("cbbXn"); }
    QComboBox *down() const { return child<QComboBox>("cbbYn"); }
    QComboBox *model() const { return child<QComboBox>("cbbCellSel"); }
    QLineEdit *result() const { return child<QLineEdit>("edtView"); }

    // Keys go where the user's keys go: to the widget with the keyboard focus.
    void focusAndSelectAll(QComboBox *box);
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    static void typeText(const QString &text);
    static void paste(const QString &text);
    // Drags a text over the edit and drops it there, as the window system delivers a drop.
    static bool dropText(QLineEdit *edit, const QString &text);
    // Opens the focused box's context menu from the keyboard and triggers its Paste.
    static void pasteFromContextMenu(const QString &text);
    // The line the calculator gives for the start-up model with these counts.
    static QString lineFor(int across, int down);

    std::unique_ptr<TFormMain> window_;
    std::unique_ptr<DialogCatcher> dialogs_;
    std::unique_ptr<QSignalSpy> beeps_;
};

// The window tests' application: offscreen unless the caller chose a platform (xcb under Xvfb,
// wayland under weston), and on Windows the system's own, the only one the program links;
// prepared as the program prepares its own (desktop entry, translations); the test programs end
// as the program does.
class WindowTestApplication : public QApplication {
  public:
    WindowTestApplication(int &argc, char **argv);
};

#define KANDOREX_WINDOW_TEST_MAIN(TestClass)                                                       \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        WindowTestApplication application(argc, argv);                                             \
        TestClass test;                                                                            \
        return kandorex::platform::endAfterEventLoop(QTest::qExec(&test, argc, argv));             \
    }
