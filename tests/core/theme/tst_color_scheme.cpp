/*
 * Checks hex colour parsing, the shared colour scheme with its optional JSON file, and the helpers
 * that brighten or inspect a colour. The scheme is reached through static functions, so its state
 * outlives a test and is reset before each one. The file tests write a small JSON document, load
 * it with init_from_config() and compare the getters with the file's values or the defaults.
 * Colours are lists of fractions from 0 to 1, and are compared with a small tolerance.
 */
#include "core/platform/color_util.h"
#include "core/theme/color_scheme.h"
#include "core/util/logger.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;

namespace {

// Components are fractions such as 26 / 255.0 that may differ in the last bits, so a tolerance of
// 1e-9 is used. The lengths are compared first, which also keeps a[i] and b[i] within range.
bool fuzzy_equal(const Rgba &a, const Rgba &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > 1e-9)
            return false;
    return true;
}

// The file is closed when f goes out of scope, so its content is on disk before the caller loads
// it. The path is valid only as long as the caller's temporary folder exists.
QString write_file(const QTemporaryDir &dir, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("color_scheme.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
    return path;
}

} // namespace

class TestColorScheme : public QObject
{
    Q_OBJECT

private slots:
    // The scheme is shared by all tests in the process. Without this reset, colours loaded by one
    // test would reach the next.
    void init() { ColorScheme::restore_defaults(); }

