// The window as it opens: its start state, caption, layout, tab order, lists, names, and the
// toolkit's texts in the user's language.
#include "ErrorReport.h"
#include "WindowFixture.h"
#include "input/SingleLinePaste.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QRawFont>

class WindowLayoutTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void starts_in_the_start_state();
    void start_line_uses_the_users_decimal_separator();
    void window_is_fixed_with_the_stored_caption();
    void controls_stand_where_the_layout_puts_them_data();
    void controls_stand_where_the_layout_puts_them();
    void window_renders_at_the_screen_density();
    void texts_are_drawn_in_a_scalable_face_with_their_characters_data();
    void texts_are_drawn_in_a_scalable_face_with_their_characters();
    void tab_order_runs_across_down_result_model();
    void lists_hold_the_models_and_counts();
    void controls_are_named_for_screen_readers();
    void toolkit_texts_follow_the_users_language();
    void title_rule_data();
    void title_rule();
};

void WindowLayoutTest::starts_in_the_start_state()
{
    // State: a window just created. Expected: first model, 2 by 2, the start line, focus across.
    QCOMPARE(model()->currentText(), kFirstModel);
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
    QCOMPARE(down()->currentText(), QStringLiteral("2"));
    QCOMPARE(result()->text(), kStartLine);
    // A real compositor activates the window a moment after it is shown; focus follows.
    QTRY_COMPARE(QApplication::focusWidget(), across());
    QCOMPARE(across()->currentIndex(), 1);
    QCOMPARE(beeps_->count(), 0);
}

void WindowLayoutTest::start_line_uses_the_users_decimal_separator()
{
    // CTest runs this once more under a German locale and says which separator to expect.
    const QString separator =
        qEnvironmentVariable("EXPECTED_DECIMAL_SEPARATOR", QStringLiteral("."));
    QCOMPARE(result()->text(),
             QStringLiteral("总宽度4%13.06米×总高度3%13.05米=总面积12%13.39平方米")
                 .replace(QStringLiteral("%13."), separator));
}

void WindowLayoutTest::window_is_fixed_with_the_stored_caption()
{
    QCOMPARE(window_->windowTitle(), QStringLiteral("Kandorex-1.2 拼接电视墙  面积计算器"));
    QCOMPARE(window_->size(), QSize(393, 140));
    QCOMPARE(window_->minimumSize(), QSize(393, 140));
    QCOMPARE(window_->maximumSize(), QSize(393, 140));
    const Qt::WindowFlags flags = window_->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));

    // Minimum and maximum size equal: the window system gets no room to resize it either.
    window_->resize(800, 600);
    QCOMPARE(window_->size(), QSize(393, 140));
}

void WindowLayoutTest::controls_stand_where_the_layout_puts_them_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("lbl1") << "lbl1" << QRect(40, 16, 89, 13);
    QTest::newRow("lbl2") << "lbl2" << QRect(208, 16, 65, 13);
    QTest::newRow("lbl3") << "lbl3" << QRect(320, 16, 65, 13);
    QTest::newRow("lbl4") << "lbl4" << QRect(32, 112, 329, 17);
    QTest::newRow("cbbXn") << "cbbXn" << QRect(208, 32, 57, 21);
    QTest::newRow("cbbYn") << "cbbYn" << QRect(320, 32, 57, 21);
    QTest::newRow("edtView") << "edtView" << QRect(16, 80, 361, 25);
    QTest::newRow("cbbCellSel") << "cbbCellSel" << QRect(16, 32, 145, 21);
}

void WindowLayoutTest::controls_stand_where_the_layout_puts_them()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto *widget = window_->findChild<QWidget *>(name);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), geometry);
    // Whatever font the machine substitutes, the text must fit its box.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        const QFontMetrics metrics = label->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(label->text()) <= geometry.width(),
                 qPrintable(label->text()));
        QVERIFY2(metrics.ascent() + metrics.descent() <= geometry.height() + 1,
                 qPrintable(QStringLiteral("%1: %2 + %3 px")
                                .arg(label->text())
                                .arg(metrics.ascent())
                                .arg(metrics.descent())));
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        QVERIFY(edit->fontMetrics().horizontalAdvance(kStartLine) < geometry.width() - 8);
}

