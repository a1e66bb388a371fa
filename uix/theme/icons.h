#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

#include "uix/theme/fa_glyphs.h"

namespace brimla::icons {

// Code point of a Material Design icon by its community name ("arrow-left"), if the font has it.
std::optional<char32_t> mdi_code_point(const QString& name);
// Code point of a Font Awesome icon by its name ("caret-left"), if the set has it.
std::optional<char32_t> fa_code_point(const QString& name);
// The text that draws one glyph (a surrogate pair above U+FFFF).
QString glyph_text(char32_t code_point);

} // namespace brimla::icons

namespace brimla {

// Glyph texts for QML: `Icons.mdi("plus-circle")` in `Fonts.mdi_family`, `Icons.fa("caret-left")` in
// `Fonts.fa_family`. An unknown name gives the blank glyph (the empty text).
class Icons : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Icons(QObject* parent = nullptr);

    Q_INVOKABLE QString mdi(const QString& name) const;
    Q_INVOKABLE QString fa(const QString& name) const;
    Q_INVOKABLE bool has_mdi(const QString& name) const;
};

} // namespace brimla
