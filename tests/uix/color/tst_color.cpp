/*
 * Checks the gradients that turn a number into a colour, and the sequence that hands colours to
 * keys such as names, laps and channels of laps. The gradients are tested as plain functions, at
 * their ends, at their steps and out of range. A sequence looks a key up in a map shared by every
 * sequence and, for a new key, takes the next colour of the rotation for that kind of key. Because
 * the map outlives each test, the cases use keys of their own; a reused key would bring back an
 * old colour and leave the rotation where it was.
 */
#include "uix/color/color_gradients.h"
#include "uix/color/color_sequence.h"

#include <QJSEngine>
#include <QUuid>
#include <QtTest>

using namespace brimla;

namespace {

// Compares channel by channel with an absolute tolerance, for colours that come out of arithmetic.
// Lists of different length are never near, which also keeps the indexing in range.
bool near(const Rgba& a, const Rgba& b, double eps = 1e-3)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::abs(a[i] - b[i]) > eps)
            return false;
    return true;
}

// Four decimals per channel, for the message of a failed comparison.
QByteArray text(const Rgba& c)
{
    QStringList parts;
    for (double v : c)
        parts << QString::number(v, 'f', 4);
    return parts.join(", ").toUtf8();
}

// Where the rotation of every kind of key stands.
QList<int> rotation_positions(const ColorSequence& seq)
{
    // A snapshot taken before and after some lookups shows whether any of them met a new key,
    // whatever its kind. It relies on the kinds being numbered from 0 without gaps.
    QList<int> out;
    for (int kind = 0; kind < ColorKey::KIND_COUNT; ++kind)
        out << seq.color_index(ColorKey::Kind(kind));
    return out;
}

} // namespace

