#pragma once

#include "core/theme/color_scheme.h"

#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Hands each new key (a data source, a channel name) the next colour of a fixed rotation and
// keeps it. The key-to-colour map is one for the whole application, shared by every sequence, so
// a key keeps its colour across sequences; keys are never forgotten.
class ColorSequence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList colors READ colors CONSTANT)
    Q_PROPERTY(int color_index READ color_index NOTIFY color_index_changed)

public:
    static const QStringList DEFAULT_COLOR_SEQUENCE;

    explicit ColorSequence(QObject* parent = nullptr);
    explicit ColorSequence(const QStringList& colors, QObject* parent = nullptr);

    QStringList colors() const { return m_colors; }
    int color_index() const { return m_color_index; }

    // The key's colour: the one it was given before, or the next colour of this sequence.
    virtual Rgba get_color(const QString& key);
    // Other keys (numbers, a pair of names) by their text form.
    Rgba get_color(const QVariant& key) { return get_color(key_text(key)); }
    // For QML: `color: sequence.get_qcolor(source)`.
    Q_INVOKABLE QColor get_qcolor(const QVariant& key) { return to_qcolor(get_color(key_text(key))); }

    static QString key_text(const QVariant& key);

signals:
    void color_index_changed();

private:
    QStringList m_colors;
    int m_color_index = 0;
};

} // namespace brimla
