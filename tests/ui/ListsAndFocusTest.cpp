// The drop-down lists and the focus: a list that follows the text shown, completion in the model
// box, and what a box selects when it takes the focus.
#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QStyle>
#include <QStyleOptionComboBox>

class ListsAndFocusTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void picking_a_model_from_the_list_recomputes();
    void typed_model_completes_or_falls_back();
    void typing_inside_the_model_text_does_not_complete();
    void count_box_takes_focus_with_its_text_selected_data();
    void count_box_takes_focus_with_its_text_selected();
    void click_places_the_caret_without_selecting();
    void escape_from_a_list_opened_by_its_arrow_leaves_nothing_selected();
    void list_follows_the_text_data();
    void list_follows_the_text();
    void list_opened_and_closed_without_a_pick_keeps_the_text_data();
    void list_opened_and_closed_without_a_pick_keeps_the_text();
    void deleting_in_the_model_box_falls_back_without_completing_data();
    void deleting_in_the_model_box_falls_back_without_completing();
};

void ListsAndFocusTest::picking_a_model_from_the_list_recomputes()
{
    // State: 2 by 2. Action: open the model list, pick LCD 30. Expected: its line.
    focusAndSelectAll(model());
    press(Qt::Key_F4);
    QAbstractItemView *list = model()->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex lcd30 = list->model()->index(10, 0);
    list->setCurrentIndex(lcd30);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(model()->currentText(), QStringLiteral("LCD 30 英寸超薄拼接"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度1.33米×总高度0.81米=总面积1.07平方米"));

    // A pick with the mouse.
    press(Qt::Key_F4);
    QTRY_VERIFY(list->isVisible());
    const QRect lcd42 = list->visualRect(list->model()->index(9, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lcd42.center());
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(model()->currentText(), QStringLiteral("LCD 42 英寸超薄拼接"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度1.88米×总高度1.08米=总面积2.03平方米"));
}

void ListsAndFocusTest::typed_model_completes_or_falls_back()
{
    // Action: type "LCD 1". Expected: completion gives LCD 19, and the line is LCD 19's.
    focusAndSelectAll(model());
    typeText(QStringLiteral("LCD 1"));
    QCOMPARE(model()->currentText(), QStringLiteral("LCD 19 英寸超薄拼接"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度0.77米×总高度0.62米=总面积0.48平方米"));

    // Action: type a text no model starts with. Expected: back to the first model.
    model()->lineEdit()->selectAll();
    typeText(QStringLiteral("Q"));
    QCOMPARE(model()->currentText(), kFirstModel);
    QCOMPARE(result()->text(), kStartLine);
    QCOMPARE(dialogs_->shown.size(), 0);
}

void ListsAndFocusTest::typing_inside_the_model_text_does_not_complete()
{
    // State: DLD 56 shown. Action: select its 6 and type 0. Expected: DLD 50 and its line, with
    // the caret after the 0, where the user typed it: completion happens only at the text's end.
    focusAndSelectAll(model());
    typeText(QStringLiteral("DLD 5"));
    QCOMPARE(model()->currentText(), QStringLiteral("DLD 56 英寸背投拼接"));
    QLineEdit *edit = model()->lineEdit();
    edit->setSelection(5, 1);
    typeText(QStringLiteral("0"));
    QCOMPARE(model()->currentText(), QStringLiteral("DLD 50 英寸背投拼接"));
    QCOMPARE(edit->cursorPosition(), 6);
    QVERIFY(!edit->hasSelectedText());
    QCOMPARE(result()->text(), QStringLiteral("总宽度2.03米×总高度1.52米=总面积3.1平方米"));

    // Action: Home, then type C before the text. Expected: a text no model starts with falls
    // back to the first model; nothing is completed from the caret.
    press(Qt::Key_Home);
    typeText(QStringLiteral("C"));
    QCOMPARE(model()->currentText(), kFirstModel);
    QCOMPARE(result()->text(), kStartLine);
}

void ListsAndFocusTest::count_box_takes_focus_with_its_text_selected_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("Shift+Tab") << "Shift+Tab";
    QTest::newRow("back from the report") << "report";
}

void ListsAndFocusTest::count_box_takes_focus_with_its_text_selected()
{
    // State: the down box holds 5, focus elsewhere. Action: the box gets the focus one way.
    // Expected: its whole text is selected, so a typed 3 replaces it.
    QFETCH(QString, way);
    focusAndSelectAll(down());
    typeText(QStringLiteral("5"));
    if (way == QLatin1String("Tab")) {
        focusAndSelectAll(across());
        press(Qt::Key_Tab);
    } else if (way == QLatin1String("Shift+Tab")) {
        result()->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), result());
        press(Qt::Key_Backtab);
    } else {
        // The report takes the focus; closing it hands the focus back to the box. On Wayland the
        // compositor alone activates windows, and the report is gone before it would.
        if (QGuiApplication::platformName() == QLatin1String("wayland"))
            QSKIP("a Wayland client cannot activate its window: window_wayland.sh covers this");
        result()->setFocus(Qt::OtherFocusReason);
        down()->setFocus(Qt::OtherFocusReason);
        down()->lineEdit()->setCursorPosition(1);
        paste(QStringLiteral("x"));
        QCOMPARE(dialogs_->shown.size(), 1);
        dialogs_->shown.clear();
        window_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    }
    QTRY_COMPARE(QApplication::focusWidget(), down());
    QCOMPARE(down()->lineEdit()->selectedText(), down()->currentText());
    typeText(QStringLiteral("3"));
    QCOMPARE(down()->currentText(), QStringLiteral("3"));
    QCOMPARE(result()->text(), lineFor(2, 3));
    QCOMPARE(dialogs_->shown.size(), 0);
}

void ListsAndFocusTest::click_places_the_caret_without_selecting()
{
    // A click into the text of a box that had no focus puts the caret there, as in any edit.
    result()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), result());
    QLineEdit *edit = down()->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(2, edit->height() / 2));
    QTRY_COMPARE(QApplication::focusWidget(), down());
    QVERIFY(!edit->hasSelectedText());
}

void ListsAndFocusTest::escape_from_a_list_opened_by_its_arrow_leaves_nothing_selected()
{
    // State: the down box holds 5, the focus in the result box. Action: click the down box's
    // arrow, then Escape. Expected: the list closes and the box keeps the focus as a click gives
    // it, with nothing selected: only Tab selects the text.
    focusAndSelectAll(down());
    typeText(QStringLiteral("5"));
    result()->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), result());

    QStyleOptionComboBox option;
    option.initFrom(down());
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = down()->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                        QStyle::SC_ComboBoxArrow, down());
    QTest::mouseClick(down(), Qt::LeftButton, {}, arrow.center());
    QTRY_VERIFY(down()->view()->isVisible());
    press(Qt::Key_Escape);
    QTRY_VERIFY(!down()->view()->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), down());
    QCOMPARE(down()->currentText(), QStringLiteral("5"));
    QVERIFY2(!down()->lineEdit()->hasSelectedText(),
             qPrintable(down()->lineEdit()->selectedText()));
    QCOMPARE(beeps_->count(), 0);
}