class TestColor : public QObject {
    Q_OBJECT

private slots:
    // The range falls into thirds: blue to green, green to yellow, yellow to red. For 0.25, 0.25 *
    // 3 = 0.75 of the first third is done, giving green 0.75 and blue 0.25. For 0.5, 1.5 thirds
    // are done, so red is at 0.5 with green full. Values outside 0 to 1 take the nearer end, and a
    // value that is not a number takes the low one.
    void heat_gradient_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<Rgba>("expected");
        QTest::newRow("below") << -0.2 << Rgba{0, 0, 1, 1};
        QTest::newRow("zero") << 0.0 << Rgba{0, 0, 1, 1};
        QTest::newRow("quarter") << 0.25 << Rgba{0, 0.75, 0.25, 1};
        QTest::newRow("third") << 1.0 / 3 << Rgba{0, 1, 0, 1};
        QTest::newRow("middle") << 0.5 << Rgba{0.5, 1, 0, 1};
        QTest::newRow("two thirds") << 2.0 / 3 << Rgba{1, 1, 0, 1};
        QTest::newRow("almost red") << 0.999 << Rgba{1, 0.003, 0, 1};
        QTest::newRow("one") << 1.0 << Rgba{1, 0, 0, 1};
        QTest::newRow("above") << 1.7 << Rgba{1, 0, 0, 1};
        QTest::newRow("not a number") << std::nan("") << Rgba{0, 0, 1, 1};
    }
    void heat_gradient()
    {
        QFETCH(double, value);
        QFETCH(Rgba, expected);
        const Rgba got = HeatColorGradient().get_color_value(value);
        QVERIFY2(near(got, expected), text(got));
    }

    // The integer forms cut off and do not round: 0.5 * 255 = 127.5 becomes 127, for a colour
    // channel and for the alpha alike. The alpha comes from the constructor.
    void heat_gradient_integer_forms()
    {
        HeatColorGradient g(0.5);
        QCOMPARE(g.get_color_value_rgb(0.5), (std::array<int, 3>{127, 255, 0}));
        QCOMPARE(g.get_color_value_rgba(0.5), (std::array<int, 4>{127, 255, 0, 127}));
        QCOMPARE(g.get_color_value(1.0)[3], 0.5);
    }

    void simple_gradient()
    {
        SimpleColorGradient g({1, 0, 0});
        // With one colour given, the low end is its complement, 1 minus each channel, so red runs
        // from cyan and passes through mid grey.
        QCOMPARE(g.min_color(), (SimpleColorGradient::Rgb{0, 1, 1}));
        QVERIFY(near(g.get_color_value(0.5), {0.5, 0.5, 0.5, 1}));
        QVERIFY(near(g.get_color_value(-1), {0, 1, 1, 1}));
        QVERIFY(near(g.get_color_value(2), {1, 0, 0, 1}));
        g.set_colors({0, 0, 1}, SimpleColorGradient::Rgb{0, 0, 0}, 0.4);
        QVERIFY(near(g.get_color_value(0.5), {0, 0, 0.5, 0.4}));
        // The alpha is left out here, so the 0.4 of the call before stays in force.
        g.set_colors({0, 1, 0});
        QVERIFY(near(g.get_color_value(1), {0, 1, 0, 0.4}));
    }

    // Both thresholds belong to the step above them: 0.333 is already the middle colour and 0.666
    // the high one. Alert levels go through a separate method, where 1.5 already counts as the
    // middle.
    void three_step_gradient_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("is_level");
        QTest::addColumn<Rgba>("expected");
        const Rgba low{0.0, 0.9, 0.0, 1.0}, mid{0.9, 0.9, 0.0, 1.0}, high{0.9, 0.0, 0.0, 1.0};
        QTest::newRow("just below mid") << 0.3329 << false << low;
        QTest::newRow("at mid") << 0.333 << false << mid;
        QTest::newRow("just below high") << 0.665 << false << mid;
        QTest::newRow("at high") << 0.666 << false << high;
        QTest::newRow("level 1") << 1.0 << true << low;
        QTest::newRow("level 1.5") << 1.5 << true << mid;
        QTest::newRow("level 2") << 2.0 << true << mid;
        QTest::newRow("level 3") << 3.0 << true << high;
    }
    void three_step_gradient()
    {
        QFETCH(double, value);
        QFETCH(bool, is_level);
        QFETCH(Rgba, expected);
        ThreeStepColorGradient g;
        // No tolerance is needed, since the colour is one of three fixed ones and not a blend.
        QCOMPARE(is_level ? g.get_color_for_alert_level(value) : g.get_color_value(value), expected);
    }

    void three_step_thresholds_are_fields()
    {
        // 0.4 lies above the default middle threshold of 0.333, so the low colour shows that the
        // raised threshold is read at the time of the call.
        ThreeStepColorGradient g;
        g.step_mid_threshold = 0.5;
        QCOMPARE(g.get_color_value(0.4), (Rgba{0.0, 0.9, 0.0, 1.0}));
    }

    // Eight new names go through a sequence of seven colours. The eighth wraps to the first
    // colour, and the index, which is the position of the next colour to give out, then stands at
    // 8 - 7 = 1.
    void sequence_hands_out_colours_in_order_and_keeps_them()
    {
        ColorSequence seq;
        QStringList keys;
        for (int i = 0; i < 8; ++i)
            keys << QStringLiteral("rotation-key-%1").arg(i);
        QList<Rgba> colors;
        for (const QString& k : keys)
            colors << seq.get_color(k);
        for (int i = 0; i < 7; ++i)
            QCOMPARE(colors[i], get_color_from_hex(ColorSequence::DEFAULT_COLOR_SEQUENCE[i]));
        QCOMPARE(colors[7], colors[0]); // wrapped
        QCOMPARE(seq.color_index(ColorKey::Kind::Name), 1);
        // Asking again answers the same colour without advancing.
        QCOMPARE(seq.get_color(keys[1]), colors[1]);
        QCOMPARE(seq.color_index(ColorKey::Kind::Name), 1);
        QCOMPARE(colors[1], (Rgba{0x8A / 255.0, 0.0, 0xB8 / 255.0, 1.0}));
    }

    // The map is common to all sequences, but each has its own colour list and its own rotation.
    // So second answers a known key with a colour that is not in its list and stays at 0; its
    // first new key then takes its own first colour, black.
    void sequence_map_is_shared()
    {
        ColorSequence first;
        ColorSequence second({QStringLiteral("000000"), QStringLiteral("FFFFFF")});
        const Rgba a = first.get_color(QStringLiteral("shared-key"));
        QCOMPARE(second.get_color(QStringLiteral("shared-key")), a);
        QCOMPARE(second.color_index(ColorKey::Kind::Name), 0);
        QCOMPARE(second.get_color(QStringLiteral("second-only")), (Rgba{0, 0, 0, 1}));
        // A list key is stable: the same list again gets the same colour.
        const Rgba list = first.get_color(ColorKey::from_variant(QVariant(QStringList{"a", "b"})));
        QCOMPARE(first.get_color(ColorKey::from_variant(QVariant(QStringList{"a", "b"}))), list);
        QCOMPARE(first.get_qcolor(QStringLiteral("shared-key")), to_qcolor(a));
    }

    // Keys as script code writes them: the JS array of a channel and a source, a list of names.
    void script_keys_are_the_keys_cpp_makes()
    {
        // Keys no other case uses: the colour map is shared by every sequence.
        ColorSequence seq;
        QJSEngine engine;
        engine.globalObject().setProperty("seq", engine.newQObject(&seq));
        // seq lives on the stack and has no parent. A script engine may take over such an object
        // and delete it at garbage collection, which must not happen here.
        QJSEngine::setObjectOwnership(&seq, QJSEngine::CppOwnership);
        engine.globalObject().setProperty("lap", engine.toScriptValue(SourceRef(31, 9901)));
        // The C++ keys are looked up first, so each script call below has to find an existing
        // entry.
        const QColor boost31 = to_qcolor(seq.get_color(ColorKey(QStringLiteral("Boost"), SourceRef(31, 9901))));
        const QColor names = to_qcolor(seq.get_color(ColorKey::from_variant(QVariant(QStringList{"p", "q"}))));
        const QColor lap = to_qcolor(seq.get_color(SourceRef(31, 9901)));
        const QList<int> positions = rotation_positions(seq);
        QCOMPARE(engine.evaluate("seq.get_qcolor(['Boost', lap])").toVariant().value<QColor>(), boost31);
        QCOMPARE(engine.evaluate("seq.get_qcolor(['p', 'q'])").toVariant().value<QColor>(), names);
        QCOMPARE(engine.evaluate("seq.get_qcolor(lap)").toVariant().value<QColor>(), lap);
        // Equal colours alone could be chance once a rotation wraps. Unmoved positions prove that
        // the script made no new keys.
        QCOMPARE(rotation_positions(seq), positions);
    }

    void sources_and_their_channels_are_distinct_keys()
    {
        // Fresh colours, so that neighbouring keys would be told apart by colour alone.
        QStringList colors;
        // Twelve greys from 101010 to c0c0c0; arg fills all three places with the same two digits.
        // No rotation below hands out more than twelve colours, so two equal answers within one
        // kind mean the same key.
        for (int i = 1; i <= 12; ++i)
            colors << QStringLiteral("%1%1%1").arg(i * 16, 2, 16, QLatin1Char('0'));
        ColorSequence seq(colors);
        const Rgba lap7 = seq.get_color(SourceRef(7, 4201));
        const Rgba lap8 = seq.get_color(SourceRef(8, 4201));
        const Rgba other_device = seq.get_color(SourceRef(7, 4202));
        const Rgba live = seq.get_color(SourceRef::live(4201));
        // Two laps of one session, the same lap number in another and a live source have used four
        // colours.
        QCOMPARE(seq.color_index(ColorKey::Kind::Source), 4);
        QVERIFY(lap7 != lap8 && lap7 != other_device && lap8 != other_device && live != lap7);
        // An equal source made elsewhere (here from doubles, as JSON answers) is the same key.
        QCOMPARE(seq.get_color(SourceRef(QVariant(7.0), QVariant(4201.0))), lap7);
        QCOMPARE(seq.get_qcolor(QVariant::fromValue(SourceRef(8, 4201))), to_qcolor(lap8));
        QCOMPARE(seq.color_index(ColorKey::Kind::Source), 4);
        // A lap and a name with the lap's text form are different keys (the name is new to the
        // map: it takes the names' first colour); so are "7" and 7.
        QVERIFY(ColorKey(QStringLiteral("7_4201")) != ColorKey(SourceRef(7, 4201)));
        QCOMPARE(seq.get_color(QStringLiteral("7_4201")), get_color_from_hex(colors[0]));
        QCOMPARE(seq.color_index(ColorKey::Kind::Name), 1);
        // The text "7" makes a fifth source key, unlike the 7.0 above, which counted as the number
        // 7.
        QVERIFY(seq.get_color(SourceRef(QStringLiteral("7"), 4201)) != lap7);
        // (channel, lap) pairs: distinct per channel and per lap, stable for equal sources.
        const Rgba rpm7 = seq.get_color(ColorKey(QStringLiteral("RPM"), SourceRef(7, 4201)));
        const Rgba rpm8 = seq.get_color(ColorKey(QStringLiteral("RPM"), SourceRef(8, 4201)));
        const Rgba speed7 = seq.get_color(ColorKey(QStringLiteral("Speed"), SourceRef(7, 4201)));
        QVERIFY(rpm7 != rpm8 && rpm7 != speed7 && rpm8 != speed7);
        QVERIFY(ColorKey(QStringLiteral("RPM"), SourceRef(7, 4201)) != ColorKey(SourceRef(7, 4201)));
        QCOMPARE(seq.color_index(ColorKey::Kind::ChannelOfSource), 3);
        QCOMPARE(seq.get_color(ColorKey(QStringLiteral("RPM"), SourceRef(7, 4201))), rpm7);
        // The same pair as a variant list, the shape in which a key arrives from outside C++. The
        // index below shows that it was recognised and not added.
        const QVariantList pair{QStringLiteral("RPM"), QVariant::fromValue(SourceRef(8, 4201))};
        QCOMPARE(seq.get_qcolor(pair), to_qcolor(rpm8));
        QCOMPARE(seq.color_index(ColorKey::Kind::ChannelOfSource), 3);
        // A combination of pairs keeps its order.
        const Rgba both = seq.get_color(ColorKey::combined({ColorKey("RPM", SourceRef(7, 4201)),
                                                            ColorKey("Speed", SourceRef(7, 4201))}));
        QVERIFY(seq.get_color(ColorKey::combined({ColorKey("Speed", SourceRef(7, 4201)),
                                                  ColorKey("RPM", SourceRef(7, 4201))})) != both);
        QCOMPARE(seq.get_color(ColorKey::combined({ColorKey("RPM", SourceRef(7, 4201)),
                                                   ColorKey("Speed", SourceRef(7, 4201))})), both);
    }

    // A channel's colour follows the channels coloured before it only: laps listed first, or a
    // gauge coloured while it held nothing, leave it as it is.
    void each_kind_of_key_turns_its_own_rotation_data()
    {
        QTest::addColumn<int>("laps_first");
        QTest::addColumn<bool>("empty_gauge_first");
        QTest::newRow("nothing first") << 0 << false;
        QTest::newRow("a lap first") << 1 << false;
        QTest::newRow("twelve laps first") << 12 << false;
        QTest::newRow("an empty gauge and five laps first") << 5 << true;
    }
    void each_kind_of_key_turns_its_own_rotation()
    {
        QFETCH(int, laps_first);
        QFETCH(bool, empty_gauge_first);
        ColorSequence seq;
        // A fresh prefix for each row. With fixed names, the second row would find the first row's
        // colours in the shared map and its rotation would not move.
        const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Gives each row a session of its own, 5000, 5001, 5012 and 5105, so that its laps are new
        // to the map as well.
        const qint64 session = 5000 + laps_first + (empty_gauge_first ? 100 : 0);
        for (int lap = 1; lap <= laps_first; ++lap)
            seq.get_color(SourceRef(lap, session));
        // A combined key with a single pair stands for the empty gauge. It must move neither the
        // names' rotation nor the laps'.
        if (empty_gauge_first)
            seq.get_color(ColorKey::combined({ColorKey(run, SourceRef(1, session))}));
        QCOMPARE(seq.get_color(run + "-EngineTemp"), get_color_from_hex(ColorSequence::DEFAULT_COLOR_SEQUENCE[0]));
        QCOMPARE(seq.get_color(run + "-Battery"), get_color_from_hex(ColorSequence::DEFAULT_COLOR_SEQUENCE[1]));
        // The laps keep turning their own rotation.
        QCOMPARE(seq.get_color(SourceRef(laps_first + 1, session)),
                 get_color_from_hex(ColorSequence::DEFAULT_COLOR_SEQUENCE[laps_first % 7]));
    }

    // A key is live through its source, alone, paired with a channel or as one part of a
    // combination. Text that merely reads like a live source does not count.
    void live_keys_by_source()
    {
        QVERIFY(ColorKey(SourceRef::live(42)).is_live());
        QVERIFY(ColorKey(QStringLiteral("RPM"), SourceRef::live(42)).is_live());
        QVERIFY(ColorKey::combined({ColorKey("RPM", SourceRef(3, 42)), ColorKey("RPM", SourceRef::live(42))}).is_live());
        QVERIFY(!ColorKey(SourceRef(7, 42)).is_live());
        QVERIFY(!ColorKey(QStringLiteral("live_42")).is_live());
        QVERIFY(!ColorKey(QStringLiteral("OilPressure_live")).is_live());
    }
};

QTEST_GUILESS_MAIN(TestColor)
#include "tst_color.moc"
