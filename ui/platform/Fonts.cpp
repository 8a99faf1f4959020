#include "Fonts.h"

#include "platform/Platform.h"

#include <QFont>
#include <QStringList>
#include <QWidget>

namespace kandorex {

namespace {

const QString kLayoutSans = QStringLiteral("MS Sans Serif");

// Chinese sans faces: Windows, then the Debian package the set-up installs (fonts-wqy-microhei),
// then other common ones.
const QStringList kChineseSans = {
    QStringLiteral("Microsoft YaHei UI"),  QStringLiteral("Microsoft YaHei"),
    QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
    QStringLiteral("PingFang SC"),         QStringLiteral("SimSun")};

} // namespace

void adaptLayoutFonts(QWidget *window)
{
    QFont::insertSubstitutions(kLayoutSans,
                               QStringList{QStringLiteral("Microsoft Sans Serif")} + kChineseSans);
    // The Kai face under its names on older Chinese Windows, on Windows 10 and 11 (楷体, KaiTi,
    // SimKai), from the Debian package the set-up installs (fonts-arphic-ukai) and on macOS.
    QFont::insertSubstitutions(QStringLiteral("楷体_GB2312"),
                               {QStringLiteral("KaiTi_GB2312"), QStringLiteral("楷体"),
                                QStringLiteral("KaiTi"), QStringLiteral("SimKai"),
                                QStringLiteral("AR PL UKai CN"), QStringLiteral("STKaiti"),
                                QStringLiteral("WenQuanYi Micro Hei")});

    const QString systemSans = platform::systemSansFace();
    if (systemSans.isEmpty())
        return;
    // Where the system's face is missing (under wine, say), the Chinese sans faces stand in.
    QFont::insertSubstitutions(systemSans, kChineseSans);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *widget : widgets) {
        // Only where the layout sets a font: the others inherit the window's.
        if (!widget->testAttribute(Qt::WA_SetFont) || widget->font().family() != kLayoutSans)
            continue;
        QFont font = widget->font();
        font.setFamily(systemSans);
        widget->setFont(font);
    }
}

} // namespace kandorex
