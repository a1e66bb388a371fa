/*
 * Finds and registers the font files once and answers questions about them from one State shared
 * by the whole process. Functions that need a loaded font go through ensure_loaded, which does the
 * work under the mutex on the first call and returns the remembered result afterwards. Search
 * folders must be added before that call. QFontDatabase needs a running QGuiApplication, so the
 * first use has to come after it is created.
 */
#include "uix/theme/fonts.h"

#include "core/util/logger.h"
#include "uix/theme/icons.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>

namespace brimla {

namespace {

// The mutex guards the other fields. After the first load, files and families are no longer
// written.
struct State {
    QMutex mutex;
    bool loaded = false;
    bool ok = false;
    QStringList dirs{QStringLiteral(BRIMLA_FONT_DIR)};
    QHash<QString, QString> files;
    FontRegistry::Families families;
};

State& state()
{
    static State s;
    return s;
}

QString register_file(const QString& path)
{
    // A negative id is how Qt reports a file it could not read or use as a font.
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        log_error("FontRegistry: Could not register font {}", path);
        return {};
    }
    // Only the first family of the file is used. value(0) gives an empty text when there is none,
    // which callers count as a failure.
    return QFontDatabase::applicationFontFamilies(id).value(0);
}

// The first folder that holds the file wins, so the order of dirs is the order of preference.
QString find_in(const QStringList& dirs, const QString& name)
{
    for (const QString& dir : dirs) {
        const QString path = QDir(dir).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

} // namespace

void FontRegistry::add_search_dir(const QString& dir)
{
    QMutexLocker lock(&state().mutex);
    state().dirs.append(dir);
}

bool FontRegistry::ensure_loaded()
{
    State& s = state();
    QMutexLocker lock(&s.mutex);
    if (s.loaded)
        return s.ok;
    // Set before the work starts, so a failed load is remembered too: later calls return false
    // without trying again.
    s.loaded = true;
    s.ok = true;
    auto load_icon_font = [&s](const QString& name) -> QString {
        const QString path = find_in(s.dirs, name);
        if (path.isEmpty()) {
            log_error("FontRegistry: Font file {} not found in {}", name, s.dirs.join(", "));
            s.ok = false;
            return {};
        }
        s.files.insert(name, path);
        QString family = register_file(path);
        // Once false, ok stays false, so one bad font is still reported after the next one loads.
        // The path was recorded before registering, so font_file can name a file that was found
        // but refused.
        s.ok = s.ok && !family.isEmpty();
        return family;
    };
    s.families.mdi = load_icon_font(QStringLiteral("materialdesignicons-webfont.ttf"));
    // Widget rules name the Material Design icon font "default_icon_font".
    if (!s.families.mdi.isEmpty())
        QFont::insertSubstitution(QStringLiteral("default_icon_font"), s.families.mdi);
    s.families.fa = load_icon_font(QStringLiteral("fa_otf.ttf"));
    const QString roboto_dir = QStringLiteral(BRIMLA_ROBOTO_DIR);
    // These come straight from the Roboto folder, not from the search folders, and are not
    // recorded for font_file. Each file that registers overwrites the text family, so the last
    // success names it: if Bold fails, the name from Regular stays.
    for (const char* file : {"Roboto-Thin.ttf", "Roboto-Light.ttf", "Roboto-Regular.ttf", "Roboto-Bold.ttf"}) {
        const QString family = register_file(QDir(roboto_dir).filePath(QLatin1String(file)));
        if (family.isEmpty())
            s.ok = false;
        else
            s.families.text = family;
    }
    return s.ok;
}

const FontRegistry::Families& FontRegistry::families()
{
    ensure_loaded();
    // Returned without the lock, since families is written only during the first load, which has
    // finished by now.
    return state().families;
}

QString FontRegistry::font_file(const QString& file_name)
{
    // Must come before the lock: ensure_loaded takes the same mutex, which is not recursive, so
    // calling it with the lock held would deadlock.
    ensure_loaded();
    QMutexLocker lock(&state().mutex);
    return state().files.value(file_name);
}

QFont::Weight FontRegistry::weight(const QString& name)
{
    if (name == QLatin1String("exlight"))
        return QFont::Thin;
    if (name == QLatin1String("regular"))
        return QFont::Normal;
    if (name == QLatin1String("bold"))
        return QFont::Bold;
    return QFont::Light;
}

QFont FontRegistry::text_font(const QString& weight_name, int pixel_size)
{
    QFont font(families().text);
    font.setWeight(weight(weight_name));
    font.setPixelSize(pixel_size);
    return font;
}

void FontRegistry::prepare_engines()
{
    for (const char* weight_name : {"regular", "bold"})
        QFontMetricsF(text_font(QLatin1String(weight_name), 14)).horizontalAdvance(QStringLiteral("Events"));
    // An icon name missing from the table simply skips this part.
    if (const auto account = icons::mdi_code_point(QStringLiteral("account"))) {
        QFont icon(families().mdi);
        icon.setPixelSize(24);
        QFontMetricsF(icon).horizontalAdvance(icons::glyph_text(*account));
    }
}

// Loads the fonts as soon as QML creates the singleton, even if it only asks for a weight, which
// by itself loads nothing.
Fonts::Fonts(QObject* parent) : QObject(parent) { FontRegistry::ensure_loaded(); }

} // namespace brimla
