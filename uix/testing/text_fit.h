#pragma once

#include <QList>
#include <QQuickItem>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace brimla::testing {

// One text as a user sees it: where its letters are drawn and the room it must stay in, both
// in scene coordinates. `cut` is a text shortened to fit (an elided Text); `tooltip` the text
// its tooltip holds; `icon` a glyph of an icon font (a badge may stand on one).
struct DrawnText
{
    QQuickItem *item = nullptr;
    QString text;
    QRectF drawn;
    QList<QRectF> rooms;
    bool cut = false;
    QString tooltip;
    bool icon = false;
    // The lines it is laid out on (1 for a text an item paints itself).
    int lines = 1;
    QString where; // the item's path, for messages
};

// Every text item (Text, Label and everything built on them) below `root` that a user sees:
// visible, not transparent, with a text, not scrolled out of its list. Its drawn rectangle is
// where its letters are (the glyphs' tight box for one line of plain text at its own size, the
// laid-out lines otherwise), through every transform, so a label drawn shrunk counts shrunk;
// its rooms are its own box (before its transform) and the box of the nearest
// ancestor with a size. A text only partly inside a list's viewport is left out: the list
// scrolls it into view.
QList<DrawnText> drawn_texts(QQuickItem *root);

// A text an item paints itself (a gauge's value), drawn at `rect` in the item's coordinates:
// its rooms are the item's box and that of the nearest clipping ancestor.
DrawnText painted_text(QQuickItem *item, const QString &text, const QRectF &rect);

// What is wrong with the texts: one line per problem, naming the text and its item.
// - a text drawn beyond one of its rooms (more than `tolerance` pixels);
// - a text cut short whose tooltip does not hold the whole text;
// - a text laid out on more lines than it has words (a word broken in two);
// - two texts drawn over each other (icon glyphs left out), when `overlaps` is true.
QStringList text_fit_problems(const QList<DrawnText> &texts, bool overlaps = true, double tolerance = 1.0);

// "(x, y w x h)" for messages.
QString describe_rect(const QRectF &rect);

// The path of an item for messages: its class or objectName, and those of its ancestors.
QString item_path(const QQuickItem *item);

} // namespace brimla::testing