void WindowLayoutTest::window_renders_at_the_screen_density()
{
    // CTest runs the suite once more with QT_SCALE_FACTOR=2 and says what ratio to expect.
    const qreal expected =
        qEnvironmentVariable("EXPECTED_DEVICE_PIXEL_RATIO", QStringLiteral("1")).toDouble();
    const QPixmap frame = window_->grab();
    QCOMPARE(frame.devicePixelRatio(), expected);
    QCOMPARE(frame.size(), QSize(393, 140) * expected);
}

void WindowLayoutTest::texts_are_drawn_in_a_scalable_face_with_their_characters_data()
{
    QTest::addColumn<QByteArray>("name");
    for (const char *name :
         {"lbl1", "lbl2", "lbl3", "lbl4", "cbbCellSel", "cbbXn", "cbbYn", "edtView"})
        QTest::newRow(name) << QByteArray(name);
}

void WindowLayoutTest::texts_are_drawn_in_a_scalable_face_with_their_characters()
{
    // The face a control's text is drawn in is the first the toolkit resolves for its font: a
    // face without Chinese characters (MS Sans Serif, the layout's own bitmap face) would leave
    // them to whatever fallback the system picks, and a bitmap face blurs or jumps in size on a
    // denser screen. CTest runs this on Windows at 100 % and 150 %.
    QFETCH(QByteArray, name);
    QWidget *widget = child<QWidget>(name.constData());
    QStringList texts;
    if (auto *label = qobject_cast<QLabel *>(widget))
        texts << label->text();
    if (auto *box = qobject_cast<QComboBox *>(widget)) {
        for (int row = 0; row < box->count(); ++row)
            texts << box->itemText(row);
    }
    if (auto *edit = qobject_cast<QLineEdit *>(widget))
        texts << edit->text();
    QVERIFY(!texts.join(QString()).trimmed().isEmpty());

    // The face the font resolves to, not the fallbacks behind it that the toolkit asks for each
    // character the face lacks.
    const QRawFont face = QRawFont::fromFont(widget->font(), QFontDatabase::Any);
    QVERIFY2(face.isValid(), qPrintable(widget->font().toString()));
    const QString described =
        QStringLiteral("%1 (%2) for %3")
            .arg(face.familyName(), face.styleName(), widget->font().family());
    QVERIFY2(QFontDatabase::isSmoothlyScalable(face.familyName(), face.styleName()),
             qPrintable(QStringLiteral("not smoothly scalable: ") + described));
    for (const QString &text : std::as_const(texts)) {
        for (const char32_t character : text.toUcs4()) {
            QVERIFY2(face.supportsCharacter(character),
                     qPrintable(QStringLiteral("%1 lacks %2 of \"%3\"")
                                    .arg(described, QString::fromUcs4(&character, 1), text)));
        }
    }
}