void ListsAndFocusTest::list_follows_the_text_data()
{
    // How the text came to name an entry, then the step taken from it, and where that lands.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("expected");
    QTest::newRow("typed 9, Down") << "typed"
                                   << "Down"
                                   << "10";
    QTest::newRow("typed 9, Up") << "typed"
                                 << "Up"
                                 << "8";
    QTest::newRow("typed 9, wheel down") << "typed"
                                         << "wheel down"
                                         << "10";
    QTest::newRow("typed 9, wheel up") << "typed"
                                       << "wheel up"
                                       << "8";
    QTest::newRow("typed 9, list opened") << "typed"
                                          << "list"
                                          << "9";
    QTest::newRow("pasted 9, Down") << "pasted"
                                    << "Down"
                                    << "10";
    QTest::newRow("dropped 1 before the 2, Down") << "dropped"
                                                  << "Down"
                                                  << "13";
    QTest::newRow("typed 9, undone to 5, Down") << "undone"
                                                << "Down"
                                                << "6";
}

void ListsAndFocusTest::list_follows_the_text()
{
    QFETCH(QString, how);
    QFETCH(QString, step);
    QFETCH(QString, expected);
    QComboBox *box = across();
    focusAndSelectAll(box);
    if (how == QLatin1String("typed")) {
        typeText(QStringLiteral("9"));
    } else if (how == QLatin1String("pasted")) {
        paste(QStringLiteral("9"));
    } else if (how == QLatin1String("dropped")) {
        // A drop inserts at the caret: a 1 dropped before the 2 makes 12.
        QVERIFY(dropText(box->lineEdit(), QStringLiteral("1")));
        QCOMPARE(box->currentText(), QStringLiteral("12"));
    } else {
        typeText(QStringLiteral("5"));
        box->lineEdit()->selectAll();
        typeText(QStringLiteral("9"));
        box->lineEdit()->undo(); // as the context menu's Undo does
        QCOMPARE(box->currentText(), QStringLiteral("5"));
    }
    if (how == QLatin1String("typed") || how == QLatin1String("pasted"))
        QCOMPARE(box->currentText(), QStringLiteral("9"));
    const int named = box->findText(box->currentText());

    if (step == QLatin1String("Down")) {
        press(Qt::Key_Down);
    } else if (step == QLatin1String("Up")) {
        press(Qt::Key_Up);
    } else if (step.startsWith(QLatin1String("wheel"))) {
        const int delta = step == QLatin1String("wheel down") ? -120 : 120;
        const QPointF at(box->width() / 2.0, box->height() / 2.0);
        QWheelEvent wheel(at, box->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(box, &wheel);
    } else {
        press(Qt::Key_F4);
        QTRY_VERIFY(box->view()->isVisible());
        QCOMPARE(box->view()->currentIndex().row(), named);
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
    }
    QCOMPARE(box->currentText(), expected);
    QCOMPARE(result()->text(), lineFor(expected.toInt(), 2));
    QCOMPARE(beeps_->count(), 0);
}

void ListsAndFocusTest::list_opened_and_closed_without_a_pick_keeps_the_text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("closeKey");
    QTest::addColumn<int>("highlighted");
    QTest::newRow("names entry 9, Escape") << "9" << int(Qt::Key_Escape) << 8;
    QTest::newRow("names entry 9, F4") << "9" << int(Qt::Key_F4) << 8;
    QTest::newRow("names none, Escape") << "007" << int(Qt::Key_Escape) << -1;
    QTest::newRow("names none, Return") << "007" << int(Qt::Key_Return) << -1;
    QTest::newRow("names none, F4") << "007" << int(Qt::Key_F4) << -1;
    QTest::newRow("names none, Alt+Up")
        << "007" << (Qt::AltModifier | Qt::Key_Up).toCombined() << -1;
}

