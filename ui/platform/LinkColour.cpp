#include "LinkColour.h"

#include <QEvent>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace kandorex {
namespace {

// The blue of the desktop the window was designed on.
const QColor kDesignedBlue(0x00, 0x00, 0xff);

// WCAG's relative luminance and contrast ratio: the measure readability guidelines use, so that
// "too dark to read" has a known threshold rather than a guess.
double luminance(const QColor &colour)
{
    const auto linear = [](double c) {
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Rides on the label as its child and redraws it in the link colour whenever its window's palette
// changes (the user switched to a dark or high-contrast theme, say): the window's, because that is
// the background the label is drawn on, and it is settled before the change reaches the label.
class LinkColourKeeper : public QObject {
  public:
    explicit LinkColourKeeper(QLabel *label) : QObject(label), label_(label)
    {
        label->window()->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == label_->window() && event->type() == QEvent::PaletteChange)
            apply();
        return false;
    }

  private:
    void apply()
    {
        const QColor colour = linkColour(label_->window()->palette());
        if (label_->palette().color(QPalette::WindowText) == colour)
            return;
        // Only the text colour is the label's own; every other role still follows the window.
        QPalette palette = label_->palette();
        palette.setColor(QPalette::WindowText, colour);
        label_->setPalette(palette);
    }

    QLabel *label_;
};

} // namespace

QColor linkColour(const QPalette &palette)
{
    const QColor background = palette.color(QPalette::Window);
    if (background.lightnessF() >= 0.5)
        return kDesignedBlue;
    // The theme's link colour unless it is all but invisible there: below 3:1, the least contrast
    // the guidelines accept for any text.
    const QColor link = palette.color(QPalette::Link);
    return contrast(link, background) >= 3.0 ? link : palette.color(QPalette::WindowText);
}

void keepLinkColour(QLabel *label)
{
    new LinkColourKeeper(label);
}

} // namespace kandorex