void WindowLayoutTest::tab_order_runs_across_down_result_model()
{
    // State: focus in the across box. Action: Tab four times. Expected: down, result, model,
    // across.
    QTRY_COMPARE(QApplication::focusWidget(), across());
    const QList<QWidget *> expected{down(), result(), model(), across()};
    for (QWidget *next : expected) {
        press(Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(beeps_->count(), 0);
    QCOMPARE(across()->currentText(), QStringLiteral("2"));
}

void WindowLayoutTest::lists_hold_the_models_and_counts()
{
    // The thirteen models as the user reads them, in the list's order.
    const QStringList models{
        QStringLiteral("DLP100 英寸背投拼接"), QStringLiteral("DLP 86 英寸背投拼接"),
        QStringLiteral("DLP 60 英寸背投拼接"), QStringLiteral("DLD 56 英寸背投拼接"),
        QStringLiteral("DLD 50 英寸背投拼接"), QStringLiteral("CRT 56 英寸背投拼接"),
        QStringLiteral("CRT 45 英寸背投拼接"), QStringLiteral("PDP 50 英寸超薄拼接"),
        QStringLiteral("PDP 42 英寸超薄拼接"), QStringLiteral("LCD 42 英寸超薄拼接"),
        QStringLiteral("LCD 30 英寸超薄拼接"), QStringLiteral("LCD 19 英寸超薄拼接"),
        QStringLiteral("CRT 29 英寸长寿拼接")};
    QCOMPARE(model()->count(), models.size());
    for (int row = 0; row < model()->count(); ++row)
        QCOMPARE(model()->itemText(row), models.at(row));
    for (QComboBox *box : {across(), down()}) {
        QCOMPARE(box->count(), 16);
        for (int row = 0; row < 16; ++row)
            QCOMPARE(box->itemText(row), QString::number(row + 1));
        QCOMPARE(box->maxVisibleItems(), 16);
    }
    QCOMPARE(model()->maxVisibleItems(), 10);
}

void WindowLayoutTest::controls_are_named_for_screen_readers()
{
    QCOMPARE(model()->accessibleName(), QStringLiteral("选择拼接单元"));
    QCOMPARE(across()->accessibleName(), QStringLiteral("横向台数"));
    QCOMPARE(down()->accessibleName(), QStringLiteral("纵向台数"));
    QVERIFY(!result()->accessibleName().isEmpty());
    QCOMPARE(child<QLabel>("lbl4")->accessibleName(),
             QStringLiteral("www.kandorex.example   Kandorex 专业拼接电视墙制造商"));
    QCOMPARE(child<QLabel>("lbl1")->buddy(), model());
    QCOMPARE(child<QLabel>("lbl2")->buddy(), across());
    QCOMPARE(child<QLabel>("lbl3")->buddy(), down());
}

void WindowLayoutTest::toolkit_texts_follow_the_users_language()
{
    // CTest runs this once more under a Chinese locale and names the language to expect.
    const bool chinese = qEnvironmentVariable("EXPECTED_LANGUAGE") == QLatin1String("zh_CN");
    focusAndSelectAll(across());
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                across()->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(across(), &menuEvent);
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) != nullptr);
    QAction *pasteAction = kandorex::standardPasteAction(*menu);
    QVERIFY(pasteAction != nullptr);
    const QString pasteText = pasteAction->text();
    menu->close();
    QCOMPARE(pasteText.startsWith(QStringLiteral("粘贴")), chinese);

    focusAndSelectAll(down());
    paste(QString(2000, u'q'));
    QCOMPARE(dialogs_->shown.size(), 1);
    const QStringList buttons = dialogs_->shown.takeFirst().buttonTexts;
    QCOMPARE(buttons.size(), 2);
    QCOMPARE(buttons.contains(QStringLiteral("确定")), chinese);
    QCOMPARE(buttons.contains(QStringLiteral("OK")) || buttons.contains(QStringLiteral("&OK")),
             !chinese);
    const QString details =
        chinese ? QStringLiteral("显示详情...") : QStringLiteral("Show Details...");
    QVERIFY2(buttons.contains(details), qPrintable(buttons.join(u'|')));
}

void WindowLayoutTest::title_rule_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "Kandorex"
                           << "Kandorex";
    QTest::newRow("upper with extension") << "KANDOREX.EXE"
                                          << "Kandorex";
    QTest::newRow("first letter kept") << "kandorex.exe"
                                       << "kandorex";
    QTest::newRow("first full stop cuts") << "Kando.Rex.exe"
                                          << "Kando";
    QTest::newRow("underscore") << "UI_Tests"
                                << "Ui_tests";
    QTest::newRow("leading full stop") << ".hidden"
                                       << "";
}

void WindowLayoutTest::title_rule()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);
    QCOMPARE(kandorex::applicationTitle(fileName), title);
}

KANDOREX_WINDOW_TEST_MAIN(WindowLayoutTest)

#include "WindowLayoutTest.moc"
