/*
 * Exposes a QLineEdit to screen readers through the toolkit's text and editable-text interfaces,
 * answering each query from the edit's current text, caret and selection. Reads go through
 * readableText(), which withholds the content unless the echo mode is Normal. item() gathers the
 * before, at and after boundary queries and passes them to textItem(). Writes rebuild the whole
 * text and set it on the edit. Selection calls treat index 0 as the one selection a line edit has.
 */
#include "AccessibleLineEdit.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

namespace kandorex {

AccessibleLineEdit::AccessibleLineEdit(QLineEdit *edit)
    : QAccessibleWidget(edit, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit *AccessibleLineEdit::lineEdit() const
{
    return static_cast<QLineEdit *>(widget());
}

QString AccessibleLineEdit::readableText() const
{
    // Password and no-echo edits read as empty, so the text queries never hand out a hidden value.
    return lineEdit()->echoMode() == QLineEdit::Normal ? lineEdit()->text() : QString();
}

QString AccessibleLineEdit::text(QAccessible::Text t) const
{
    QString result;
    // A masked edit reports one asterisk per character, so "abc" in Password mode gives "***";
    // NoEcho gives nothing here.
    if (t == QAccessible::Value) {
        const QLineEdit *edit = lineEdit();
        if (edit->echoMode() == QLineEdit::Normal)
            result = edit->text();
        else if (edit->echoMode() != QLineEdit::NoEcho)
            result = QString(edit->text().size(), u'*');
    }
    // An empty value, or any other kind of text, falls back to the widget's own answer, such as
    // the accessible name the window sets on the box and its field.
    if (result.isEmpty())
        result = QAccessibleWidget::text(t);
    // With no description of its own, the placeholder text describes the field.
    if (result.isEmpty() && t == QAccessible::Description)
        result = lineEdit()->placeholderText();
    return result;
}

void AccessibleLineEdit::setText(QAccessible::Text t, const QString &text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    QString value = text;
    int position = 0;
    // validate() may rewrite the value before judging it, and the rewritten value is what gets
    // set; Intermediate or Invalid input is dropped without any report.
    if (const QValidator *validator = lineEdit()->validator();
        validator != nullptr && validator->validate(value, position) != QValidator::Acceptable)
        return;
    lineEdit()->setText(value);
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // passwordEdit holds for Password, NoEcho and PasswordEchoOnEdit alike, not only Password.
    state.editable = !lineEdit()->isReadOnly();
    state.readOnly = lineEdit()->isReadOnly();
    state.passwordEdit = lineEdit()->echoMode() != QLineEdit::Normal;
    state.selectableText = true;
    return state;
}

void *AccessibleLineEdit::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void AccessibleLineEdit::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Any index but 0 reports an empty range at offset 0.
    if (selectionIndex != 0)
        return;
    // -1 for no selection, as the toolkit has it: the bridge then reports the caret.
    *startOffset = int(lineEdit()->selectionStart());
    *endOffset = *startOffset + int(lineEdit()->selectedText().size());
}

int AccessibleLineEdit::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::addSelection(int startOffset, int endOffset)
{
    // A line edit has one selection: a new one replaces it.
    setSelection(0, startOffset, endOffset);
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The end offset becomes the length that QLineEdit::setSelection takes.
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return QString();
    // A reversed range gives nothing, and mid() clips an end past the text: "12" with 1 and 5
    // gives "2".
    return readableText().mid(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::characterCount() const
{
    return int(lineEdit()->text().size());
}

QString AccessibleLineEdit::item(int offset, QAccessible::TextBoundaryType boundaryType,
                                 TextSide side, int *startOffset, int *endOffset) const
{
    const QString text = readableText();
    // By the toolkit's convention -2 asks at the caret and -1 at the end.
    if (offset == -2)
        offset = cursorPosition();
    else if (offset == -1)
        offset = int(text.size());
    // Hidden text, or an offset outside 0 to the text's length, gives -1 for both ends and an
    // empty string.
    if (lineEdit()->echoMode() != QLineEdit::Normal || offset < 0 || offset > text.size()) {
        *startOffset = *endOffset = -1;
        return QString();
    }
    // textItem() finds the character, word, line or other boundary around the offset on the
    // requested side; its range is cut out of the same readable text.
    const TextRange range = textItem(text, offset, boundaryType, side);
    *startOffset = range.start;
    *endOffset = range.end;
    return text.mid(range.start, range.end - range.start);
}

QString AccessibleLineEdit::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    return item(offset, boundaryType, TextSide::Before, startOffset, endOffset);
}

QString AccessibleLineEdit::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    return item(offset, boundaryType, TextSide::After, startOffset, endOffset);
}

QString AccessibleLineEdit::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    return item(offset, boundaryType, TextSide::At, startOffset, endOffset);
}

QRect AccessibleLineEdit::characterRect(int offset) const
{
    const QString text = readableText();
    // Valid offsets run from 0 to size minus 1: the end of the text has no character to frame.
    if (offset < 0 || offset >= text.size())
        return QRect();
    // The caret's place is known through the input method query, the rest is measured from it:
    // the edit may be scrolled.
    const QLineEdit *edit = lineEdit();
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QFontMetrics metrics(edit->font());
    const int caretIndex = edit->cursorPosition();
    // The x position is measured from the caret. With the caret after "abc" drawn at x 40, and "a"
    // 8 wide and "abc" 24 wide, offset 1 lands at 40 + 8 − 24 = 24.
    const int x = caret.x() + metrics.horizontalAdvance(text.left(offset)) -
                  metrics.horizontalAdvance(text.left(caretIndex));
    const QRect local(x, caret.y(), metrics.horizontalAdvance(text.mid(offset, 1)),
                      metrics.height());
    // Turns the widget-local rectangle into screen coordinates, which the bridge expects.
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleLineEdit::offsetAtPoint(const QPoint &point) const
{
    // The screen point is mapped into the edit, then to the nearest caret position.
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // Moving to the end and then to the start scrolls both into view where they fit. The start
    // wins when the substring is wider than the edit, and the caret is left there.
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int *startOffset, int *endOffset) const
{
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    // A reader picks its voice by the language of the text: that of the widget's locale, which
    // the window sets to its own language. As BCP 47 with the territory ("zh-CN"), as a GTK entry
    // reports it: QLocale::bcp47Name() would drop the territory Chinese implies.
    return QStringLiteral("language:") + lineEdit()->locale().name().replace(u'_', u'-') + u';';
}

void AccessibleLineEdit::deleteText(int startOffset, int endOffset)
{
    // setText() clears the edit's undo history and sends textChanged but not textEdited, so these
    // changes do not trigger the model box's completion.
    lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void AccessibleLineEdit::insertText(int offset, const QString &text)
{
    lineEdit()->setText(lineEdit()->text().insert(offset, text));
}

void AccessibleLineEdit::replaceText(int startOffset, int endOffset, const QString &text)
{
    lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace kandorex
