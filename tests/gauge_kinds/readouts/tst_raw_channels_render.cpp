// The raw channels gauge as a user sees it, rendered in a real window (run under xvfb-run):
// each channel's value written by its type and precision, "No data" past a lap's end, one lap
// without a title, two laps side by side with their titles, the "No Data" warning of a delivery
// that lacks a channel, and a lap taken away.
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "gauge_kinds/rawchannels/raw_channels_gauge.h"
#include "tests/gauge_kinds/support/kind_render_test.h"
#include "uix/testing/render_harness.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace brimla;
using namespace brimla::gauge_testing;
using brimla::testing::RenderHarness;

namespace {

// Unlike both colours counted below (WARNING is 49 per channel away from it), so the bare window
// does not count as text.
const QColor BACKGROUND(0, 0, 0);
const QColor VALUE_GREEN(0, 255, 0);
const QColor WARNING(0x31, 0x31, 0x31); // the colour scheme's dark primary text

// The texts the rows of an element show, by channel name (its value label's text).
QMap<QString, QString> shown_values(RawChannelsElement *element)
{
    // A map sorts by channel name, so comparisons do not depend on the order of the rows. Rows
    // with the same title would collapse into one entry. A row without its label yields a marker
    // text, which fails the comparison instead of dereferencing null.
    QMap<QString, QString> out;
    for (RawChannelItem *row : element->raw_items()) {
        auto *label = row->findChild<QQuickItem *>(QStringLiteral("value_label"));
        out.insert(row->title(), label ? label->property("text").toString() : QStringLiteral("<no label>"));
    }
    return out;
}

} // namespace

// Each case shows a gauge, gives it columns through add_results, and calls settle so that the
// elements and their rows exist. It then picks a sample per lap with update_data_index and renders
// a frame. Checks combine the labels' properties with pixel counts in the frame, since a text
// property alone does not prove that anything was drawn. Elements are looked up by SourceRef, one
// for each lap.
class TestRawChannelsRender : public KindRenderTestOf<RawChannelsGauge>
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Owned here, while the gauge gets only a bare pointer from show_gauge. Declared after m_dir,
    // so it is destroyed before the directory it was given.
    std::unique_ptr<SystemSettings> m_settings;

    void start_case() override
    {
        KindRenderTestOf::start_case();
        // The settings object is new for each start, but the directory belongs to the test object
        // and stays the same from case to case.
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
    }
    void finish_case() override { m_settings.reset(); }

    void show_gauge(QSize size = QSize(600, 300))
    {
        show_kind("RawChannelsGauge", size, BACKGROUND);
        // The settings go in right after the gauge is shown, ahead of the configuration and data
        // that the cases add.
        if (m_gauge)
            m_gauge->set_settings(m_settings.get());
    }

    // The refresh (0.25 s after the delivery), then the rows (0.25 s after that).
    void settle()
    {
        // Each step of 0.3 s passes one 0.25 s delay. The second is needed because the rows' delay
        // begins only after the refresh.
        m_clock.advance(0.3);
        m_clock.advance(0.3);
    }

