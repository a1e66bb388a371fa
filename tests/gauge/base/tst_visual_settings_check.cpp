// The one checker of looks: a stored map read against a table of keys — what is taken, what is
// refused (and logged), what is missing, what is unknown, and what a complete read defaults.
#include "gauge/analog/analog_visual_settings.h"
#include "gauge/base/gauge_images.h"
#include "gauge/base/visual_settings_check.h"
#include "gauge/digital/digital_visual_settings.h"
#include "gauge/linear/linear_visual_settings.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::visual_settings_check;

namespace {

// A small look with one key of each kind.
struct Look
{
    // These starting values are also the table's defaults: a complete read of a map without count
    // or grid gives 3 and [2, 2]. Changing one changes what missing_and_extra_keys expects.
    double size = 0.5;
    int count = 3;
    bool shown = true;
    Rgba tint{0, 0, 1, 1};
    QList<Rgba> labels{{1, 1, 1, 1}, {0, 0, 0, 1}};
    QString side = QStringLiteral("top");
    QList<double> fonts{0.2, 0.1};
    QList<int> grid{2, 2};
    QString picture;
    QVariantMap digests{{QStringLiteral("background"), QString()}};
    // Compares field by field, so a refused write that touched any part of the look would show up
    // in apply_leaves_the_look_on_refusal.
    bool operator==(const Look &) const = default;
};

// Ties each stored key to its rule and its field in Look. The order of the rows matters: it is the
// order of keys(), and missing_and_extra_keys expects a complete read to come out in it.
const Table<Look> &table()
{
    // Built once, on the first call, and shared by the tests, so references taken from its schema
    // stay valid.
    static const Table<Look> t{
        key("size", Rule::number(0, 2), &Look::size),
        key("count", Rule::whole(0, 10), &Look::count),
        key("shown", Rule::boolean(), &Look::shown),
        key("tint", Rule::color(), &Look::tint),
        key("labels", Rule::colors(2, QStringLiteral("not two colours")), &Look::labels),
        key("side", Rule::choice({QStringLiteral("top"), QStringLiteral("bottom")}), &Look::side),
        key("fonts", Rule::numbers(2, 0, 1), &Look::fonts),
        key("grid", Rule::grid(4), &Look::grid),
        key("picture", Rule::encoded_image(), &Look::picture),
        key("digests", Rule::digests({}, 2), &Look::digests),
    };
    return t;
}

// A real picture in a single base64 layer. The same text serves as a refused stored value, as the
// content of a good one once wrapped, and as the value expected after the wrapping is taken off.
QString png_base64()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, as a buffer has no file name to tell it from.
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace

// Tests with a _data twin run once per row of it. The rows share one table but build their own map
// and look, so none depends on another.
class TestVisualSettingsCheck : public QObject
{
    Q_OBJECT

private slots:
    // One wrong value beside a good one: the wrong one is refused with its reason logged, the
    // good one taken; a complete read gives the refused key its default.
    void a_wrong_value_is_logged_and_defaulted_data()
    {
        // The reason must match, letter for letter, what the log line says after the key.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");

        QTest::newRow("number as text") << "size" << QVariant("1") << "not a number";
        // QVariant would convert true to 1, which lies within 0 .. 2, so the check has to go by
        // the stored type and not by whether a conversion works.
        QTest::newRow("number as bool") << "size" << QVariant(true) << "not a number";
        QTest::newRow("number above") << "size" << QVariant(2.5) << "2.5 is outside 0 .. 2";
        // NaN compares false with both bounds, so a plain "below or above" test would let it
        // through.
        QTest::newRow("number nan") << "size" << QVariant(qQNaN()) << "nan is outside 0 .. 2";
        QTest::newRow("number infinite") << "size" << QVariant(qInf()) << "inf is outside 0 .. 2";
        QTest::newRow("whole fraction") << "count" << QVariant(1.5) << "not a whole number";
        QTest::newRow("whole below") << "count" << QVariant(-1) << "-1 is outside 0 .. 10";
        QTest::newRow("bool as number") << "shown" << QVariant(1) << "not true or false";
        QTest::newRow("colour of three") << "tint" << QVariant(QVariantList{1, 0, 0}) << "not a colour of four numbers";
        QTest::newRow("colour as text") << "tint" << QVariant("#ff0000") << "not a colour of four numbers";
        // The one colour is good in itself; only the count is wrong. The reason is the text the
        // table hands to Rule::colors.
        QTest::newRow("colours count") << "labels" << QVariant(QVariantList{QVariantList{1, 1, 1, 1}})
                                       << "not two colours";
        QTest::newRow("choice other") << "side" << QVariant("left") << "not one of \"top\", \"bottom\"";
        // A number is not taken as a position in the list of choices, and its reason differs from
        // that of an unlisted text.
        QTest::newRow("choice number") << "side" << QVariant(0) << "not a text";
        QTest::newRow("numbers count") << "fonts" << QVariant(QVariantList{0.1}) << "not a list of 2 numbers";
        // The list has the right length, so the reason names the item at fault and not the list.
        QTest::newRow("numbers item above") << "fonts" << QVariant(QVariantList{0.1, 3}) << "3 is outside 0 .. 1";
        // The table gives the grid only its upper limit, 4; the lower one is 1, so neither columns
        // nor rows can be zero.
        QTest::newRow("grid above") << "grid" << QVariant(QVariantList{5, 1}) << "5 is outside 1 .. 4";
        QTest::newRow("grid map") << "grid" << QVariant(QVariantMap{{"a", 1}}) << "not [columns, rows]";
        QTest::newRow("image not text") << "picture" << QVariant(12) << "not a text";
        QTest::newRow("image not base64") << "picture" << QVariant("%%%")
                                          << "not base64 of an image within the size limit";
        // A sound picture, yet refused: a read without a Layers argument expects the outer layer
        // as well. The same picture wrapped by add_outer_layer is taken in the next test.
        QTest::newRow("image with one layer only") << "picture" << QVariant(png_base64())
                                              << "not base64 of an image within the size limit";
        // Four base64 letters hold three bytes, so (MAX / 3 + 8) * 4 letters decode to (MAX / 3 +
        // 8) * 3 bytes. Even when the division drops a remainder of 2, that is 22 bytes above the
        // cap. The length is a multiple of four, so the text itself is proper base64.
        QTest::newRow("image above the cap")
            << "picture"
            << QVariant(gauge_images::add_outer_layer(QString(int((gauge_images::MAX_IMAGE_BYTES / 3 + 8) * 4),
                                                              QLatin1Char('A'))))
            << "not base64 of an image within the size limit";
        QTest::newRow("digests too many") << "digests" << QVariant(QVariantMap{{"a", ""}, {"b", ""}, {"c", ""}})
                                          << "more than 2 entries";
        QTest::newRow("digests not text") << "digests" << QVariant(QVariantMap{{"a", 1}}) << "a is not a digest text";
        QTest::newRow("digests not a map") << "digests" << QVariant(QVariantList{}) << "not a map";
    }

