// The visual-settings readers the dial gauges share, through each kind's table: what a value is
// read as, the reason a refused value is told with, and that a refused value leaves the
// settings as they were.
#include "gauge/analog/analog_visual_settings.h"
#include "gauge/digital/digital_visual_settings.h"
#include "gauge/linear/linear_visual_settings.h"

#include <QtTest>

using namespace brimla;

namespace {

// Applies `value` under `key` to a new look of the kind; answers (accepted, reason, the key
// read back, whether anything else of the look changed).
struct Outcome
{
    // The return value of the kind's apply function. A refusal is reported this way and through
    // the reason, not by an exception.
    bool accepted = false;
    QString reason;
    QVariant read_back;
    // Computed only after a refusal and left true otherwise, so it says nothing about an accepted
    // value.
    bool untouched_when_refused = true;
};

// The three kinds have separate settings types and functions of the same shape. Settings has to be
// named by the caller because no argument carries it, while the two function types are deduced.
template<typename Settings, typename Apply, typename Read>
Outcome apply(const QString &key, const QVariant &value, Apply apply_fn, Read read_fn)
{
    Settings settings;
    // A full copy taken before the call, so the later comparison covers the whole look and not
    // just the key that was tried.
    const Settings before = settings;
    Outcome out;
    out.accepted = apply_fn(settings, key, value, &out.reason);
    // Read back after a refusal too. The value then shows what the look still holds under the key.
    out.read_back = read_fn(settings, key);
    if (!out.accepted)
        out.untouched_when_refused = settings == before;
    return out;
}

// Maps a row's kind to its settings type and functions. Any text other than "analog" or "digital"
// is treated as linear, so a misspelt kind in a row would be tested against the linear table.
Outcome apply_to(const QString &kind, const QString &key, const QVariant &value)
{
    if (kind == QLatin1String("analog"))
        return apply<analog::AnalogVisualSettings>(key, value, analog::apply_visual_setting, analog::visual_setting);
    if (kind == QLatin1String("digital"))
        return apply<digital::DigitalVisualSettings>(key, value, digital::apply_visual_setting,
                                                     digital::visual_setting);
    return apply<linear::LinearVisualSettings>(key, value, linear::apply_visual_setting, linear::visual_setting);
}

// Takes doubles, so the whole numbers in the rows are stored as doubles in the list, in the order
// red, green, blue, alpha.
QVariantList color(double r, double g, double b, double a) { return {r, g, b, a}; }

} // namespace

// Two table-driven tests cover the readers from both sides: refusals checks the exact reason and
// that nothing changed, accepted checks what a value is turned into. A new key or rule needs a row
// in the matching table.
class TestVisualSettingReaders : public QObject
{
    Q_OBJECT

private slots:
    // The reasons are compared word for word, so changing a message in one of the kinds' tables
    // means changing its rows here. Where a value breaks more than one rule, the row also fixes
    // which rule is reported.
    void refusals_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("reason");

