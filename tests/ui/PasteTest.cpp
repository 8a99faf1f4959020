// Text pasted or dropped into the boxes: its first line taken, a bad count reported, and the
// report's text shortened and shown as plain text.
#include "ErrorReport.h"
#include "WindowFixture.h"

#include <QClipboard>

class PasteTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void pasted_count_is_checked_data();
    void pasted_count_is_checked();
    void pasted_letters_are_reported_until_mended();
    void report_shows_markup_as_plain_text();
    void report_of_a_long_paste_fits_the_screen();
    void program_replacements_raise_no_change();
    void pasted_text_is_cut_at_its_first_line_break_data();
    void pasted_text_is_cut_at_its_first_line_break();
    void paste_between_existing_characters_keeps_them();
    void length_limit_cuts_between_whole_characters();
    void report_shortens_only_past_its_threshold_data();
    void report_shortens_only_past_its_threshold();
    void report_shortening_keeps_whole_characters();
    void full_stop_rule_data();
    void full_stop_rule();
};

void PasteTest::pasted_count_is_checked_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("line");
    QTest::newRow("007") << "007"
                         << "007" << QStringLiteral("总宽度14.22米×总高度3.05米=总面积43.35平方米");
    QTest::newRow("blank 5") << " 5"
                             << " 5"
                             << QStringLiteral("总宽度10.16米×总高度3.05米=总面积30.97平方米");
    QTest::newRow("$10 is 16") << "$10"
                               << "$10"
                               << QStringLiteral("总宽度32.51米×总高度3.05米=总面积99.1平方米");
    QTest::newRow("x11 is 17") << "x11"
                               << "2" << kStartLine;
    QTest::newRow("$FFFFFFFF is -1") << "$FFFFFFFF"
                                     << "2" << kStartLine;
}

void PasteTest::pasted_count_is_checked()
{
    // State: the across box's text selected. Action: Shift+Insert. Expected: as the check says.
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    QFETCH(QString, line);
    focusAndSelectAll(across());
    paste(pasted);
    QCOMPARE(across()->currentText(), kept);
    QCOMPARE(result()->text(), line);
}

void PasteTest::pasted_letters_are_reported_until_mended()
{
    // State: 3 across. Action: paste abc into the across box. Expected: the report, the box keeps
    // abc, the line stays; every later change fails the same way until the count is mended.
    focusAndSelectAll(across());
    typeText(QStringLiteral("3"));
    const QString line = result()->text();
    across()->lineEdit()->selectAll();
    paste(QStringLiteral("abc"));

    QCOMPARE(dialogs_->shown.size(), 1);
    const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
    QCOMPARE(report.text, kAbcReport);
    QCOMPARE(report.title, QStringLiteral("ui_paste_tests"));
    QCOMPARE(report.icon, QMessageBox::Critical);
    QCOMPARE(report.buttonCount, 1);
    QCOMPARE(across()->currentText(), QStringLiteral("abc"));
    QCOMPARE(result()->text(), line);

    focusAndSelectAll(model());
    press(Qt::Key_Down);
    QCOMPARE(model()->currentText(), QStringLiteral("DLP 86 英寸背投拼接"));
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(dialogs_->shown.takeFirst().text, kAbcReport);
    QCOMPARE(result()->text(), line);

    focusAndSelectAll(across());
    typeText(QStringLiteral("5"));
    QCOMPARE(result()->text(), QStringLiteral("总宽度8.73米×总高度2.62米=总面积22.9平方米"));
    QCOMPARE(dialogs_->shown.size(), 0);
}

void PasteTest::report_shows_markup_as_plain_text()
{
    focusAndSelectAll(down());
    paste(QStringLiteral("<b>x</b><img src=\"file:///etc/passwd\">"));
    QCOMPARE(dialogs_->shown.size(), 1);
    const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
    QCOMPARE(report.format, Qt::PlainText);
    QCOMPARE(
        report.text,
        QStringLiteral("'<b>x</b><img src=\"file:///etc/passwd\">' is not a valid integer value."));
}