    void a_wrong_value_is_logged_and_defaulted()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        ConfigMap map;
        map.set_value(key, value);
        // The good value must sit under another key than the wrong one, or it would overwrite it:
        // count = 7 as a rule, size = 1.25 when count is the key under test.
        map.set_value(key == "count" ? "size" : "count", key == "count" ? QVariant(1.25) : QVariant(7));

        // Has to come before the read. It also makes the log line compulsory, as QtTest fails a
        // test whose expected message never arrives.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Owner: Refusing visual setting " + key + ": " + reason));
        const CheckedSettings present = read_visual_settings(table().schema(), QVariant::fromValue(map), "Owner");
        QCOMPARE(present.refused, QStringList{key});
        QVERIFY(!present.value(key).isValid()); // the look keeps its own
        // Only the good companion is left; without Fill::Defaults neither the refused key nor the
        // missing ones get a value.
        QCOMPARE(present.values.size(), 1);

        // The first expectation was used up by the first read, and this read logs the refusal
        // again.
        QTest::ignoreMessage(QtWarningMsg, qPrintable("Owner: Refusing visual setting " + key + ": " + reason));
        const CheckedSettings complete =
            read_visual_settings(table().schema(), QVariant::fromValue(map), "Owner", Fill::Defaults);
        QCOMPARE(to_plain(complete.value(key)), to_plain(table().schema().find(key)->default_value));
        // All ten keys: one taken, one refused and eight missing, the last nine filled from the
        // defaults.
        QCOMPARE(complete.values.size(), table().keys().size());
        if (key == "count")
            QCOMPARE(complete.value("size"), QVariant(1.25));
        else
            QCOMPARE(complete.value("count"), QVariant(7));
    }

