/*
 * Cuts a text only at grapheme boundaries. Limits outside the text are clamped, and a cut inside a
 * cluster moves back (within) or forward (from) to the nearest boundary. For "a😀", a cut at 2
 * falls inside the emoji's surrogate pair: it moves back to 1, or forward to 3.
 */
#include "WholeCharacters.h"

#include <QTextBoundaryFinder>

namespace kandorex {

qsizetype wholeCharactersWithin(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return 0;
    if (limit >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(limit);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // Keeps the result from going below 0 if no earlier boundary is found.
    return qMax<qsizetype>(finder.position(), 0);
}

qsizetype wholeCharactersFrom(const QString &text, qsizetype from)
{
    if (from <= 0)
        return 0;
    if (from >= text.size())
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(from);
    if (!finder.isAtBoundary())
        finder.toNextBoundary();
    return finder.position() < 0 ? text.size() : finder.position();
}

} // namespace kandorex