void ListsAndFocusTest::list_opened_and_closed_without_a_pick_keeps_the_text()
{
    // State: the across box holds a text. Action: open the list, close it. Expected: the entry
    // the text names is highlighted, or none; the text and the line stay as they were.
    QFETCH(QString, text);
    QFETCH(int, closeKey);
    QFETCH(int, highlighted);
    focusAndSelectAll(across());
    paste(text);
    const QString line = result()->text();
    QCOMPARE(line, lineFor(text.toInt(), 2).isEmpty() ? line : lineFor(text.toInt(), 2));
    QSignalSpy changes(across(), &QComboBox::editTextChanged);

    press(Qt::Key_F4);
    QAbstractItemView *list = across()->view();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->currentIndex().row(), highlighted);
    QCOMPARE(list->selectionModel()->hasSelection(), highlighted >= 0);
    QTest::keyClick(list, Qt::Key(closeKey & ~Qt::KeyboardModifierMask),
                    Qt::KeyboardModifiers(closeKey & Qt::KeyboardModifierMask));
    QTRY_VERIFY(!list->isVisible());

    QCOMPARE(across()->currentText(), text);
    QCOMPARE(result()->text(), line);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(dialogs_->shown.size(), 0);
}

void ListsAndFocusTest::deleting_in_the_model_box_falls_back_without_completing_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("keyText");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << QStringLiteral("\b");
    QTest::newRow("Delete with its X11 text") << int(Qt::Key_Delete) << QStringLiteral("\x7f");
}

void ListsAndFocusTest::deleting_in_the_model_box_falls_back_without_completing()
{
    // State: "LCD 1" typed and completed to LCD 19, the completion selected. Action: delete the
    // selection. Expected: "LCD 1" names no model, so the box falls back to the first model.
    focusAndSelectAll(model());
    typeText(QStringLiteral("LCD 1"));
    QCOMPARE(model()->currentText(), QStringLiteral("LCD 19 英寸超薄拼接"));
    QCOMPARE(model()->lineEdit()->selectedText(), QStringLiteral("9 英寸超薄拼接"));
    QFETCH(int, key);
    QFETCH(QString, keyText);
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, keyText);
    QCoreApplication::sendEvent(model(), &down);
    QCOMPARE(model()->currentText(), kFirstModel);
    QCOMPARE(result()->text(), kStartLine);
}

KANDOREX_WINDOW_TEST_MAIN(ListsAndFocusTest)

#include "ListsAndFocusTest.moc"