    // Values in their map form: numbers as doubles, whole numbers as ints, colours held to
    // 0 .. 1, images with one layer.
    void taken_values_come_in_their_map_form_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("checked");

        // Also shows that the upper bound belongs to the range: 2 is taken for 0 .. 2.
        QTest::newRow("whole number as int") << "size" << QVariant(2) << QVariant(2.0);
        // A double passes as a whole number when it has no fraction: 4.0 becomes 4, while 1.5 is
        // refused above.
        QTest::newRow("whole from double") << "count" << QVariant(4.0) << QVariant(4);
        // Colour parts out of range are pulled to the nearest bound, 2 to 1 and -1 to 0, where a
        // plain number out of range is refused.
        QTest::newRow("colour held") << "tint" << QVariant(QVariantList{2, -1, 0.5, 1})
                                     << QVariant(QVariantList{1.0, 0.0, 0.5, 1.0});
        QTest::newRow("choice") << "side" << QVariant("bottom") << QVariant("bottom");
        QTest::newRow("grid from doubles") << "grid" << QVariant(QVariantList{1.0, 4.0}) << QVariant(QVariantList{1, 4});
        QTest::newRow("image outer layer off") << "picture" << QVariant(gauge_images::add_outer_layer(png_base64()))
                                               << QVariant(png_base64());
        QTest::newRow("empty image") << "picture" << QVariant(QString()) << QVariant(QString());
    }

    void taken_values_come_in_their_map_form()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, checked);
        // Here the map goes in as a plain QVariantMap, in the test above as a ConfigMap inside a
        // QVariant; the reader takes both.
        const CheckedSettings read =
            read_visual_settings(table().schema(), QVariantMap{{key, value}}, "Owner", Fill::Present);
        QVERIFY(read.refused.isEmpty());
        // Types are compared on their own because QVariant holds an int 2 and a double 2.0 to be
        // equal. For a list this checks the list's type, not that of its items.
        QCOMPARE(read.value(key).typeId(), checked.typeId());
        QCOMPARE(to_plain(read.value(key)), to_plain(checked));
        // Written into a look and read back, the value is the same.
        Look look;
        // A look takes the checked form, so a picture goes in here with its single layer, which
        // the stored form may not have.
        QVERIFY(table().apply(look, key, read.value(key), nullptr));
        QCOMPARE(to_plain(table().value(look, key)), to_plain(checked));
    }

    // Keys the map lacks are listed (and defaulted in a complete read), keys the table lacks are
    // ignored: never in the values, never an error.
    void missing_and_extra_keys()
    {
        // Two keys of the table, shown and side, and two it lacks, one of them the empty key.
        const QVariantMap map{{"shown", false}, {"needle_width", 3}, {"side", "bottom"}, {"", 1}};
        const CheckedSettings present = read_visual_settings(table().schema(), map, "Owner");
        QCOMPARE(present.unknown.size(), 2);
        QVERIFY(present.unknown.contains("needle_width"));
        QVERIFY(present.refused.isEmpty());
        // Ten keys less the two given: eight are missing.
        QCOMPARE(present.missing.size(), table().keys().size() - 2);
        QCOMPARE(present.values.size(), 2);
        QVERIFY(!present.value("needle_width").isValid());

        const CheckedSettings complete = read_visual_settings(table().schema(), map, "Owner", Fill::Defaults);
        const ConfigMap look = complete.to_config(table().schema());
        // A QVariantMap sorts its keys by name, so this order can only come from the schema.
        QCOMPARE(look.keys(), table().keys()); // every key, in the table's order
        QCOMPARE(look.value("shown"), QVariant(false));
        QCOMPARE(look.value("side"), QVariant("bottom"));
        QCOMPARE(look.value("count"), QVariant(3));
        QCOMPARE(to_plain(look.value("grid")), QVariant(QVariantList{2, 2}));

        // Not a map at all: logged, read as an empty map.
        QTest::ignoreMessage(QtWarningMsg, "Owner: Ignoring visual settings that are not a map");
        const CheckedSettings none = read_visual_settings(table().schema(), QVariant(5), "Owner", Fill::Defaults);
        QCOMPARE(none.values.size(), table().keys().size());
        QCOMPARE(none.missing, table().keys());
    }

    // A refused write leaves the look as it was; an unknown key is refused.
    void apply_leaves_the_look_on_refusal()
    {
        Look look;
        const Look before = look;
        QString reason;
        // The first item is good and the second is not: the list must be checked whole before
        // anything is written, or the look would end up half changed.
        QVERIFY(!table().apply(look, "fonts", QVariantList{0.5, "x"}, &reason));
        QCOMPARE(reason, QStringLiteral("not a number"));
        QVERIFY(look == before);
        QVERIFY(!table().apply(look, "nothing", 1, &reason));
        QCOMPARE(reason, QStringLiteral("no such display property"));
        QVERIFY(table().apply(look, "fonts", QVariantList{0.5, 0}, &reason));
        QCOMPARE(look.fonts, (QList<double>{0.5, 0.0}));
        // The earlier refusals left no trace, so fonts alone differs from the copy taken at the
        // start.
        QCOMPARE(table().differing(before, look), QStringList{"fonts"});
    }

    // Each kind's defaults are the look of a new gauge, and pass the kind's own checks.
    void kinds_defaults_pass_their_own_checks_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("analog") << "analog";
        QTest::newRow("digital") << "digital";
        QTest::newRow("linear") << "linear";
    }

    void kinds_defaults_pass_their_own_checks()
    {
        QFETCH(QString, kind);
        const Schema &schema = kind == "analog"    ? analog::visual_settings_schema()
                               : kind == "digital" ? digital::visual_settings_schema()
                                                   : linear::visual_settings_schema();
        const QStringList &keys = kind == "analog"    ? analog::visual_setting_keys()
                                  : kind == "digital" ? digital::visual_setting_keys()
                                                      : linear::visual_setting_keys();
        QCOMPARE(schema.keys(), keys);
        // The defaults are already in map form, where an image has one layer, hence Layers::Plain.
        const CheckedSettings read =
            read_visual_settings(schema, QVariant::fromValue(schema.defaults()), "Owner", Fill::Defaults, Layers::Plain);
        // Needed beside the comparison below: a refused default would be filled in again with that
        // same default, and the two maps would still be equal.
        QVERIFY2(read.refused.isEmpty(), qPrintable(read.refused.join(", ")));
        QCOMPARE(read.to_config(schema), schema.defaults());
    }
};

// No window is needed: QImage draws and saves without a GUI application.
QTEST_GUILESS_MAIN(TestVisualSettingsCheck)
#include "tst_visual_settings_check.moc"