void PasteTest::report_of_a_long_paste_fits_the_screen()
{
    // Action: paste 5,000 letters into the down box. Expected: the box shows both ends of the
    // message, the whole of it is in the details, and the box stays within the screen.
    const QString pasted(5000, u'q');
    const QString message = u'\'' + pasted + QStringLiteral("' is not a valid integer value.");
    focusAndSelectAll(down());
    paste(pasted);
    QCOMPARE(dialogs_->shown.size(), 1);
    const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
    QCOMPARE(report.detailedText, message);
    QVERIFY(report.text.startsWith(message.left(400)));
    QVERIFY(report.text.endsWith(message.right(400)));
    QVERIFY(report.text.size() < 1000);
    QCOMPARE(down()->currentText(), pasted);
}

void PasteTest::program_replacements_raise_no_change()
{
    // State: the across box holds abc, so every calculation fails. Action: type a model text
    // that names no model. Expected: one report for the edit; the program's reset of the model
    // box and of the line raise no change of their own, so no second report.
    focusAndSelectAll(across());
    paste(QStringLiteral("abc"));
    QCOMPARE(dialogs_->shown.size(), 1);
    dialogs_->shown.clear();

    focusAndSelectAll(model());
    typeText(QStringLiteral("Q"));
    QCOMPARE(model()->currentText(), kFirstModel);
    QCOMPARE(dialogs_->shown.size(), 1);
    QCOMPARE(dialogs_->shown.takeFirst().text, kAbcReport);
}

void PasteTest::pasted_text_is_cut_at_its_first_line_break_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("across, LF, Shift+Insert") << "cbbXn"
                                              << "keys"
                                              << "5\n"
                                              << "5";
    QTest::newRow("across, CR LF, menu") << "cbbXn"
                                         << "menu"
                                         << "5\r\n"
                                         << "5";
    QTest::newRow("down, CR, dropped before the 2") << "cbbYn"
                                                    << "drop"
                                                    << "1\r7"
                                                    << "12";
    QTest::newRow("down, line separator") << "cbbYn"
                                          << "keys" << QStringLiteral("5\u20287") << "5";
    QTest::newRow("down, break first: empty, so 2") << "cbbYn"
                                                    << "keys"
                                                    << "\n5"
                                                    << "2";
    QTest::newRow("model, LF, Ctrl+V") << "cbbCellSel"
                                       << "keys" << QStringLiteral("LCD 42 英寸超薄拼接\n")
                                       << QStringLiteral("LCD 42 英寸超薄拼接");
    QTest::newRow("result, CR LF, drop") << "edtView"
                                         << "drop"
                                         << "note\r\nmore"
                                         << "note";
    QTest::newRow("result, LF, menu") << "edtView"
                                      << "menu"
                                      << "note\nmore"
                                      << "note";
    QTest::newRow("result, tab stays") << "edtView"
                                       << "keys"
                                       << "a\tb\nc"
                                       << "a\tb";
}

void PasteTest::pasted_text_is_cut_at_its_first_line_break()
{
    // State: the box's text selected. Action: paste or drop a text with a line break. Expected:
    // the box holds the text before the break, and the calculator judged that text.
    QFETCH(QString, box);
    QFETCH(QString, way);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    auto *combo = window_->findChild<QComboBox *>(box);
    QLineEdit *edit = combo != nullptr ? combo->lineEdit() : result();
    if (combo != nullptr) {
        focusAndSelectAll(combo);
    } else {
        result()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), result());
        result()->selectAll();
    }
    if (way == QLatin1String("keys")) {
        if (combo == down() || combo == across())
            paste(pasted);
        else {
            QApplication::clipboard()->setText(pasted);
            press(Qt::Key_V, Qt::ControlModifier);
        }
    } else if (way == QLatin1String("menu")) {
        pasteFromContextMenu(pasted);
    } else {
        // A drop inserts at the caret, before whatever the box holds; a count box keeps its 2.
        if (combo != down()) {
            edit->selectAll();
            edit->del();
        }
        QVERIFY(dropText(edit, pasted));
    }
    QCOMPARE(edit->text(), kept);
    if (combo == across())
        QCOMPARE(result()->text(), lineFor(kept.toInt(), 2));
    else if (combo == down())
        QCOMPARE(result()->text(), lineFor(2, kept.toInt()));
    else if (combo == model())
        QCOMPARE(result()->text(), QStringLiteral("总宽度1.88米×总高度1.08米=总面积2.03平方米"));
    QCOMPARE(dialogs_->shown.size(), 0);
    QCOMPARE(beeps_->count(), 0);
}

