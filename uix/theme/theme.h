/*
 * Declares one set of theme colours with two ways in: a static function for C++ and constant
 * properties for QML. Each colour property reads through a getter that takes its field from the
 * shared set, so both sides see the same values. The Theme object holds no colours itself. The
 * properties are CONSTANT, so QML bindings do not watch them for changes, which fits a set that is
 * built once and never altered.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The application theme: the Material Dark theme with the BlueGrey primary and Red accent
// palettes, and the colours the application adds to it. Every widget reads its colours here
// (QML: `Theme.default_background_color`); C++ reaches the same values through `Theme::colors()`.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme_style READ theme_style CONSTANT)
    Q_PROPERTY(QString primary_palette READ primary_palette CONSTANT)
    Q_PROPERTY(QString accent_palette READ accent_palette CONSTANT)
    Q_PROPERTY(QColor primary_color READ primary_color CONSTANT)
    Q_PROPERTY(QColor primary_light READ primary_light CONSTANT)
    Q_PROPERTY(QColor primary_dark READ primary_dark CONSTANT)
    Q_PROPERTY(QColor accent_color READ accent_color CONSTANT)
    Q_PROPERTY(QColor accent_dark READ accent_dark CONSTANT)
    Q_PROPERTY(QColor bg_light READ bg_light CONSTANT)
    Q_PROPERTY(QColor bg_normal READ bg_normal CONSTANT)
    Q_PROPERTY(QColor bg_dark READ bg_dark CONSTANT)
    Q_PROPERTY(QColor icon_color READ icon_color CONSTANT)
    Q_PROPERTY(QColor text_color READ text_color CONSTANT)
    Q_PROPERTY(QColor default_accent_color READ default_accent_color CONSTANT)
    Q_PROPERTY(QColor default_background_color READ default_background_color CONSTANT)
    Q_PROPERTY(QColor default_foreground_color READ default_foreground_color CONSTANT)
    Q_PROPERTY(QColor secondary_foreground_color READ secondary_foreground_color CONSTANT)
    Q_PROPERTY(QColor default_items_bg_color READ default_items_bg_color CONSTANT)
    Q_PROPERTY(QColor default_items_bg_hover_color READ default_items_bg_hover_color CONSTANT)
    Q_PROPERTY(QColor default_items_icon_color READ default_items_icon_color CONSTANT)

public:
    // A new colour needs four matching edits: a field here, its value in make_colors, a getter and
    // a Q_PROPERTY. A field left without a value stays a default QColor, which is invalid and
    // reads as black.
    struct Colors {
        QColor primary_color, primary_light, primary_dark;
        QColor accent_color, accent_dark;
        QColor bg_light, bg_normal, bg_dark;
        // The two differ in alpha: icons are fully opaque white, text is slightly see-through
        // white.
        QColor icon_color, text_color;
        QColor default_accent_color, default_background_color, default_foreground_color;
        // The hover colour is derived from default_items_bg_color, so changing that one moves
        // both.
        QColor secondary_foreground_color, default_items_bg_color, default_items_bg_hover_color;
        QColor default_items_icon_color;
    };

    // Creating a Theme does not build the colours; the first read of one does, from QML or from
    // C++.
    explicit Theme(QObject* parent = nullptr);

    // The theme's colours, for C++ code outside QML.
    static const Colors& colors();

    // These three texts are labels only. No colour here is looked up by them, so changing a name
    // leaves the colours as they are, and changing a palette means editing make_colors as well.
    QString theme_style() const { return QStringLiteral("Dark"); }
    QString primary_palette() const { return QStringLiteral("BlueGray"); }
    QString accent_palette() const { return QStringLiteral("Red"); }
    // The getters return a copy, so a caller that adjusts the colour it received does not affect
    // the shared set.
    QColor primary_color() const { return colors().primary_color; }
    QColor primary_light() const { return colors().primary_light; }
    QColor primary_dark() const { return colors().primary_dark; }
    QColor accent_color() const { return colors().accent_color; }
    QColor accent_dark() const { return colors().accent_dark; }
    QColor bg_light() const { return colors().bg_light; }
    QColor bg_normal() const { return colors().bg_normal; }
    QColor bg_dark() const { return colors().bg_dark; }
    QColor icon_color() const { return colors().icon_color; }
    QColor text_color() const { return colors().text_color; }
    QColor default_accent_color() const { return colors().default_accent_color; }
    QColor default_background_color() const { return colors().default_background_color; }
    QColor default_foreground_color() const { return colors().default_foreground_color; }
    QColor secondary_foreground_color() const { return colors().secondary_foreground_color; }
    QColor default_items_bg_color() const { return colors().default_items_bg_color; }
    QColor default_items_bg_hover_color() const { return colors().default_items_bg_hover_color; }
    QColor default_items_icon_color() const { return colors().default_items_icon_color; }
};

} // namespace brimla
