// The maker's link line: the page it opens, on which clicks, its cursor, and its colour in the
// user's palette.
#include "WindowFixture.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPalette>

namespace {

// A palette as a desktop theme gives it: window background, its text, and links.
QPalette themePalette(const QColor &window, const QColor &text, const QColor &link)
{
    QPalette palette(text, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Link, link);
    return palette;
}

// The colour the link line's text is drawn in, as rendered: of all the pixels of its box in the
// window's frame, the one farthest from the background (a glyph stem, not a smoothed edge).
QColor drawnLinkColour(QWidget *window)
{
    auto *link = window->findChild<QLabel *>(QStringLiteral("lbl4"));
    const QImage frame = window->grab(link->geometry()).toImage();
    const QColor background = window->palette().color(QPalette::Window);
    const auto distance = [&background](QColor c) {
        return std::abs(c.red() - background.red()) + std::abs(c.green() - background.green()) +
               std::abs(c.blue() - background.blue());
    };
    QColor farthest = background;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (const QColor c = frame.pixelColor(x, y); distance(c) > distance(farthest))
                farthest = c;
    return farthest;
}

} // namespace

class LinkTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void link_opens_the_makers_page();
    void double_click_on_the_link_opens_one_page();
    void link_opens_on_the_left_button_only_data();
    void link_opens_on_the_left_button_only();
    void link_stays_readable_in_the_users_palette_data();
    void link_stays_readable_in_the_users_palette();
    void hand_cursor_covers_the_whole_combo_box();
};

void LinkTest::link_opens_the_makers_page()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    auto *link = child<QLabel>("lbl4");
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(link->font().bold() && link->font().italic() && link->font().underline());
    QCOMPARE(link->text(), QStringLiteral("www.kandorex.example   Kandorex 专业拼接电视墙制造商"));

    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(10, 8));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.kandorex.example/"))});
    QCOMPARE(dialogs_->shown.size(), 0);
}

void LinkTest::double_click_on_the_link_opens_one_page()
{
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    auto *link = child<QLabel>("lbl4");
    // A double-click as the toolkit delivers it: press, release, then the second press followed
    // by its double-click event, and the last release.
    const QPoint at(10, 8);
    QTest::mousePress(link, Qt::LeftButton, {}, at);
    QTest::mouseRelease(link, Qt::LeftButton, {}, at);
    QTest::mousePress(link, Qt::LeftButton, {}, at);
    QTest::mouseDClick(link, Qt::LeftButton, {}, at);
    QTest::mouseRelease(link, Qt::LeftButton, {}, at);
    QCOMPARE(recorder.opened.size(), 1);
    // A click well after it is a click of its own.
    QTest::mouseClick(link, Qt::LeftButton, {}, at, 2000);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened.size(), 2);
}

void LinkTest::link_opens_on_the_left_button_only_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void LinkTest::link_opens_on_the_left_button_only()
{
    QFETCH(int, button);
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    auto *link = child<QLabel>("lbl4");
    QTest::mouseClick(link, Qt::MouseButton(button), {}, QPoint(10, 8));
    // A left press outside that ends on the link is no click either.
    QTest::mousePress(window_.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(10, 8));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(recorder.opened.size(), 0);
}

void LinkTest::link_stays_readable_in_the_users_palette_data()
{
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("light: the designed blue")
        << themePalette(QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x00, 0x00, 0xff))
        << QColor(0x00, 0x00, 0xff);
    QTest::newRow("light with a link colour of its own: still the designed blue")
        << themePalette(Qt::white, Qt::black, QColor(0x29, 0x80, 0xb9)) << QColor(0x00, 0x00, 0xff);
    QTest::newRow("dark grey: the theme's link colour")
        << themePalette(QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x82, 0xda))
        << QColor(0x2a, 0x82, 0xda);
    QTest::newRow("high contrast, black: the theme's link colour")
        << themePalette(Qt::black, Qt::white, QColor(0xff, 0xff, 0x00)) << QColor(0xff, 0xff, 0x00);
    QTest::newRow("dark keeping a dark blue link: the theme's text colour")
        << themePalette(QColor(0x2d, 0x2d, 0x2d), QColor(0xee, 0xee, 0xee),
                        QColor(0x00, 0x00, 0xff))
        << QColor(0xee, 0xee, 0xee);
}

void LinkTest::link_stays_readable_in_the_users_palette()
{
    // The user's theme is the application palette: switched while the window is open, and in
    // force when a window is made. (Here a second switch of the application palette did not
    // reach a window that took the first, so the way back is set on the window.)
    QFETCH(QPalette, palette);
    QFETCH(QColor, expected);
    const QPalette before = QApplication::palette();
    QApplication::setPalette(palette);
    TFormMain opened;
    opened.show();
    const bool exposed = QTest::qWaitForWindowExposed(&opened);
    const QColor switched = drawnLinkColour(window_.get());
    const QColor atStart = drawnLinkColour(&opened);
    // Back to a light palette (set on the window this time): the blue again.
    window_->setPalette(themePalette(Qt::white, Qt::black, QColor(0x2a, 0x82, 0xda)));
    const QColor switchedBack = drawnLinkColour(window_.get());
    QApplication::setPalette(before);
    QVERIFY(exposed);
    QCOMPARE(switched.name(), expected.name());
    QCOMPARE(atStart.name(), expected.name());
    QCOMPARE(switchedBack.name(), QStringLiteral("#0000ff"));
}

void LinkTest::hand_cursor_covers_the_whole_combo_box()
{
    for (QComboBox *box : {across(), down(), model()}) {
        QCOMPARE(box->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(box->lineEdit()->cursor().shape(), Qt::PointingHandCursor);
    }
    QCOMPARE(result()->cursor().shape(), Qt::IBeamCursor);
}

KANDOREX_WINDOW_TEST_MAIN(LinkTest)

#include "LinkTest.moc"