void PasteTest::paste_between_existing_characters_keeps_them()
{
    // Only the pasted text is cut: what stood after the cursor stays.
    result()->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), result());
    result()->setText(QStringLiteral("ab"));
    result()->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("X\nY"));
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(result()->text(), QStringLiteral("aXb"));
}

void PasteTest::length_limit_cuts_between_whole_characters()
{
    // Action: paste more emoji (two code units each) than the 32,767-unit limit holds into the
    // down box. Expected: the box keeps only whole ones, and so does the report.
    const QString face = QStringLiteral("😀");
    QCOMPARE(face.size(), 2);
    focusAndSelectAll(down());
    paste(face.repeated(20000));
    const QString kept = down()->currentText();
    QCOMPARE(down()->lineEdit()->maxLength(), 32767);
    QCOMPARE(kept.size(), 32766);
    QVERIFY(kept.isValidUtf16());
    QCOMPARE(dialogs_->shown.size(), 1);
    const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
    QVERIFY(report.text.isValidUtf16());
    QVERIFY(report.text.contains(QStringLiteral(" … ")));
    QCOMPARE(report.detailedText, u'\'' + kept + QStringLiteral("' is not a valid integer value."));
}

void PasteTest::report_shortens_only_past_its_threshold_data()
{
    // The report's text is the pasted text with 32 characters of message around it.
    QTest::addColumn<int>("pasted");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("1,200 shown whole") << 1168 << false;
    QTest::newRow("1,201 shortened") << 1169 << true;
}

void PasteTest::report_shortens_only_past_its_threshold()
{
    QFETCH(int, pasted);
    QFETCH(bool, shortened);
    const QString message =
        u'\'' + QString(pasted, u'q') + QStringLiteral("' is not a valid integer value.");
    QCOMPARE(message.size(), pasted + 32);
    focusAndSelectAll(down());
    paste(QString(pasted, u'q'));
    QCOMPARE(dialogs_->shown.size(), 1);
    const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
    if (shortened) {
        QCOMPARE(report.text, message.left(400) + QStringLiteral(" … ") + message.right(400));
        QCOMPARE(report.detailedText, message);
    } else {
        QCOMPARE(report.text, message);
        QVERIFY(report.detailedText.isEmpty());
    }
}

void PasteTest::report_shortening_keeps_whole_characters()
{
    // Odd lengths put a cut through a pair on both ends unless the cut moves to a whole character.
    const QString face = QStringLiteral("😀");
    for (int lead : {0, 1}) {
        const QString pasted = QString(lead, u'q') + face.repeated(700);
        focusAndSelectAll(down());
        paste(pasted);
        QCOMPARE(dialogs_->shown.size(), 1);
        const DialogCatcher::Shown report = dialogs_->shown.takeFirst();
        QVERIFY2(report.text.isValidUtf16(), qPrintable(QString::number(lead)));
        const qsizetype gap = report.text.indexOf(QStringLiteral(" … "));
        QVERIFY(gap >= 399 && gap <= 400);
        QVERIFY(report.text.size() - gap - 3 >= 399);
        QVERIFY(report.detailedText.startsWith(report.text.left(gap)));
        QVERIFY(report.detailedText.endsWith(report.text.mid(gap + 3)));
        focusAndSelectAll(down());
        typeText(QStringLiteral("2"));
    }
}

void PasteTest::full_stop_rule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'abc' is not a valid integer value"
                            << "'abc' is not a valid integer value.";
    QTest::newRow("full stop") << "done."
                               << "done.";
    QTest::newRow("quote") << "'abc'"
                           << "'abc'";
    QTest::newRow("digit") << "x1"
                           << "x1.";
    QTest::newRow("slash") << "a/"
                           << "a/.";
    QTest::newRow("Chinese") << "错误"
                             << "错误.";
    QTest::newRow("empty") << ""
                           << "";
}

void PasteTest::full_stop_rule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(kandorex::errorReportText(message), shown);
}

KANDOREX_WINDOW_TEST_MAIN(PasteTest)

#include "PasteTest.moc"