        // One character over the limit of 64 that the linear choices have. The analog alert
        // element gets the same text below and answers with a different reason.
        const QString long_text(65, QChar('x'));
        // Numbers: JSON numbers only, finite, within the key's bounds.
        QTest::newRow("analog number text") << "analog" << "angle_start" << QVariant("1") << "not a number";
        // QVariant would convert true to 1 without complaint, so the reader has to look at the
        // stored type and not at whether a conversion works.
        QTest::newRow("analog number bool") << "analog" << "extra_angle" << QVariant(true) << "not a number";
        QTest::newRow("analog number above") << "analog" << "angle_end" << QVariant(3601.5)
                                             << "3601.5 is outside -3600 .. 3600";
        // NaN compares false with both bounds, so a check that only asks "below or above?" would
        // let it through. It has to be refused like any number outside the range.
        QTest::newRow("analog number nan") << "analog" << "needle_offset_pct" << QVariant(qQNaN())
                                           << "nan is outside -2 .. 2";
        QTest::newRow("digital number below") << "digital" << "corner_radius_pct" << QVariant(-0.1)
                                              << "-0.1 is outside 0 .. 2";
        QTest::newRow("linear number above") << "linear" << "label_markers_font_size_pct" << QVariant(1.5)
                                             << "1.5 is outside 0 .. 1";
        // Whole numbers.
        QTest::newRow("analog whole fraction") << "analog" << "minor_ticks_count" << QVariant(2.5)
                                               << "not a whole number";
        // The same key has its own bounds per kind: up to 100 minor ticks on the analog dial but
        // 50 on the linear bar, so 51 is refused only by the latter.
        QTest::newRow("analog whole above") << "analog" << "minor_ticks_count" << QVariant(101)
                                            << "101 is outside 0 .. 100";
        QTest::newRow("linear whole above") << "linear" << "minor_ticks_count" << QVariant(51)
                                            << "51 is outside 0 .. 50";
        // Switches.
        QTest::newRow("analog bool number") << "analog" << "show_needle" << QVariant(1) << "not true or false";
        // The text "true" is not converted to a switch, just as the number 1 is not in the row
        // above.
        QTest::newRow("digital bool text") << "digital" << "show_outline" << QVariant("true") << "not true or false";
        // Colours: four numbers.
        QTest::newRow("analog colour three") << "analog" << "needle_color" << QVariant(QVariantList{1, 0, 0})
                                             << "not a colour of four numbers";
        // The count is right but one item is a text. The reason names the colour as a whole and
        // not the item, unlike the lists of numbers below.
        QTest::newRow("digital colour text item") << "digital" << "outline_color"
                                                  << QVariant(QVariantList{1, 0, "0", 1})
                                                  << "not a colour of four numbers";
        QTest::newRow("linear colour number") << "linear" << "background_color" << QVariant(3)
                                              << "not a colour of four numbers";
        // Texts.
        QTest::newRow("analog text number") << "analog" << "background_encoded_image" << QVariant(5) << "not a text";
        QTest::newRow("digital text list") << "digital" << "background_encoded_image"
                                           << QVariant(QVariantList{"a"}) << "not a text";
        QTest::newRow("linear path too long") << "linear" << "label_markers_font_name"
                                              << QVariant(QString(4097, QChar('f')))
                                              << "a text longer than 4096 characters";
        // Choices: the digital table quotes its choices, the linear one lists them bare and
        // reads at most 64 characters, the analog alert element names its three.
        QTest::newRow("digital choice") << "digital" << "channel_name_position" << QVariant("left")
                                        << "not one of \"top\", \"bottom\"";
        // The type is checked before the choices, so a number is told that it is not a text and
        // the allowed words are not listed.
        QTest::newRow("digital choice number") << "digital" << "channel_alert_element" << QVariant(1) << "not a text";
        QTest::newRow("linear choice") << "linear" << "orientation" << QVariant("diagonal")
                                       << "not one of horizontal, vertical";
        // The text is neither a valid choice nor short enough. The length is checked first, so
        // that is the reason given.
        QTest::newRow("linear choice too long") << "linear" << "movement_direction" << QVariant(long_text)
                                                << "a text longer than 64 characters";
        // The same 65 characters as in the linear row above, but this reader gives no length
        // reason and names its three choices.
        QTest::newRow("analog alert element") << "analog" << "channel_alert_element" << QVariant(long_text)
                                              << "not \"background\", \"needle\" or \"sweep\"";
        // Lists of numbers.
        QTest::newRow("analog numbers count") << "analog" << "needle_size_pct" << QVariant(QVariantList{0.1})
                                              << "not a list of 2 numbers";
        // The list has the three numbers it needs, so the count passes and the second item, 2, is
        // reported with its bounds.
        QTest::newRow("digital numbers item") << "digital" << "channel_labels_font_size_pct"
                                              << QVariant(QVariantList{0.5, 2, 0.1}) << "2 is outside 0 .. 1";
        // Multipliers.
        QTest::newRow("analog multiplier") << "analog" << "channel_value_multiplier" << QVariant(20)
                                           << "not 1, 10, 100, 1000 or 10000";
        // The linear multiplier is checked as a range from 1 to 10000, while the analog one
        // accepts five fixed values and lists them.
        QTest::newRow("linear multiplier below") << "linear" << "channel_value_multiplier" << QVariant(0)
                                                 << "0 is outside 1 .. 10000";
        // Pairs.
        QTest::newRow("analog colour pair") << "analog" << "central_markers_color"
                                            << QVariant(QVariantList{color(1, 1, 1, 1)}) << "not a pair of colours";
        // Two entries make a valid pair, so each is then read as a colour and the second one fails
        // with the colour's own reason.
        QTest::newRow("linear colour pair item") << "linear" << "central_markers_color"
                                                 << QVariant(QVariantList{color(1, 1, 1, 1), "white"})
                                                 << "not a colour of four numbers";
        QTest::newRow("analog offset pair") << "analog" << "central_markers_offsets_pct"
                                            << QVariant(QVariantList{QVariantList{0, 0}}) << "not a pair of [x, y] offsets";
        // Both offsets have the right shape. The y of the second one, 3, is past the limit of 2
        // and gives the reason.
        QTest::newRow("linear offset pair item") << "linear" << "central_markers_offsets_pct"
                                                 << QVariant(QVariantList{QVariantList{0, 0}, QVariantList{0, 3}})
                                                 << "3 is outside -2 .. 2";
        // Grids.
        QTest::newRow("digital grid shape") << "digital" << "gauge_grouping_layout" << QVariant(QVariantList{2})
                                            << "not [columns, rows]";
        // The entries are columns, then rows. The 2 columns pass, and the 5 rows are over the
        // limit of 4.
        QTest::newRow("digital grid above") << "digital" << "gauge_grouping_layout" << QVariant(QVariantList{2, 5})
                                            << "5 is outside 1 .. 4";
        QTest::newRow("linear grid fraction") << "linear" << "gauge_grouping_layout"
                                              << QVariant(QVariantList{1.5, 2}) << "not a whole number";
        // Sweep lines: five entries, each read in turn.
        QTest::newRow("analog sweep shape") << "analog" << "sweep_line_properties" << QVariant(QVariantList{1, 2})
                                            << "not [colour, colour, glow, width, offset]";
        // An empty list gets the shape reason before any entry is read. The linear kind says
        // "thickness" where the analog one says "width".
        QTest::newRow("linear sweep shape") << "linear" << "sweep_line_properties" << QVariant(QVariantList{})
                                            << "not [colour, colour, glow, thickness, offset]";
        // The two colours pass and the third entry fails: glow is a switch, and the number 1 does
        // not count as true.
        QTest::newRow("analog sweep glow") << "analog" << "sweep_line_properties"
                                           << QVariant(QVariantList{color(0, 0, 0, 1), color(1, 0, 0, 1), 1, 0.1, 0})
                                           << "not true or false";
        // The fourth entry is past its limit of 2. The valid entries before it must not have been
        // stored, which the untouched check in refusals covers.
        QTest::newRow("linear sweep stroke") << "linear" << "sweep_line_properties"
                                             << QVariant(QVariantList{color(0, 0, 0, 1), color(1, 0, 0, 1), true, 2.5,
                                                                      0})
                                             << "2.5 is outside 0 .. 2";
        // Only the fifth and last entry is wrong, the case where four good values have already
        // been read. The look still has to stay as it was.
        QTest::newRow("analog sweep offset") << "analog" << "sweep_line_properties"
                                             << QVariant(QVariantList{color(0, 0, 0, 1), color(1, 0, 0, 1), true, 0.1,
                                                                      -3})
                                             << "-3 is outside -2 .. 2";
        // Keys.
        QTest::newRow("analog unknown key") << "analog" << "needle_width" << QVariant(1) << "no such display property";
        // show_needle is a valid analog key, as its row above shows. The kinds do not share one
        // list of keys, so here it is unknown.
        QTest::newRow("digital unknown key") << "digital" << "show_needle" << QVariant(true)
                                             << "no such display property";
        QTest::newRow("linear unknown key") << "linear" << "angle_start" << QVariant(0) << "no such display property";
    }

    // A refusal has three parts that are checked separately: the result, the exact reason and a
    // look equal to the one before the call.
    void refusals()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QString, reason);
        const Outcome out = apply_to(kind, key, value);
        QVERIFY(!out.accepted);
        QCOMPARE(out.reason, reason);
        QVERIFY(out.untouched_when_refused);
    }

    // The read_back column differs from the value where the reader changes something, such as an
    // int stored as a double or a colour held to its range.
    void accepted_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("read_back");

        // The bounds belong to the range: -3600 is accepted, and the int comes back as a double.
        QTest::newRow("analog number at bound") << "analog" << "angle_start" << QVariant(-3600) << QVariant(-3600.0);
        // A double without a fraction counts as a whole number and is stored as an int, while 2.5
        // under the same key is refused above.
        QTest::newRow("analog whole") << "analog" << "minor_ticks_count" << QVariant(7.0) << QVariant(7);
        // Colour parts outside 0..1 are clamped and not refused, so 2 becomes 1 and -1 becomes 0.
        // The plain numbers are stricter and refuse such a value.
        QTest::newRow("analog colour held to 0..1") << "analog" << "needle_color" << QVariant(color(2, -1, 0.5, 1))
                                                    << QVariant(color(1, 0, 0.5, 1));
        // 5000 characters would be too long for the linear font name, which stops at 4096. Image
        // texts have to pass in full, since a cut text would no longer decode to the picture.
        QTest::newRow("analog any-length text") << "analog" << "needle_encoded_image"
                                                << QVariant(QString(5000, QChar('a')))
                                                << QVariant(QString(5000, QChar('a')));
        QTest::newRow("analog alert element") << "analog" << "channel_alert_element" << QVariant("needle")
                                              << QVariant("needle");
        // Although only whole values are allowed, the multiplier is kept as a double, unlike the
        // tick count above.
        QTest::newRow("analog multiplier") << "analog" << "channel_value_multiplier" << QVariant(100)
                                           << QVariant(100.0);
        // The 2 sits exactly on the upper bound of an offset and is still accepted.
        QTest::newRow("analog offsets") << "analog" << "central_markers_offsets_pct"
                                        << QVariant(QVariantList{QVariantList{0.25, 0.5}, QVariantList{-1, 2}})
                                        << QVariant(QVariantList{QVariantList{0.25, 0.5}, QVariantList{-1.0, 2.0}});
        QTest::newRow("analog sweep") << "analog" << "sweep_line_properties"
                                      << QVariant(QVariantList{color(0, 0, 0, 1), color(1, 0, 0, 1), true, 0.2, -0.1})
                                      << QVariant(QVariantList{color(0, 0, 0, 1), color(1, 0, 0, 1), true, 0.2, -0.1});
        QTest::newRow("digital choice") << "digital" << "channel_unit_position" << QVariant("top") << QVariant("top");
        QTest::newRow("digital numbers") << "digital" << "channel_labels_font_size_pct"
                                         << QVariant(QVariantList{0.5, 0.25, 0}) << QVariant(QVariantList{0.5, 0.25, 0.0});
        // Both ends of the 1 to 4 range in one grid. The entries come back as whole numbers in the
        // same order.
        QTest::newRow("digital grid") << "digital" << "gauge_grouping_layout" << QVariant(QVariantList{4, 1})
                                      << QVariant(QVariantList{4, 1});
        QTest::newRow("linear choice") << "linear" << "movement_direction" << QVariant("top-to-bottom")
                                       << QVariant("top-to-bottom");
        QTest::newRow("linear colour pair") << "linear" << "central_markers_color"
                                            << QVariant(QVariantList{color(1, 0, 0, 1), color(0, 1, 0, 1)})
                                            << QVariant(QVariantList{color(1, 0, 0, 1), color(0, 1, 0, 1)});
        // The thickness of 2 is exactly its upper bound, and the ints come back as doubles. The
        // first colour has alpha 0 and is kept as it is, not taken for a missing colour.
        QTest::newRow("linear sweep") << "linear" << "sweep_line_properties"
                                      << QVariant(QVariantList{color(1, 1, 1, 0), color(0, 0, 1, 1), false, 2, 2})
                                      << QVariant(QVariantList{color(1, 1, 1, 0), color(0, 0, 1, 1), false, 2.0, 2.0});
    }

    void accepted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, read_back);
        const Outcome out = apply_to(kind, key, value);
        // Prints the reader's reason when a value is refused by mistake, which a bare check of the
        // flag would hide.
        QVERIFY2(out.accepted, qPrintable(out.reason));
        // Both sides go through to_plain, so nested lists are compared in one common form and not
        // as the QVariants the two sides happen to hold.
        QCOMPARE(to_plain(out.read_back), to_plain(read_back));
    }
};

// The tests only read and write plain settings objects and build no gauge, so no item or clock is
// set up before they run.
QTEST_MAIN(TestVisualSettingReaders)
#include "tst_visual_setting_readers.moc"
