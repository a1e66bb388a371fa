/*
 * Declares the singleton through which QML asks for palette colours, either by a key string or by
 * one method per colour. They are invokable methods, not properties, so there is no change signal:
 * a QML binding that calls one is not evaluated again just because the colour behind it has
 * changed.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The colour scheme for QML: `ColorScheme.get_primary()` answers the palette colour as a color.
class ColorSchemeQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ColorScheme)
    QML_SINGLETON

public:
    // The default parent makes this callable without arguments, which the QML engine needs to
    // create the singleton itself.
    explicit ColorSchemeQml(QObject* parent = nullptr) : QObject(parent) {}

    // A colour by its file key ("dark_background"); opaque black for an unknown key.
    Q_INVOKABLE QColor get_by_key(const QString& key) const;
    // Q_INVOKABLE is what lets QML call these; a getter declared without it would be reachable
    // from C++ only.
    Q_INVOKABLE QColor get_alert() const;
    Q_INVOKABLE QColor get_error() const;
    Q_INVOKABLE QColor get_error_background() const;
    Q_INVOKABLE QColor get_normal_background() const;
    Q_INVOKABLE QColor get_happy() const;
    Q_INVOKABLE QColor get_primary() const;
    Q_INVOKABLE QColor get_dark_primary() const;
    Q_INVOKABLE QColor get_light_primary() const;
    Q_INVOKABLE QColor get_accent() const;
    Q_INVOKABLE QColor get_dark_accent() const;
    Q_INVOKABLE QColor get_medium_accent() const;
    Q_INVOKABLE QColor get_dark_primary_text() const;
    Q_INVOKABLE QColor get_light_primary_text() const;
    Q_INVOKABLE QColor get_disabled_primary_text() const;
    Q_INVOKABLE QColor get_secondary_text() const;
    Q_INVOKABLE QColor get_divider() const;
    Q_INVOKABLE QColor get_dark_background() const;
    Q_INVOKABLE QColor get_medium_background() const;
    Q_INVOKABLE QColor get_dark_background_translucent() const;
    Q_INVOKABLE QColor get_widget_translucent_background() const;
    Q_INVOKABLE QColor get_background() const;
    Q_INVOKABLE QColor get_shadow() const;
};

} // namespace brimla
