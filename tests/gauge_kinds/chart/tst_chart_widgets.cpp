// The chart widgets rendered in a window: the value table beside a marker (its rows, texts,
// colours and order on either side, its size after rows come and go), the heat legend (its
// labels and its colour bar, kept while disabled) and the read-out button.
#include "core/timing/clock.h"
#include "gauge_kinds/chart/heat_legend.h"
#include "gauge_kinds/chart/marker_value_view.h"
#include "gauge_kinds/testing/gauge_kinds_testing.h"
#include "uix/testing/render_harness.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

using namespace brimla;
using namespace brimla::gauge_testing;
using namespace brimla::testing;

class TestChartWidgets : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    const SourceRef lap3{3, 1234};
    const SourceRef lap4{4, 1234};

    QQuickItem *show(RenderHarness &h, const QByteArray &qml)
    {
        QQuickItem *root = h.show(qml);
        if (!root)
            qWarning("%s", qPrintable(h.errors().join('\n')));
        return root;
    }

private slots:
    void initTestCase() { gauge_kinds_testing::import_gauge_kinds_plugins(); }
    void init() { Clock::set_default_clock(&m_clock); }
    void cleanup() { Clock::set_default_clock(nullptr); }

    void the_value_table_shows_each_lap_and_channel()
    {
        RenderHarness h(QSize(400, 300), Qt::black);
        QQuickItem *root = show(h, "import QtQuick\nimport Brimla.GaugeKinds\n"
                                   "Item { width: 400; height: 300\n"
                                   "  LineChartMarkerValueView { objectName: 'table'; x: 10; y: 10 } }");
        QVERIFY(root);
        auto *table = root->findChild<LineChartMarkerValueViewBase *>("table");
        QVERIFY(table);
        const ChannelDataPtr speed3 = make_column("Speed", lap3, {10, 11, 12.5}, 0, 200, 1, "mph", "Car 7");
        const ChannelDataPtr rpm3 = make_column("RPM", lap3, {4000, 4500, 5000}, 0, 9000, 0, "rpm", "Car 7");
        const ChannelDataPtr speed4 = make_column("Speed", lap4, {20, 21}, 0, 200, 1, "mph", "Car 7");
        table->add_marker(speed3);
        table->add_marker(speed4);
        table->add_marker(rpm3); // joins its lap's rows
        QCOMPARE(table->rows(), (QList<std::pair<QString, QString>>{{" Speed 3:Car 7", " ----.-- "},
                                                                     {" RPM 3:Car 7", " ----.-- "},
                                                                     {" Speed 4:Car 7", " ----.-- "}}));
        table->update_data_index(lap3, 2);
        QCOMPARE(table->rows()[0].second, QStringLiteral(" 12.5 "));
        QCOMPARE(table->rows()[1].second, QStringLiteral(" 5000.0 "));
        QCOMPARE(table->rows()[2].second, QStringLiteral(" ----.-- "));
        // Past a row's values: an index error, and nothing changes.
        QVERIFY_THROWS_EXCEPTION(GaugeIndexError, table->update_data_index(lap3, 3));
        QCOMPARE(table->rows()[0].second, QStringLiteral(" 12.5 "));
        table->update_data_index(SourceRef(9, 1234), 0); // a lap without rows: ignored

        // Left of the marker name then value, right of it value then name.
        QCOMPARE(table->shown_cells()[0].text, QStringLiteral(" Speed 3:Car 7"));
        QVERIFY(!table->shown_cells()[0].heavy);
        table->set_right_side(true);
        QCOMPARE(table->shown_cells()[0].text, QStringLiteral(" 12.5 "));
        QVERIFY(table->shown_cells()[0].heavy);
        QCOMPARE(table->shown_cells()[1].text, QStringLiteral(" Speed 3:Car 7"));

        // The table takes the grid's size; a wider value widens it at once.
        h.grab_window(); // a frame lays the grid out
        m_clock.advance(0.5);
        const QSizeF full = table->size();
        QVERIFY(full.width() > 100 && full.height() > 40);
        const ChannelDataPtr wide = make_column("Speed", SourceRef(5, 1234), {57.078724757328544}, 0, 200);
        table->add_marker(wide);
        table->update_data_index(SourceRef(5, 1234), 0);
        h.grab_window();
        QVERIFY(table->width() > full.width());
        QVERIFY(table->width() >= table->grid()->implicitWidth());
        table->remove_marker("Speed", SourceRef(5, 1234));
        h.grab_window();
        QCOMPARE(table->size(), full);

        // The colour of a row shows on screen.
        table->update_color("Speed", lap4, {0.0, 1.0, 0.0, 1.0});
        QCOMPARE(table->row_color("Speed", lap4), QColor(0, 255, 0));
        const QImage shot = h.grab_window();
        const QRect area = RenderHarness::item_rect(table);
        QVERIFY(RenderHarness::count_color(shot, QColor(0, 255, 0), 60, area) > 20);
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 60, area) > 20); // the other rows

        // Removing a lap's last row removes the lap; the table shrinks.
        table->remove_marker("Speed", lap4);
        QVERIFY(!table->has_row("Speed", lap4));
        QCOMPARE(table->rows().size(), 2);
        h.grab_window();
        m_clock.advance(0.5);
        QVERIFY(table->height() < full.height());
        table->remove_marker("Speed", lap4); // not there: nothing
        QCOMPARE(table->rows().size(), 2);
    }

    void the_heat_legend_reads_its_bounds_and_colours_its_bar()
    {
        RenderHarness h(QSize(300, 200), Qt::black);
        QQuickItem *legend = show(h, "import QtQuick\nimport Brimla.GaugeKinds\n"
                                     "HeatLegend { width: 180; height: 100; min_value: 0; max_value: 100.0; title: 'Speed' }");
        QVERIFY(legend);
        auto text_of = [legend](const char *name) {
            QObject *label = legend->findChild<QObject *>(name);
            return label ? label->property("text").toString() : QStringLiteral("<none>");
        };
        QCOMPARE(text_of("max_label"), QStringLiteral("100"));
        QCOMPARE(text_of("min_label"), QStringLiteral("0"));
        QCOMPARE(text_of("title_label"), QStringLiteral("Speed"));
        legend->setProperty("max_value", 12.5);
        QCOMPARE(text_of("max_label"), QStringLiteral("12.5"));

        auto *bar = legend->findChild<HeatLegendBar *>("heat_legend");
        QVERIFY(bar);
        QCOMPARE(bar->width(), 20.0);
        const QRect r = RenderHarness::item_rect(bar);
        QCOMPARE(r.right(), 179); // at the right edge
        const QImage shot = h.grab_window();
        // Blue at the bottom, yellow two thirds up, red at the top.
        QVERIFY(RenderHarness::count_color(shot, QColor(0, 0, 255), 30, QRect(r.left(), r.bottom() - 2, 20, 3)) >= 40);
        QVERIFY(RenderHarness::count_color(shot, QColor(255, 255, 0), 30, QRect(r.left(), r.top() + 32, 20, 3)) >= 40);
        QVERIFY(RenderHarness::count_color(shot, QColor(255, 0, 0), 30, QRect(r.left(), r.top(), 20, 3)) >= 40);
        QCOMPARE(bar->drawn_rows(), 100);

        // Disabled, it keeps its last drawing; enabled again, it redraws.
        legend->setEnabled(false);
        legend->setHeight(150);
        h.grab_window();
        QCOMPARE(bar->height(), 150.0);
        QCOMPARE(bar->drawn_rows(), 100);
        legend->setEnabled(true);
        QCOMPARE(bar->drawn_rows(), 150);
    }

    void the_read_out_button_presses_and_keeps_one_line()
    {
        RenderHarness h(QSize(200, 100), QColor(128, 128, 128));
        QQuickItem *button = show(h, "import QtQuick\nimport Brimla.GaugeKinds\n"
                                     "ChartLabelButton { x: 10; y: 10; width: 40; height: 35; text: '1:30.00' }");
        QVERIFY(button);
        QSignalSpy presses(button, SIGNAL(press()));
        QTest::mouseClick(h.window(), Qt::LeftButton, {}, QPoint(30, 27));
        QTRY_COMPARE(presses.size(), 1);
        const QImage shot = h.grab_window();
        // One line in white with a black outline, running past the narrow button.
        const QRect text_area(10, 10, 120, 35);
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 40, text_area) > 20);
        QVERIFY(RenderHarness::count_color(shot, Qt::black, 40, text_area) > 20);
        QVERIFY(RenderHarness::count_color(shot, Qt::white, 40, QRect(52, 10, 60, 35)) > 5);
    }
};

QTEST_MAIN(TestChartWidgets)
#include "tst_chart_widgets.moc"
