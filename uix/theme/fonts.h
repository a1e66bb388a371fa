#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Registers the application's fonts with QFontDatabase, once per process, at the first use:
// the Material Design icon font ("materialdesignicons-webfont.ttf", the font named
// "default_icon_font" in widget rules), the Font Awesome 5 icon font ("fa_otf.ttf") and the Roboto
// text fonts by weight. The icon font files are searched in the build-tree font folder first and
// then in every folder added with add_search_dir (such as <base_dir>/resource/fonts).
class FontRegistry {
public:
    struct Families {
        QString mdi;  // Material Design icons, by name through Icons::mdi
        QString fa;   // Font Awesome 5, by code point (brimla::fa constants)
        QString text; // Roboto
    };

    // Adds a folder to search; only folders added before the first use count.
    static void add_search_dir(const QString& dir);
    // Loads the fonts on the first call; true when every font file was found and registered.
    static bool ensure_loaded();
    static const Families& families();
    // Path of a registered icon font file ("fa_otf.ttf"), empty when it was not found.
    static QString font_file(const QString& file_name);
    // Font weight for a weight name: "exlight", "light" (the default), "regular", "bold".
    static QFont::Weight weight(const QString& name);
    // A text font of the given weight name and pixel size.
    static QFont text_font(const QString& weight_name, int pixel_size);
    // Lays out a word in the text font (regular and bold) and an icon in the Material Design
    // font on the calling thread, whose font cache then holds their engines: the first text
    // laid out in a font file otherwise reads the file (a few milliseconds each).
    static void prepare_engines();
};

// Font families and weights for QML: `font.family: Fonts.fa_family`,
// `font.weight: Fonts.weight("bold")`.
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString default_icon_font READ mdi_family CONSTANT)
    Q_PROPERTY(QString mdi_family READ mdi_family CONSTANT)
    Q_PROPERTY(QString fa_family READ fa_family CONSTANT)
    Q_PROPERTY(QString text_family READ text_family CONSTANT)

public:
    explicit Fonts(QObject* parent = nullptr);

    QString mdi_family() const { return FontRegistry::families().mdi; }
    QString fa_family() const { return FontRegistry::families().fa; }
    QString text_family() const { return FontRegistry::families().text; }
    Q_INVOKABLE int weight(const QString& name) const { return FontRegistry::weight(name); }
};

} // namespace brimla
