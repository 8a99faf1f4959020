/*
 * A 10 ms timer polls for the active modal widget and records its title and, for a QMessageBox,
 * its text, details, icon, format and buttons. It then closes the widget, by clicking OK when the
 * box has that button and by close() otherwise.
 */
#include "DialogCatcher.h"

#include <QAbstractButton>
#include <QApplication>

DialogCatcher::DialogCatcher()
{
    timer_.setInterval(10);
    connect(&timer_, &QTimer::timeout, this, &DialogCatcher::closeActiveModal);
    timer_.start();
}

void DialogCatcher::closeActiveModal()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return;
    // Runs before anything is recorded, so a test can act on the box while it is still up.
    if (beforeClosing)
        beforeClosing(modal);
    Shown record;
    record.title = modal->windowTitle();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        record.text = box->text();
        record.detailedText = box->detailedText();
        record.icon = box->icon();
        record.buttonCount = box->buttons().size();
        for (const QAbstractButton *button : box->buttons())
            record.buttonTexts.push_back(button->text());
        record.format = box->textFormat();
        // The record is pushed before the click, so it is already in shown when the box finishes
        // as if a user had pressed OK.
        if (QAbstractButton *ok = box->button(QMessageBox::Ok)) {
            shown.push_back(record);
            ok->click();
            return;
        }
    }
    shown.push_back(record);
    modal->close();
}
