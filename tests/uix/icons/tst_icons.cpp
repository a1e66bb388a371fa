/*
 * Checks that icons named in the source tree have glyphs in the installed fonts, and that the name
 * tables and the font lookup behind them agree. The helpers walk BRIMLA_SOURCE_DIR and search the
 * files as plain text with regular expressions, so they find names and glyphs that are written out
 * literally. The test slots turn the collected names into code points, ask the raw font for each
 * glyph, and gather failures into one message. Other slots test the lookup tables and FontRegistry
 * directly. The fonts are loaded in initTestCase(), which runs before the other slots.
 */
#include "uix/theme/fonts.h"
#include "uix/theme/icon_table.h"
#include "uix/theme/icons.h"

#include <QDirIterator>
#include <QFontInfo>
#include <QRawFont>
#include <QRegularExpression>
#include <QtTest>

#include <tuple>

using namespace brimla;

namespace {

struct Use {
    // A path relative to the source root for scanned names, or a free label for names listed by
    // hand. It is used for failure messages.
    QString where;
    QString name;
    // Selects both the lookup and the font: true for Material Design, false for Font Awesome.
    bool mdi;
};

// Every icon the application's code names: Icons.mdi("x") / Icons.fa("x") in QML and C++,
// `icon: "x"` (a Material Design icon name) in QML, and the FA_ constants in C++.
QList<Use> icon_uses()
{
    // The optional QStringLiteral( part lets one pattern match the QML and the C++ spelling. A
    // call whose argument starts with a variable is not collected.
    static const QRegularExpression mdi_call(QStringLiteral("\\b(?:Icons\\.mdi|mdi_code_point)\\(\\s*(?:QStringLiteral\\()?\"([^\"]+)\""));
    static const QRegularExpression fa_call(QStringLiteral("\\b(?:Icons\\.fa|fa_code_point)\\(\\s*(?:QStringLiteral\\()?\"([^\"]+)\""));
    static const QRegularExpression icon_prop(QStringLiteral("\\bicon:\\s*\"([^\"]+)\""));
    static const QRegularExpression fa_const(QStringLiteral("\\bfa::FA_([A-Z0-9_]+)\\b"));
    QList<Use> uses;
    const QString root = QStringLiteral(BRIMLA_SOURCE_DIR);
    QDirIterator it(root, {"*.qml", "*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // "build" has no slash, so build-debug/ is skipped as well as build/. Leaving out tests/
        // keeps the sample names in this test from being counted as uses.
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = mdi_call.globalMatch(text); m.hasNext();)
            uses.append({rel, m.next().captured(1), true});
        for (auto m = fa_call.globalMatch(text); m.hasNext();)
            uses.append({rel, m.next().captured(1), false});
        if (path.endsWith(QLatin1String(".qml")))
            for (auto m = icon_prop.globalMatch(text); m.hasNext();)
                uses.append({rel, m.next().captured(1), true});
        // fa::FA_CARET_LEFT is captured as CARET_LEFT and becomes "caret-left", the form that
        // fa_code_point() looks up. This holds as long as constant and name differ just in case
        // and in _ for -.
        for (auto m = fa_const.globalMatch(text); m.hasNext();)
            uses.append({rel, m.next().captured(1).toLower().replace(QLatin1Char('_'), QLatin1Char('-')), false});
    }
    return uses;
}

// Glyphs written as code points in QML, escaped ("\uf00d", "\u{F0A24}") or as the character itself:
// anything in the private use areas, where the icon fonts keep their glyphs. Icons are named
// through Icons.mdi / Icons.fa so that a missing one is caught by name.
QStringList literal_code_points(const QString& rel, const QString& text)
{
    // Group 1 takes the four-digit form, group 2 the braced form with up to six digits.
    static const QRegularExpression escaped(
        QStringLiteral("\\\\u(?:([0-9a-fA-F]{4})|\\{([0-9a-fA-F]{1,6})\\})"));
    QStringList found;
    // The high surrogates DB80..DBFF start the glyphs of the supplementary private use planes.
    const auto private_use = [](char32_t cp) {
        return (cp >= 0xE000 && cp <= 0xF8FF) || cp >= 0xF0000 || (cp >= 0xDB80 && cp <= 0xDBFF);
    };
    for (auto m = escaped.globalMatch(text); m.hasNext();) {
        const auto match = m.next();
        // One match fills just one of the two groups, so an empty group 1 means the braced form.
        const QString hex = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        const char32_t cp = hex.toUInt(nullptr, 16);
        if (private_use(cp))
            found << QStringLiteral("%1: \\u%2").arg(rel, hex);
    }
    // toUcs4() joins surrogate pairs, so a raw glyph above FFFF is one code point here and is
    // reported once. Escapes are plain ASCII in the file text, so this pass does not count them
    // again.
    for (const char32_t cp : text.toUcs4())
        if (private_use(cp))
            found << QStringLiteral("%1: U+%2 written as a character").arg(rel).arg(quint32(cp), 0, 16);
    return found;
}

// Runs literal_code_points() over the QML files, with the same directories left out as in
// icon_uses(). Each entry in the result is one glyph with its file, so an empty list means a pass.
QStringList literal_code_points_in_qml()
{
    QStringList found;
    const QString root = QStringLiteral(BRIMLA_SOURCE_DIR);
    QDirIterator it(root, {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel.startsWith(QLatin1String("build")) || rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1Char('.')))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            found += literal_code_points(rel, QString::fromUtf8(file.readAll()));
    }
    return found;
}

} // namespace

