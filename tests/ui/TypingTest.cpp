// Keys typed into the boxes: which characters a count box takes, which it refuses with a beep,
// and what the keys that move and delete do.
#include "WindowFixture.h"

#include <QClipboard>
#include <QInputMethodEvent>

class TypingTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void typed_count_is_checked_data();
    void typed_count_is_checked();
    void delete_key_empties_to_two();
    void refused_keys_beep_and_change_nothing_data();
    void refused_keys_beep_and_change_nothing();
    void navigation_keys_pass_without_beep();
    void input_method_text_is_filtered();
    void enter_leaves_the_lists_unchanged();
    void arrow_keys_step_through_the_counts();
    void typing_into_the_result_box_lasts_until_the_next_change();
    void first_digit_after_start_up_replaces_the_two();
    void delete_key_with_its_x11_text_deletes_without_beep();
    void count_boxes_ask_input_methods_for_digits();
};

void TypingTest::typed_count_is_checked_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("line");
    QTest::newRow("0 becomes 2") << "0"
                                 << "2" << kStartLine;
    QTest::newRow("17 becomes 2") << "17"
                                  << "2" << kStartLine;
    QTest::newRow("16 stays") << "16"
                              << "16"
                              << QStringLiteral("总宽度32.51米×总高度3.05米=总面积99.1平方米");
    QTest::newRow("1 stays") << "1"
                             << "1" << QStringLiteral("总宽度2.03米×总高度3.05米=总面积6.19平方米");
    QTest::newRow("9 stays") << "9"
                             << "9"
                             << QStringLiteral("总宽度18.29米×总高度3.05米=总面积55.74平方米");
}

void TypingTest::typed_count_is_checked()
{
    // State: the across box's text selected. Action: type. Expected: the count check's outcome.
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QFETCH(QString, line);
    focusAndSelectAll(across());
    typeText(typed);
    QCOMPARE(across()->currentText(), kept);
    QCOMPARE(result()->text(), line);
    QCOMPARE(beeps_->count(), 0);
}

void TypingTest::delete_key_empties_to_two()
{
    // State: down box holds 5. Action: select all, Delete. Expected: the empty text becomes 2.
    focusAndSelectAll(down());
    typeText(QStringLiteral("5"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度4.06米×总高度7.62米=总面积30.97平方米"));
    down()->lineEdit()->selectAll();
    press(Qt::Key_Delete);
    QCOMPARE(down()->currentText(), QStringLiteral("2"));
    QCOMPARE(result()->text(), kStartLine);
    QCOMPARE(beeps_->count(), 0);
}

void TypingTest::refused_keys_beep_and_change_nothing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier);
    QTest::newRow("space") << int(Qt::Key_Space) << int(Qt::NoModifier);
    QTest::newRow("letter") << int(Qt::Key_A) << int(Qt::NoModifier);
    QTest::newRow("Alt+letter") << int(Qt::Key_A) << int(Qt::AltModifier);
    // AltGr arrives as Ctrl+Alt on Windows and types its character: AltGr+7 on a German keyboard.
    QTest::newRow("AltGr+7 brace")
        << int(Qt::Key_BraceLeft) << int(Qt::ControlModifier | Qt::AltModifier);
    QTest::newRow("minus") << int(Qt::Key_Minus) << int(Qt::NoModifier);
    QTest::newRow("dollar") << int(Qt::Key_Dollar) << int(Qt::ShiftModifier);
}

void TypingTest::refused_keys_beep_and_change_nothing()
{
    // State: across box holds 12, cursor at the end, nothing selected; the clipboard holds 7.
    // Action: the key. Expected: one beep; text, clipboard and result line as they were.
    QFETCH(int, key);
    QFETCH(int, modifiers);
    for (QComboBox *box : {across(), down()}) {
        focusAndSelectAll(box);
        typeText(QStringLiteral("12"));
        const QString line = result()->text();
        QApplication::clipboard()->setText(QStringLiteral("7"));
        box->lineEdit()->end(false);
        beeps_->clear();

        press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(beeps_->count(), 1);
        QCOMPARE(box->currentText(), QStringLiteral("12"));
        QCOMPARE(box->count(), 16);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("7"));
        QCOMPARE(result()->text(), line);
        QCOMPARE(QApplication::focusWidget(), box);
    }
}

void TypingTest::navigation_keys_pass_without_beep()
{
    // State: across box holds 12. Action: Home, Delete. Expected: 2 without a beep; then End, Left
    // and Right move without changing it.
    focusAndSelectAll(across());
    typeText(QStringLiteral("12"));
    press(Qt::Key_Home);
    press(Qt::Key_Delete);
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
    press(Qt::Key_End);
    press(Qt::Key_Left);
    press(Qt::Key_Right);
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
    QCOMPARE(beeps_->count(), 0);
    QCOMPARE(result()->text(), kStartLine);
}