private slots:
    void values_are_written_by_channel_type_and_precision_data()
    {
        // The names must match the QFETCH calls of the test, and the types the order of values
        // streamed into each row.
        QTest::addColumn<QString>("channel");
        QTest::addColumn<double>("sample");
        QTest::addColumn<int>("precision");
        QTest::addColumn<QVariantMap>("overrides");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sensor, its precision") << "Speed" << 87.456 << 1 << QVariantMap() << 0 << "87.5";
        QTest::newRow("sensor, no decimals") << "RPM" << 6512.6 << 0 << QVariantMap() << 0 << "6513";
        // The column itself says 0 decimals, which would give 6513; the override of 2 wins and
        // gives 6512.60.
        QTest::newRow("precision from the Channel overrides")
            << "RPM" << 6512.6 << 0 << QVariantMap{{"precision", 2.0}} << 0 << "6512.60";
        QTest::newRow("not in the catalogue: fixed-point") << "Mystery" << 3.14159 << 3 << QVariantMap() << 0 << "3.142";
        // The sample is in minutes: 1.5 is 90 s, written 1:30.00. The column's precision of 6 does
        // not show.
        QTest::newRow("time channel: a lap time") << "ElapsedTime" << 1.5 << 6 << QVariantMap() << 0 << "1:30.00";
        // The sample is in milliseconds: 3723000 is 3723 s, that is 3600 + 120 + 3, or 01:02:03.
        QTest::newRow("UTC channel: time of day") << "Utc" << 3723000.0 << 0 << QVariantMap() << 0 << "01:02:03";
        QTest::newRow("GPS channel") << "Position" << 45.1 << 6 << QVariantMap() << 0 << "---";
        // The column holds one sample, so index 0 is its last and index 1 is already past the end.
        QTest::newRow("past the lap's end") << "Speed" << 87.456 << 1 << QVariantMap() << 1 << "No data";
    }

    void values_are_written_by_channel_type_and_precision()
    {
        QFETCH(QString, channel);
        QFETCH(double, sample);
        QFETCH(int, precision);
        QFETCH(QVariantMap, overrides);
        QFETCH(int, index);
        QFETCH(QString, shown);
        show_gauge();
        // Rows without overrides still pass an empty map for their channel, which must leave the
        // column's own precision in force.
        m_gauge->set_gauge_config(ConfigMap::from_variant_map(
            {{"Channel", QVariantMap{{"overrides", QVariantMap{{channel, overrides}}}}}}));
        const SourceRef lap(4, 77);
        // The range is 0 to 100 for all rows, so samples such as 6512.6 also show that a value
        // beyond it is written unclipped.
        m_gauge->add_results({channel}, make_results({make_column(channel, lap, {sample}, 0, 100, precision)}));
        settle();
        RawChannelsElement *element = m_gauge->element_for(lap);
        QVERIFY(element);
        QCOMPARE(element->rows_count(), 1);
        m_gauge->update_data_index(lap, index);
        const QImage shot = frame();
        QCOMPARE(shown_values(element), (QMap<QString, QString>{{channel, shown}}));
        // The value stands in green on its dark box.
        RawChannelItem *row = element->raw_items().first();
        const QRect box = RenderHarness::item_rect(row->findChild<QQuickItem *>(QStringLiteral("value_label")));
        QVERIFY(!box.isEmpty());
        // Applies to "---" and "No data" as well: these texts must be drawn in the same green.
        QVERIFY2(RenderHarness::count_color(shot, VALUE_GREEN, 60, box) > 20,
                 qPrintable(QString::number(RenderHarness::count_color(shot, VALUE_GREEN, 60, box))));
    }

    void one_lap_has_no_title_two_laps_stand_side_by_side()
    {
        show_gauge();
        const SourceRef first(3, 12), second(5, 12);
        const QStringList channels{"Speed", "RPM"};
        m_gauge->add_results(channels, make_results({make_column("Speed", first, {50, 60}, 0, 200, 0, "mph", "Miata"),
                                                     make_column("RPM", first, {4000, 5000}, 0, 9000, 0, "", "Miata")}));
        settle();
        RawChannelsElement *only = m_gauge->element_for(first);
        QVERIFY(only);
        // Compared with a filled optional, so an unset view fails just as false does.
        QCOMPARE(only->simple_view(), std::optional<bool>(true));
        auto *title = only->findChild<QQuickItem *>(QStringLiteral("title_label"));
        QVERIFY(title);
        // Rendered for its layout only: the title's height is read afterwards and the image is
        // dropped.
        frame();
        QCOMPARE(title->height(), 0.0);
        QCOMPARE(title->property("text").toString(), QString());

        // Only the second lap is delivered; the first must keep its element and samples from the
        // earlier call.
        m_gauge->add_results(channels, make_results({make_column("Speed", second, {70}, 0, 200, 0, "mph", "Civic"),
                                                     make_column("RPM", second, {6000}, 0, 9000, 0, "", "Civic")}));
        settle();
        QCOMPARE(m_gauge->elements_count(), 2);
        RawChannelsElement *a = m_gauge->element_for(first), *b = m_gauge->element_for(second);
        QVERIFY(a && b);
        // Each lap has its own index: 1 picks 60 and 5000 from the first, 0 picks the only samples
        // of the second.
        m_gauge->update_data_index(first, 1);
        m_gauge->update_data_index(second, 0);
        const QImage shot = frame();
        QCOMPARE(shown_values(a), (QMap<QString, QString>{{"Speed", "60"}, {"RPM", "5000"}}));
        QCOMPARE(shown_values(b), (QMap<QString, QString>{{"Speed", "70"}, {"RPM", "6000"}}));
        // Two columns, the first lap on the left, each titled with its lap and device.
        const QRect ra = RenderHarness::item_rect(a), rb = RenderHarness::item_rect(b);
        // Half of the 600 pixel window is 300, so 250 leaves room for spacing.
        QVERIFY(ra.width() > 250 && rb.width() > 250);
        QVERIFY(ra.right() < rb.left());
        QCOMPARE(ra.top(), rb.top());
        for (auto [element, text] : {std::pair{a, QStringLiteral("3:Miata")}, std::pair{b, QStringLiteral("5:Civic")}}) {
            auto *label = element->findChild<QQuickItem *>(QStringLiteral("title_label"));
            QCOMPARE(label->property("text").toString(), text);
            QCOMPARE(label->height(), 20.0);
            QVERIFY(label->isVisible());
        }
        // The rows of each lap stand in its own column.
        for (RawChannelsElement *element : {a, b})
            for (RawChannelItem *row : element->raw_items())
                QVERIFY(RenderHarness::item_rect(element).contains(RenderHarness::item_rect(row)));
        QVERIFY(RenderHarness::count_color(shot, VALUE_GREEN, 60, ra) > 50);
        QVERIFY(RenderHarness::count_color(shot, VALUE_GREEN, 60, rb) > 50);

        // The first lap taken away: the second alone, without its title.
        for (const QString &channel : channels)
            m_gauge->remove_channel(channel, first);
        settle();
        QCOMPARE(m_gauge->elements_count(), 1);
        QVERIFY(!m_gauge->element_for(first));
        QCOMPARE(m_gauge->element_for(second)->simple_view(), std::optional<bool>(true));
    }

    void a_narrow_column_shrinks_its_rows_instead_of_cutting_them()
    {
        show_gauge(QSize(260, 200));
        const SourceRef first(3, 12), second(5, 12);
        // The second lap is there to halve the width: 260 pixels leave about 130 for each column.
        for (const SourceRef &lap : {first, second})
            m_gauge->add_results({"RPM"}, make_results({make_column("RPM", lap, {6543.21}, 0, 9000, 2)}));
        settle();
        m_gauge->update_data_index(first, 0);
        const QImage shot = frame();
        RawChannelsElement *element = m_gauge->element_for(first);
        // Confirms that the column really is narrow; in a wide one the checks below would prove
        // little.
        QVERIFY(element && element->width() < 150);
        RawChannelItem *row = element->raw_items().first();
        QVERIFY(RenderHarness::item_rect(element).contains(RenderHarness::item_rect(row)));
        // The whole value is drawn inside its box.
        auto *value = row->findChild<QQuickItem *>(QStringLiteral("value_label"));
        QCOMPARE(value->property("text").toString(), QStringLiteral("6543.21"));
        QVERIFY(value->property("contentWidth").toDouble() <= value->width());
        // Needed besides the width check, because an elided text also fits its box while its text
        // property keeps the full string.
        QVERIFY(!value->property("truncated").toBool());
        QVERIFY(RenderHarness::count_color(shot, VALUE_GREEN, 60, RenderHarness::item_rect(value)) > 20);
    }

    void a_delivery_without_a_channel_shows_the_warning()
    {
        show_gauge();
        const SourceRef lap(3, 12);
        // Boost is asked for but has no column in the results, and this mismatch raises the
        // warning.
        m_gauge->add_results({"Speed", "Boost"}, make_results({make_column("Speed", lap, {50})}));
        m_clock.advance(0.3);
        QCOMPARE(m_gauge->warning_message(), QStringLiteral("No Data"));
        auto *warning = m_gauge->findChild<QQuickItem *>(QStringLiteral("warning_label"));
        QCOMPARE(warning->property("text").toString(), QStringLiteral("No Data"));
        const QImage shot = frame();
        QVERIFY(RenderHarness::count_color(shot, WARNING, 20, RenderHarness::item_rect(warning)) > 200);
        // A complete delivery clears it.
        m_gauge->add_results({"Speed"}, make_results({make_column("Speed", lap, {50})}));
        QCOMPARE(m_gauge->warning_message(), QString());
    }
};

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// it.
QTEST_MAIN(TestRawChannelsRender)
#include "tst_raw_channels_render.moc"
