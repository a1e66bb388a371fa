#pragma once

#include "core/sources/source_ref.h"
#include "core/theme/color_scheme.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace brimla {

// The key a colour is kept under: a name (a channel, or any other text), a source (a lap, or the
// live stream), one channel of one source, or an ordered combination of keys (a gauge's held
// pairs). Keys compare by kind and content: equal sources give equal keys however they were made,
// and a lap never meets a name whose text looks like it ("7_42").
class ColorKey {
public:
    ColorKey() = default;
    ColorKey(const QString& name);  // NOLINT: a text is a key
    ColorKey(const char* name) : ColorKey(QString::fromUtf8(name)) {}
    ColorKey(const SourceRef& source);  // NOLINT: a source is a key
    ColorKey(const QString& channel, const SourceRef& source);
    static ColorKey combined(const QList<ColorKey>& parts);

    // A key given from QML or as a variant: a SourceRef, a [channel, SourceRef] pair, a list of
    // keys, or anything else by its text form.
    static ColorKey from_variant(const QVariant& key);

    // Whether the key holds a live source (on its own, with a channel, or in a combination).
    bool is_live() const;
    // For logs.
    QString to_string() const;

    bool operator==(const ColorKey& other) const;
    bool operator!=(const ColorKey& other) const { return !(*this == other); }
    size_t hash(size_t seed = 0) const;

private:
    enum class Kind { Name, Source, ChannelOfSource, Combined };
    Kind m_kind = Kind::Name;
    QString m_name;
    SourceRef m_source;
    QList<ColorKey> m_parts;
};

inline size_t qHash(const ColorKey& key, size_t seed = 0) { return key.hash(seed); }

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
    virtual Rgba get_color(const ColorKey& key);
    // For QML: `color: sequence.get_qcolor(source)` (see ColorKey::from_variant).
    Q_INVOKABLE QColor get_qcolor(const QVariant& key) { return to_qcolor(get_color(ColorKey::from_variant(key))); }

signals:
    void color_index_changed();

private:
    QStringList m_colors;
    int m_color_index = 0;
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ColorKey)
