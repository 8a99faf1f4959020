// The Windows program carries its own Chinese catalogue of the toolkit's texts (ui/translations/).
// Every text the toolkit asks a translator for while the user goes through the window must be
// answered by it: the context menus of every box, the error report with its details shown and
// hidden, and the actions a screen reader names. A toolkit version that asks for a new text, or a
// catalogue entry with a typo in its source, shows up here as an unanswered text.
#include "WindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMessageBox>
#include <QSet>
#include <QTranslator>
#include <algorithm>

namespace {

// Asks the program's own catalogue and notes each question, with whether it had an answer.
class RecordingTranslator : public QTranslator {
  public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        const QString answer = QTranslator::translate(context, sourceText, disambiguation, n);
        // The window's own texts stand in its layout in Chinese already.
        if (qstrcmp(context, "TFormMain") == 0)
            return answer;
        const QString question =
            QLatin1String(context) + QStringLiteral(" | ") + QString::fromUtf8(sourceText) +
            (disambiguation != nullptr && *disambiguation != '\0'
                 ? QStringLiteral(" (") + QString::fromUtf8(disambiguation) + u')'
                 : QString());
        (answer.isEmpty() ? unanswered : answered).insert(question);
        return answer;
    }

    mutable QSet<QString> answered;
    mutable QSet<QString> unanswered;
};

} // namespace

class ToolkitTextsTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase();
    void cleanupTestCase();
    void context_menus_are_all_in_chinese();
    void error_report_buttons_are_in_chinese();
    void accessible_action_names_are_in_chinese();

  private:
    QStringList openAndReadContextMenu(QWidget *widget);
    static QStringList texts(const QMenu &menu);

    RecordingTranslator translator_;
};

void ToolkitTextsTest::initTestCase()
{
    QVERIFY2(translator_.load(QStringLiteral(":/i18n/kandorex_toolkit_zh_CN.qm")),
             "the program's toolkit catalogue is not in the test's resources");
    // Installed last, it is asked first: the catalogue answers wherever it can, and any text it
    // leaves to another translator (the distribution's on Linux) is still noted.
    QCoreApplication::installTranslator(&translator_);
}

void ToolkitTextsTest::cleanupTestCase()
{
    QCoreApplication::removeTranslator(&translator_);
    QStringList unanswered(translator_.unanswered.cbegin(), translator_.unanswered.cend());
    unanswered.sort();
    QVERIFY2(unanswered.isEmpty(),
             qPrintable(QStringLiteral("toolkit texts the catalogue does not answer:\n  ") +
                        unanswered.join(QStringLiteral("\n  "))));
    // The test went through the window: an empty record would prove nothing.
    QVERIFY(translator_.answered.size() >= 10);
}

QStringList ToolkitTextsTest::texts(const QMenu &menu)
{
    QStringList result;
    for (QAction *action : menu.actions()) {
        if (action->isSeparator())
            continue;
        result << action->text();
        if (action->menu() != nullptr)
            result << texts(*action->menu());
    }
    return result;
}

QStringList ToolkitTextsTest::openAndReadContextMenu(QWidget *widget)
{
    widget->setFocus(Qt::OtherFocusReason);
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5),
                            widget->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(widget, &event);
    QMenu *menu = nullptr;
    if (!QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); }))
        return {};
    const QStringList result = texts(*menu);
    menu->close();
    return result;
}

void ToolkitTextsTest::context_menus_are_all_in_chinese()
{
    // Each box the user can right-click: the two count boxes' fields and the result line.
    for (QWidget *widget :
         {static_cast<QWidget *>(across()->lineEdit()), static_cast<QWidget *>(down()->lineEdit()),
          static_cast<QWidget *>(result())}) {
        const QStringList entries = openAndReadContextMenu(widget);
        QVERIFY2(!entries.isEmpty(), qPrintable(widget->objectName() + " showed no menu"));
        // A Chinese entry, not the toolkit's English left in place: each has a CJK character.
        for (const QString &entry : entries) {
            const bool chinese = std::any_of(entry.cbegin(), entry.cend(), [](QChar c) {
                return c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff;
            });
            QVERIFY2(chinese, qPrintable(QStringLiteral("not in Chinese: ") + entry));
        }
    }
    QVERIFY(openAndReadContextMenu(down()->lineEdit())
                .contains(QStringLiteral("粘贴(&P)") + u'\t' + QStringLiteral("Ctrl+V")));
}

void ToolkitTextsTest::error_report_buttons_are_in_chinese()
{
    // A long refused paste shows its whole text under the details button, which the user may
    // open and close again.
    focusAndSelectAll(down());
    int detailClicks = 0;
    dialogs_->beforeClosing = [&detailClicks](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        if (box == nullptr)
            return;
        for (int click = 0; click < 2; ++click) {
            for (QAbstractButton *button : box->buttons()) {
                if (box->buttonRole(button) == QMessageBox::ActionRole) {
                    button->click();
                    ++detailClicks;
                }
            }
        }
    };
    paste(QString(2000, u'q'));
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(detailClicks, 2);
    const QStringList buttons = dialogs_->shown.takeFirst().buttonTexts;
    QVERIFY2(buttons.contains(QStringLiteral("确定")), qPrintable(buttons.join(u'|')));
    QVERIFY2(buttons.contains(QStringLiteral("显示详情...")), qPrintable(buttons.join(u'|')));
}

void ToolkitTextsTest::accessible_action_names_are_in_chinese()
{
    // What a screen reader says of what it can do with each control.
    int named = 0;
    for (QWidget *widget : window_->findChildren<QWidget *>()) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        QAccessibleActionInterface *actions =
            accessible != nullptr ? accessible->actionInterface() : nullptr;
        if (actions == nullptr)
            continue;
        for (const QString &action : actions->actionNames()) {
            const QString name = actions->localizedActionName(action);
            QVERIFY2(name != action, qPrintable(QStringLiteral("untranslated action ") + action));
            actions->localizedActionDescription(action);
            ++named;
        }
    }
    QVERIFY(named > 0);
}

KANDOREX_WINDOW_TEST_MAIN(ToolkitTextsTest)
#include "ToolkitTextsTest.moc"
