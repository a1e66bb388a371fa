#pragma once

#include "core/sources/source_ref.h"
#include "core/theme/color_scheme.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <optional>

namespace brimla {

// The key a colour is kept under: a name (a channel, or any other text), a source (a lap, or the
// live stream), one channel of one source, or an ordered combination of keys (a gauge's held
// pairs). Keys compare by kind and content: equal sources give equal keys however they were made,
// and a lap never meets a name whose text looks like it ("7_42").
class ColorKey {
public:
    // What a key names. Each kind of key turns a rotation of its own (see ColorSequence).
    enum class Kind { Name, Source, ChannelOfSource, Combined };
    static constexpr int KIND_COUNT = 4;

    ColorKey() = default;
    ColorKey(const QString& name);  // NOLINT: a text is a key
    ColorKey(const char* name) : ColorKey(QString::fromUtf8(name)) {}
    ColorKey(const SourceRef& source);  // NOLINT: a source is a key
    ColorKey(const QString& channel, const SourceRef& source);
    static ColorKey combined(const QList<ColorKey>& parts);

    // A key given from QML or as a variant: a SourceRef, a [channel, SourceRef] pair, a list of
    // keys, or anything else by its text form.
    static ColorKey from_variant(const QVariant& key);

    Kind kind() const { return m_kind; }
    // Whether the key holds a live source (on its own, with a channel, or in a combination).
    bool is_live() const;
    // For logs.
    QString to_string() const;

    bool operator==(const ColorKey& other) const;
    bool operator!=(const ColorKey& other) const { return !(*this == other); }
    size_t hash(size_t seed = 0) const;

private:
    Kind m_kind = Kind::Name;
    QString m_name;
    SourceRef m_source;
    QList<ColorKey> m_parts;
};

inline size_t qHash(const ColorKey& key, size_t seed = 0) { return key.hash(seed); }

// Hands each new key (a data source, a channel name) the next colour of a fixed rotation and
// keeps it. The key-to-colour map is one for the whole application, shared by every sequence, so
// a key keeps its colour across sequences; keys are never forgotten.
//
// Every kind of key turns its own rotation: the laps take the colours in turn among laps, the
// channel names among channel names. So the colour a channel gets depends on the channels
// coloured before it, never on how many laps a list showed first or on when a gauge was built.
class ColorSequence : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList colors READ colors CONSTANT)

public:
    static const QStringList DEFAULT_COLOR_SEQUENCE;

    explicit ColorSequence(QObject* parent = nullptr);
    explicit ColorSequence(const QStringList& colors, QObject* parent = nullptr);

    QStringList colors() const { return m_colors; }
    // The position of the next colour the rotation of that kind of key hands out.
    int color_index(ColorKey::Kind kind) const { return m_color_index[std::size_t(kind)]; }

    // The key's colour: the one it was given before, or the next colour of this sequence.
    virtual Rgba get_color(const ColorKey& key);
    // For QML: `color: sequence.get_qcolor(source)` (see ColorKey::from_variant).
    Q_INVOKABLE QColor get_qcolor(const QVariant& key) { return to_qcolor(get_color(ColorKey::from_variant(key))); }

private:
    QStringList m_colors;
    std::array<int, ColorKey::KIND_COUNT> m_color_index{};
};

} // namespace brimla

Q_DECLARE_METATYPE(brimla::ColorKey)
