#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The inline markup of the application's texts: [b], [i], [u], [s], [sub], [sup], [size=20],
// [color=#ff0000] (RRGGBB or RRGGBBAA), [font=Roboto], each closed by [/tag]. Texts that come from
// outside (service names, preset names, alert messages) go through escape_markup before they are
// put into markup, so brackets in them never become tags.

// "&" -> "&amp;", "[" -> "&bl;", "]" -> "&br;".
QString escape_markup(const QString& text);

// Qt rich text (for Text.RichText / Text.StyledText) of a markup text. Every character outside
// the tags is HTML-escaped; a tag that is not one of the above is shown as plain text.
QString markup_to_rich_text(const QString& markup);

// The converter for QML: `text: Markup.to_rich_text("[b]" + Markup.escape(name) + "[/b]")`.
class Markup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Markup(QObject* parent = nullptr) : QObject(parent) {}
    Q_INVOKABLE QString escape(const QString& text) const { return escape_markup(text); }
    Q_INVOKABLE QString to_rich_text(const QString& markup) const { return markup_to_rich_text(markup); }
    // Puts converted text into a label's `text` from C++, which leaves the caller's QML binding of
    // `text` in place (BaseFieldLabel with `markup` on): a new markup text still arrives.
    Q_INVOKABLE void set_converted_text(QObject* label, const QString& rich_text) const
    {
        if (label)
            label->setProperty("text", QVariant(rich_text));
    }
};

} // namespace brimla
