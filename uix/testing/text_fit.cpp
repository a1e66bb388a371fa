/*
 * Measures where the letters of a QML scene's texts land and reports those that do not fit. A walk
 * down the item tree turns each text in sight into a DrawnText, holding its letters' rectangle and
 * the rooms it must stay in, while painted_text() builds the same record for text an item draws
 * itself. The checker then works on these records alone, so both sorts can be mixed in one list.
 * All rectangles are in scene coordinates, which makes items from different parents comparable.
 */
#include "uix/testing/text_fit.h"

#include "uix/theme/fonts.h"

#include <QFont>
#include <QFontMetricsF>
#include <QTextDocument>
#include <QRegularExpression>

namespace brimla::testing {

namespace {

// The item's box before its own transform, in scene coordinates.
QRectF untransformed_box(const QQuickItem *item)
{
    // position() is in the parent's coordinates, so mapping through the parent applies the
    // ancestors' transforms but not the item's own scale or rotation. A label 100 wide drawn at
    // scale 0.5 thus keeps a room of 100 for letters that take up 50.
    const QRectF box(item->position(), item->size());
    return item->parentItem() ? item->parentItem()->mapRectToScene(box) : box;
}

QRectF scene_box(const QQuickItem *item)
{
    // Includes the item's own transform; for a rotated item this is the upright box around it.
    return item->mapRectToScene(QRectF(QPointF(0, 0), item->size()));
}

bool inside(const QRectF &outer, const QRectF &inner, double tolerance)
{
    // Each edge may stick out by the tolerance: with 1, a right edge at 100.8 fits a room ending
    // at 100, one at 101.2 does not. Touching edges fit even at 0.
    return inner.left() >= outer.left() - tolerance && inner.top() >= outer.top() - tolerance &&
           inner.right() <= outer.right() + tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

bool is_icon_font(const QFont &font)
{
    // An icon family with an empty name is skipped, or a font without a family name would match it
    // and count as an icon.
    const FontRegistry::Families &families = FontRegistry::families();
    const QStringList names = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    for (const QString &name : names)
        if ((!families.mdi.isEmpty() && name == families.mdi) || (!families.fa.isEmpty() && name == families.fa))
            return true;
    return false;
}

} // namespace

QString describe_rect(const QRectF &r)
{
    return QStringLiteral("(%1, %2 %3 x %4)")
        .arg(r.x(), 0, 'f', 1)
        .arg(r.y(), 0, 'f', 1)
        .arg(r.width(), 0, 'f', 1)
        .arg(r.height(), 0, 'f', 1);
}

namespace {

// The box of the nearest ancestor that clips its children, other than a list (a list scrolls
// its rows into view); empty without one.
QRectF clip_room(const QQuickItem *item)
{
    // The class is tested by name because QQuickFlickable has no public header; list and grid
    // views inherit from it. The walk does not stop at the root handed to drawn_texts(), so a clip
    // above that root counts as well.
    for (const QQuickItem *up = item->parentItem(); up; up = up->parentItem())
        if (up->clip() && !up->inherits("QQuickFlickable"))
            return scene_box(up);
    return {};
}

// Where a text item's letters are: for one line of plain text at its own font size, the glyphs'
// tight box on the baseline (a line box is taller than its letters); else the laid-out lines.
QRectF drawn_rect(QQuickItem *item, const QString &text)
{
    const QRectF lines = item->boundingRect();
    const bool plain = item->property("textFormat").toInt() == 0 /* PlainText */ || !Qt::mightBeRichText(text);
    const bool fixed_size = item->property("fontSizeMode").toInt() == 0 /* FixedSize */;
    // An elided text must not be measured from its text property, which holds the whole string and
    // not the shortened one on screen. Rich, fitted and multi-line texts likewise differ from a
    // single run in the item's font.
    if (!plain || !fixed_size || item->property("lineCount").toInt() != 1 || item->property("truncated").toBool())
        return lines;
    // The tight box is relative to the baseline, so its y is normally negative: with a baseline at
    // 20 and glyphs at y -14, height 14, the letters span 6 to 20. The x of the laid-out lines
    // brings in the horizontal alignment.
    const QRectF glyphs = QFontMetricsF(item->property("font").value<QFont>()).tightBoundingRect(text);
    return QRectF(lines.x() + glyphs.x(), item->baselineOffset() + glyphs.y(), glyphs.width(), glyphs.height());
}

void collect(QQuickItem *item, QQuickItem *root, QList<DrawnText> &out)
{
    // Returning here drops the whole subtree. That matters for opacity, since a child of a fully
    // transparent item still reports its own opacity as 1.
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (item->inherits("QQuickText")) {
        const QString text = item->property("text").toString();
        if (!text.trimmed().isEmpty() && item->width() > 0 && item->height() > 0) {
            DrawnText drawn;
            drawn.item = item;
            drawn.text = text;
            drawn.drawn = item->mapRectToScene(drawn_rect(item, text));
            drawn.rooms << untransformed_box(item);
            // Ancestors without a size, such as a bare grouping Item, bound nothing and are passed
            // over; the first one with a size becomes the room.
            for (QQuickItem *up = item->parentItem(); up; up = up->parentItem()) {
                if (up->width() > 0 && up->height() > 0) {
                    drawn.rooms << scene_box(up);
                    break;
                }
            }
            if (const QRectF clip = clip_room(item); !clip.isEmpty())
                drawn.rooms << clip;
            drawn.cut = item->property("truncated").toBool();
            // An item without a tooltip_text property yields an empty string here, so a cut text
            // on it is reported later.
            drawn.tooltip = item->property("tooltip_text").toString();
            drawn.icon = is_icon_font(item->property("font").value<QFont>());
            drawn.lines = item->property("lineCount").toInt();
            drawn.where = item_path(item);
            // Out of sight inside a clipping ancestor (another tab's page, a scrolled-away row):
            // not seen. Partly inside a list's viewport: the list scrolls it into view.
            bool seen = true;
            // A flickable must hold the letters completely, other clipping items need only touch
            // them. With a viewport 100 high and letters from 95 to 105, a list drops the text,
            // whereas a plain clip keeps it so that the overflow can be reported. The root itself
            // is tested before the loop ends.
            for (QQuickItem *up = item->parentItem(); up && seen; up = up->parentItem()) {
                if (up->inherits("QQuickFlickable") && !inside(scene_box(up), drawn.drawn, 0))
                    seen = false;
                else if (up->clip() && !scene_box(up).intersects(drawn.drawn))
                    seen = false;
                if (up == root)
                    break;
            }
            if (seen)
                out << drawn;
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, root, out);
}

} // namespace

QString item_path(const QQuickItem *item)
{
    QStringList parts;
    // Takes the item and at most five ancestors, prepending each so that the path reads from the
    // outermost to the item.
    for (const QQuickItem *at = item; at && parts.size() < 6; at = at->parentItem()) {
        const QString name = at->objectName();
        parts.prepend(name.isEmpty() ? QString::fromLatin1(at->metaObject()->className()) : name);
    }
    return parts.join(QLatin1Char('/'));
}

DrawnText painted_text(QQuickItem *item, const QString &text, const QRectF &rect)
{
    // Fields left at their defaults describe one uncut line without an icon, so for a text with at
    // least one word only the room and overlap checks apply.
    DrawnText drawn;
    drawn.item = item;
    drawn.text = text;
    drawn.drawn = item->mapRectToScene(rect);
    drawn.rooms << scene_box(item);
    if (const QRectF clip = clip_room(item); !clip.isEmpty())
        drawn.rooms << clip;
    drawn.where = item_path(item);
    return drawn;
}

QList<DrawnText> drawn_texts(QQuickItem *root)
{
    QList<DrawnText> out;
    if (root)
        collect(root, root, out);
    return out;
}

QStringList text_fit_problems(const QList<DrawnText> &texts, bool overlaps, double tolerance)
{
    QStringList problems;
    for (const DrawnText &t : texts) {
        // Stops at the first room exceeded, so a text that leaves several rooms gives one message.
        for (const QRectF &room : t.rooms)
            if (!inside(room, t.drawn, tolerance)) {
                problems << QStringLiteral("\"%1\" drawn at %2 beyond its room %3: %4")
                                .arg(t.text, describe_rect(t.drawn), describe_rect(room), t.where);
                break;
            }
        // Wrapping between words gives at most one line per word: "Oil temp" on two lines is fine,
        // on three a word must have been split. Icon glyphs are exempt.
        const qsizetype words = t.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts).size();
        if (!t.icon && t.lines > words)
            problems << QStringLiteral("\"%1\" is broken inside a word over %2 lines: %3").arg(t.text).arg(t.lines).arg(t.where);
        if (t.cut && t.tooltip != t.text)
            problems << QStringLiteral("\"%1\" is cut short without the whole text in a tooltip: %2").arg(t.text, t.where);
    }
    if (!overlaps)
        return problems;
    // Starting j after i compares each pair once and never a text with itself.
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = i + 1; j < texts.size(); ++j) {
            const DrawnText &a = texts.at(i);
            const DrawnText &b = texts.at(j);
            if (a.icon || b.icon)
                continue;
            // Both boxes shrink on every side, so neighbours may overlap by up to twice the
            // tolerance. With 1, spans 0 to 50 and 49 to 90 become 1 to 49 and 50 to 89 and pass;
            // a second span starting at 47 would still share 48 to 49. The overlap must exist in
            // both directions to count.
            const QRectF both = a.drawn.adjusted(tolerance, tolerance, -tolerance, -tolerance)
                                    .intersected(b.drawn.adjusted(tolerance, tolerance, -tolerance, -tolerance));
            if (both.width() > 0 && both.height() > 0)
                problems << QStringLiteral("\"%1\" %2 and \"%3\" %4 are drawn over each other: %5 | %6")
                                .arg(a.text, describe_rect(a.drawn), b.text, describe_rect(b.drawn), a.where, b.where);
        }
    }
    return problems;
}

} // namespace brimla::testing