void TypingTest::input_method_text_is_filtered()
{
    // State: the across box's text selected. Action: an input method commits "1五". Expected: the
    // digit enters, the Chinese character is refused with a beep.
    focusAndSelectAll(across());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("1五"));
    QCoreApplication::sendEvent(across(), &commit);
    QCOMPARE(across()->currentText(), QStringLiteral("1"));
    QCOMPARE(beeps_->count(), 1);
    QCOMPARE(result()->text(), QStringLiteral("总宽度2.03米×总高度3.05米=总面积6.19平方米"));

    // Action: a commit of digits only. Expected: it passes as it is.
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("6"));
    QCoreApplication::sendEvent(across(), &digits);
    QCOMPARE(across()->currentText(), QStringLiteral("16"));
    QCOMPARE(beeps_->count(), 1);
}

void TypingTest::enter_leaves_the_lists_unchanged()
{
    // State: a model text typed that is in no list. Action: Enter. Expected: the list is unchanged.
    focusAndSelectAll(model());
    model()->lineEdit()->insert(QStringLiteral("LCD 42 英寸超薄拼接"));
    press(Qt::Key_Return);
    QCOMPARE(model()->count(), 13);
    QCOMPARE(model()->currentText(), QStringLiteral("LCD 42 英寸超薄拼接"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度1.88米×总高度1.08米=总面积2.03平方米"));
    focusAndSelectAll(across());
    typeText(QStringLiteral("7"));
    press(Qt::Key_Return);
    QCOMPARE(across()->count(), 16);
    QCOMPARE(across()->findText(QStringLiteral("7")), 6);
}

void TypingTest::arrow_keys_step_through_the_counts()
{
    // State: 2 across. Action: Down, Down, Up. Expected: 3, 4, then 3, each recomputed.
    focusAndSelectAll(across());
    press(Qt::Key_Down);
    QCOMPARE(across()->currentText(), QStringLiteral("3"));
    press(Qt::Key_Down);
    QCOMPARE(across()->currentText(), QStringLiteral("4"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度8.13米×总高度3.05米=总面积24.77平方米"));
    press(Qt::Key_Up);
    QCOMPARE(across()->currentText(), QStringLiteral("3"));
    QCOMPARE(beeps_->count(), 0);

    // After a reset to 2 the arrows step from 2 again.
    across()->lineEdit()->selectAll();
    typeText(QStringLiteral("0"));
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
    press(Qt::Key_Down);
    QCOMPARE(across()->currentText(), QStringLiteral("3"));
}

void TypingTest::typing_into_the_result_box_lasts_until_the_next_change()
{
    focusAndSelectAll(down());
    result()->setFocus();
    result()->selectAll();
    typeText(QStringLiteral("note"));
    QCOMPARE(result()->text(), QStringLiteral("note"));
    QCOMPARE(beeps_->count(), 0);
    focusAndSelectAll(down());
    typeText(QStringLiteral("2"));
    QCOMPARE(result()->text(), kStartLine);
}

void TypingTest::first_digit_after_start_up_replaces_the_two()
{
    // State: the window just came up. Action: type 5. Expected: 5 across, not "25" refused.
    QTRY_COMPARE(QApplication::focusWidget(), across());
    QCOMPARE(across()->lineEdit()->selectedText(), QStringLiteral("2"));
    typeText(QStringLiteral("5"));
    QCOMPARE(across()->currentText(), QStringLiteral("5"));
    QCOMPARE(result()->text(), lineFor(5, 2));
}

void TypingTest::delete_key_with_its_x11_text_deletes_without_beep()
{
    // A real X server gives Delete the text U+007F. State: across 12, caret at the start.
    // Action: Delete. Expected: "2", no beep.
    focusAndSelectAll(across());
    typeText(QStringLiteral("12"));
    across()->lineEdit()->home(false);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    QCoreApplication::sendEvent(across(), &del);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(QChar(0x7F)));
    QCoreApplication::sendEvent(across(), &up);
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
    QCOMPARE(beeps_->count(), 0);
}

void TypingTest::count_boxes_ask_input_methods_for_digits()
{
    // Input methods ask the widget with the focus, which is the combo box, not its line edit.
    for (QComboBox *box : {across(), down()}) {
        const auto hints = Qt::InputMethodHints(box->inputMethodQuery(Qt::ImHints).toInt());
        QVERIFY(hints.testFlag(Qt::ImhDigitsOnly));
    }
    const auto modelHints = Qt::InputMethodHints(model()->inputMethodQuery(Qt::ImHints).toInt());
    QVERIFY(!modelHints.testFlag(Qt::ImhDigitsOnly));
}

KANDOREX_WINDOW_TEST_MAIN(TypingTest)

#include "TypingTest.moc"