    void hex_parsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<Rgba>("expected");
        QTest::newRow("six digits") << "FF0000" << true << Rgba{1, 0, 0, 1};
        // Two digits make one component: 1A is 26 and 7F is 127, each divided by 255. With six
        // digits the alpha is 1.
        QTest::newRow("eight digits") << "1A1A1A7F" << true << Rgba{26 / 255.0, 26 / 255.0, 26 / 255.0, 127 / 255.0};
        QTest::newRow("leading hash") << "#00ff00" << true << Rgba{0, 1, 0, 1};
        QTest::newRow("several hashes") << "##0000FF" << true << Rgba{0, 0, 1, 1};
        QTest::newRow("lower and upper alike") << "aBcDeF" << true << Rgba{0xab / 255.0, 0xcd / 255.0, 0xef / 255.0, 1};
        // The rejected rows expect opaque black, which get_color_from_hex() gives for text it
        // cannot parse.
        QTest::newRow("three digits rejected") << "ABC" << false << Rgba{0, 0, 0, 1};
        QTest::newRow("seven digits rejected") << "#1234567" << false << Rgba{0, 0, 0, 1};
        QTest::newRow("non hex rejected") << "GG0000" << false << Rgba{0, 0, 0, 1};
        // This text has six characters, and a general number parser would accept the minus sign,
        // so the digits have to be checked one by one.
        QTest::newRow("sign rejected") << "-10000" << false << Rgba{0, 0, 0, 1};
        QTest::newRow("empty rejected") << "" << false << Rgba{0, 0, 0, 1};
        QTest::newRow("only hash rejected") << "#" << false << Rgba{0, 0, 0, 1};
    }
    void hex_parsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(Rgba, expected);
        QCOMPARE(parse_hex_color(text).has_value(), valid);
        // Of the two parsers called here, a warning is expected from get_color_from_hex(), and
        // only for invalid text.
        if (!valid)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ColorScheme: Invalid hex colour text"));
        // ok starts as the opposite of the expected answer, so the comparison below passes only if
        // the function has set it.
        bool ok = !valid;
        const Rgba rgba = get_color_from_hex(text, &ok);
        QCOMPARE(ok, valid);
        QCOMPARE(rgba.size(), 4);
        QVERIFY2(fuzzy_equal(rgba, expected), qPrintable(QString::number(rgba[0])));
    }

    // A missing file is logged and the built-in colours stay in force. The values are spelled as
    // byte / 255, for example 127 / 255, about 0.498, for the translucent alpha.
    void defaults_without_file()
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^ColorScheme: Failed to load colorscheme file .*missing.json"));
        ColorScheme::init_from_config(QStringLiteral("/nonexistent/missing.json"));
        const double g = 32 / 255.0;
        QVERIFY(fuzzy_equal(ColorScheme::get_dark_background(), Rgba{g, g, g, 1}));
        const double t = 26 / 255.0;
        QVERIFY(fuzzy_equal(ColorScheme::get_dark_background_translucent(), Rgba{t, t, t, 127 / 255.0}));
        QVERIFY(fuzzy_equal(ColorScheme::get_shadow(), Rgba{1, 1, 1, 13 / 255.0}));
        QVERIFY(fuzzy_equal(ColorScheme::get_widget_translucent_background(),
                            Rgba{13 / 255.0, 13 / 255.0, 13 / 255.0, 127 / 255.0}));
    }

    void file_replaces_only_its_keys()
    {
        QTemporaryDir dir;
        const QString path = write_file(dir, "{\"accent\": \"#FF0000\", \"unknown\": \"00FF00\"}");
        // Taken before loading, so the test can show that a key absent from the file keeps its
        // colour. The unknown key in the file has no effect on either checked colour.
        const Rgba primary = ColorScheme::get_primary();
        ColorScheme::init_from_config(path);
        QVERIFY(fuzzy_equal(ColorScheme::get_accent(), Rgba{1, 0, 0, 1}));
        QVERIFY(fuzzy_equal(ColorScheme::get_primary(), primary));
    }

    // Each row pairs a bad alert with a valid happy, to show that one bad entry does not stop the
    // others from being applied.
    void invalid_values_keep_default_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("three digits") << QByteArray("{\"alert\": \"ABC\", \"happy\": \"#010203\"}");
        QTest::newRow("not hex") << QByteArray("{\"alert\": \"zzzzzz\", \"happy\": \"010203\"}");
        QTest::newRow("not a text") << QByteArray("{\"alert\": [1, 0, 0, 1], \"happy\": \"010203\"}");
    }
    void invalid_values_keep_default()
    {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        const QString path = write_file(dir, json);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ColorScheme: Invalid colour for alert"));
        ColorScheme::init_from_config(path);
        // The default of alert: 0xcc is 204, and 204 / 255 gives 0.8.
        QVERIFY(fuzzy_equal(ColorScheme::get_alert(), Rgba{1, 0xcc / 255.0, 0, 1}));
        QVERIFY(fuzzy_equal(ColorScheme::get_happy(), Rgba{1 / 255.0, 2 / 255.0, 3 / 255.0, 1}));
    }

    // The text is valid JSON but its top level is a list. It is treated as a failed load and the
    // defaults stay.
    void not_an_object_is_logged()
    {
        QTemporaryDir dir;
        const QString path = write_file(dir, "[1, 2]");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^ColorScheme: Failed to load colorscheme file"));
        ColorScheme::init_from_config(path);
        QCOMPARE(ColorScheme::hex_by_key("dark_background"), ColorScheme::DARK_BACKGROUND);
    }

    void installed_file_has_every_key()
    {
        const QString path = QStringLiteral(BRIMLA_SOURCE_DIR "/resource/theme/color_scheme.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QJsonObject obj = QJsonDocument::fromJson(f.readAll()).object();
        // A fixed count next to the check of each key catches surplus entries in the file. It has
        // to be changed whenever a colour is added or removed.
        QCOMPARE(obj.size(), 22);
        for (const QString &key : ColorScheme::keys()) {
            QVERIFY2(obj.contains(key), qPrintable(key));
            QVERIFY2(parse_hex_color(obj.value(key).toString()), qPrintable(key));
        }
        ColorScheme::init_from_config(path);
    }

    void adjust_brightness_forms()
    {
        // The percentage scales each component: 0x50 is 80, 80 * 1.1 is 88, which is 0x58. 0xF0 is
        // 240 and would become 264, so it is capped at 255. With -50, 80 becomes 40, which is
        // 0x28. The result is lower case and carries an opaque alpha.
        QCOMPARE(adjust_brightness_hex("#505050", 10).value(), QStringLiteral("#585858ff"));
        QCOMPARE(adjust_brightness_hex("#F0F0F0", 10).value(), QStringLiteral("#ffffffff"));
        QCOMPARE(adjust_brightness_hex("#505050", -50).value(), QStringLiteral("#282828ff"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^adjust_brightness: invalid hex"));
        QVERIFY(!adjust_brightness_hex("#5050", 10));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^adjust_brightness: invalid hex"));
        QVERIFY(!adjust_brightness_hex("#5x5050", 10));

        // The alpha of the input is not kept: 0.3 becomes 1.0, and a colour of three components
        // gains an alpha. 0.95 * 1.1 is 1.045 and is capped at 1, while 0 stays 0 because the
        // change is a factor.
        QVERIFY(fuzzy_equal(adjust_brightness(Rgba{0.5, 0.5, 0.5, 0.3}, 10), Rgba{0.55, 0.55, 0.55, 1.0}));
        QVERIFY(fuzzy_equal(adjust_brightness(Rgba{0.95, 0.2, 0.0, 1}, 10), Rgba{1.0, 0.22, 0.0, 1.0}));
        QVERIFY(fuzzy_equal(adjust_brightness(Rgba{0.5, 0.5, 0.5}, -100), Rgba{0, 0, 0, 1.0}));

        // The QVariant form takes text or a list, and its last argument picks the result: "hex"
        // gives text, leaving it out gives a list, and an unknown name gives an invalid variant.
        const QVariant hex = adjust_brightness(QVariant(QStringLiteral("#505050")), 10, QStringLiteral("hex"));
        QCOMPARE(hex.toString(), QStringLiteral("#585858ff"));
        const QVariantList list = adjust_brightness(QVariantList{0.5, 0.5, 0.5, 0.3}, 10).toList();
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[3].toDouble(), 1.0);
        QVERIFY(!adjust_brightness(QVariant(QStringLiteral("#505050")), 10, QStringLiteral("other")).isValid());
    }

    // A colour without an alpha counts as opaque, and an alpha of 0.1 is not yet transparent.
    void transparency()
    {
        QVERIFY(!is_color_transparent(Rgba{0, 0, 0}));
        QVERIFY(is_color_transparent(Rgba{1, 1, 1, 0}));
        QVERIFY(!is_color_transparent(Rgba{1, 1, 1, 0.1}));
        const Rgba r = get_random_color(0.5);
        QCOMPARE(r.size(), 4);
        // The argument is used as the alpha unchanged, and only the three colour components are
        // random.
        QCOMPARE(r[3], 0.5);
        for (int i = 0; i < 3; ++i)
            QVERIFY(r[i] >= 0 && r[i] < 1);
    }
};

QTEST_GUILESS_MAIN(TestColorScheme)
#include "tst_color_scheme.moc"