class TestIcons : public QObject {
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip the other slots, so they do not report errors that come
    // from missing fonts.
    void initTestCase() { QVERIFY(FontRegistry::ensure_loaded()); }

    void every_icon_the_code_uses_is_in_the_installed_font()
    {
        QRawFont mdi(FontRegistry::font_file(QStringLiteral("materialdesignicons-webfont.ttf")), 16);
        QRawFont fa(FontRegistry::font_file(QStringLiteral("fa_otf.ttf")), 16);
        // An invalid raw font supports no character, and every icon would then be listed as
        // missing.
        QVERIFY(mdi.isValid() && fa.isValid());
        // The check tells glyphs apart: brand icons are listed but not in the solid font.
        QVERIFY(fa.supportsCharacter(fa::FA_CARET_LEFT));
        QVERIFY(!fa.supportsCharacter(fa::FA_500PX));
        // The names and glyphs that the screens are written with, and whatever the tree uses.
        QList<Use> uses{{"dashboard tab", "play-box", true},       {"menus", "plus-circle", true},
                        {"navigation", "arrow-left", true},         {"zoom", "search-plus", false},
                        {"download", "cloud-download-alt", false},  {"page arrows", "caret-left", false},
                        {"page arrows", "caret-right", false}};
        // Names used in several places stay in the list, so a missing icon is reported for each
        // place.
        uses += icon_uses();
        QStringList missing;
        for (const Use& use : uses) {
            const auto cp = use.mdi ? icons::mdi_code_point(use.name) : icons::fa_code_point(use.name);
            // An unknown name has no code point to look up in the font, so it must be recorded and
            // skipped before cp is dereferenced.
            if (!cp) {
                missing << QStringLiteral("%1: unknown icon %2").arg(use.where, use.name);
                continue;
            }
            if (!(use.mdi ? mdi : fa).supportsCharacter(*cp))
                missing << QStringLiteral("%1: %2 (U+%3) is not in the font").arg(use.where, use.name).arg(*cp, 0, 16);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
    }

    void no_literal_code_points_in_qml()
    {
        // The scan itself: escaped and raw glyphs are found, ordinary escapes are not.
        QCOMPARE(literal_code_points("a.qml", QStringLiteral("text: \"\\uf00d\"")).size(), 1);
        QCOMPARE(literal_code_points("a.qml", QStringLiteral("text: \"\\u{F0A24}\"")).size(), 1);
        // The surrogate pair for U+F0A24, the same glyph as in the braced case above.
        QCOMPARE(literal_code_points("a.qml", QStringLiteral("text: \"\\udb82\\ude24\"")).size(), 1);
        QCOMPARE(literal_code_points("a.qml", QStringLiteral("text: \"") + QChar(0xF00C) + QStringLiteral("\"")).size(), 1);
        // 00E9 and 2007 lie below E000, where the first private use range starts.
        QCOMPARE(literal_code_points("a.qml", QStringLiteral("text: \"\\u00e9 \\u2007 caf\u00e9\"")).size(), 0);
        const QStringList found = literal_code_points_in_qml();
        QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
    }

    void glyph_constants_and_names_agree()
    {
        QCOMPARE(fa::FA_CARET_LEFT, U'\uf0d9');
        QCOMPARE(fa::FA_SEARCH_PLUS, U'\uf00e');
        QCOMPARE(icons::fa_code_point(QStringLiteral("cloud-download-alt")), std::optional<char32_t>(0xf381));
        QCOMPARE(Icons().mdi(QStringLiteral("arrow-left")), icons::glyph_text(0xF004D));
        // F004D is above FFFF, so it takes two UTF-16 units in a QString.
        QCOMPARE(icons::glyph_text(0xF004D).size(), 2); // a surrogate pair
        // A name the font does not list gives the blank glyph.
        QCOMPARE(Icons().mdi(QStringLiteral("no-such-icon")), QString());
        QVERIFY(!Icons().has_mdi(QStringLiteral("no-such-icon")));
    }

    void every_listed_name_is_found()
    {
        // A lookup is a binary search: a table out of order loses names.
        using Table = std::tuple<const icons::IconEntry*, int, std::optional<char32_t> (*)(const QString&)>;
        // Both tables go through the same checks, each paired with the lookup that reads it.
        for (const auto& [entries, count, lookup] : {Table{icons::MDI_ICONS, icons::MDI_ICON_COUNT, &icons::mdi_code_point},
                                                     Table{icons::FA_ICONS, icons::FA_ICON_COUNT, &icons::fa_code_point}}) {
            // An empty or cut table would pass the loop without testing anything, and entries[0]
            // below needs at least one entry.
            QVERIFY(count > 1000);
            for (int i = 0; i < count; ++i) {
                const QString name = QString::fromLatin1(entries[i].name);
                // Comparing the code point, not just success, also catches one name listed twice
                // with different glyphs, since a lookup gives one answer.
                if (lookup(name) != std::optional<char32_t>(entries[i].code_point))
                    QFAIL(qPrintable(QStringLiteral("%1 not found").arg(name)));
            }
            // Before the first name, after the last, between two, and a name's prefix.
            const QString first = QString::fromLatin1(entries[0].name);
            QCOMPARE(lookup(QString()), std::nullopt);
            QCOMPARE(lookup(QStringLiteral("zzzzzz")), std::nullopt);
            QCOMPARE(lookup(first + QStringLiteral("-zzzz")), std::nullopt);
            // The first name without its last letter: a lookup must match whole names, not
            // beginnings.
            QCOMPARE(lookup(first.left(first.size() - 1)), std::nullopt);
            QCOMPARE(lookup(first + QChar(0x00e9)), std::nullopt);
        }
    }

    void fonts_by_weight()
    {
        // These names are the registry's own: "exlight" stands for Thin, and the empty name
        // checked below falls back to Light.
        QCOMPARE(FontRegistry::weight(QStringLiteral("exlight")), QFont::Thin);
        QCOMPARE(FontRegistry::weight(QStringLiteral("light")), QFont::Light);
        QCOMPARE(FontRegistry::weight(QStringLiteral("regular")), QFont::Normal);
        QCOMPARE(FontRegistry::weight(QStringLiteral("bold")), QFont::Bold);
        QCOMPARE(FontRegistry::weight(QString()), QFont::Light);
        QCOMPARE(FontRegistry::families().text, QStringLiteral("Roboto"));
        QCOMPARE(FontRegistry::families().fa, QStringLiteral("Font Awesome 5 Free"));
        // QFontInfo describes the font that was really matched, so a substitute for Roboto or a
        // missing bold face shows up here.
        QFontInfo info(FontRegistry::text_font(QStringLiteral("bold"), 20));
        QCOMPARE(info.family(), QStringLiteral("Roboto"));
        QCOMPARE(info.weight(), int(QFont::Bold));
    }
};

// The class is declared in a .cpp file, so its generated meta-object code has to be included after
// it.
QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
