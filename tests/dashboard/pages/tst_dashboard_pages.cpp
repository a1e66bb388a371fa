/*
 * Drives grouped and free-form dashboard pages in a 1000 x 500 window and checks what they show,
 * store and pass between gauges. Tests build pages through make_page, which hands them the stored
 * configuration, the generated laps and the shared colours and state. Time is a manual clock: data
 * replies, delayed saves and animations run when a test advances it, while qWait turns the Qt
 * event loop where real events are needed. Settings and clock last for the whole run; window, data
 * source and pages are renewed around each test, so preferences stored under a key outlive the
 * test that wrote them.
 */
#include "core/settings/brimla_user_prefs.h"
#include "core/settings/system_settings.h"
#include "core/timing/clock.h"
#include "core/util/json.h"
#include "core/util/logger.h"
#include "dashboard/dashboard_color_sequence.h"
#include "dashboard/pages/analysis_view_factory.h"
#include "dashboard/pages/flow_gauge_view.h"
#include "dashboard/pages/freeform_view.h"
#include "dashboard/pages/page_config.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/host/channel_analysis_widget.h"
#include "generated_lap_source.h"
#include "page_fixtures.h"
#include "probe_gauge.h"
#include "core/theme/color_scheme.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"

#include "core/quick/item_tree.h"

#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// Refers to the static QML plugin so that the linker keeps it; the `import Brimla.Dashboard` in
// the page settings test depends on that module being present in the executable.
Q_IMPORT_QML_PLUGIN(Brimla_DashboardPlugin)

using namespace brimla;
using namespace brimla::page_testing;
using namespace brimla::testing;

namespace {

// The preferences section make_page stores pages under; stored() and written() read the same
// section back.
const QString SECTION = QStringLiteral("analysis");

ConfigMap parse_map(const QByteArray &text) { return ConfigMap::from_json(text); }

// Pixels of a strong colour (the dial's sweep and texts in the lap's colour), not grey or black.
int count_saturated(const QImage &image, const QRect &area)
{
    int n = 0;
    // The loops are clamped to the image, so an area that reaches past the window counts only its
    // visible pixels, and one wholly outside counts none.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The spread between the strongest and weakest channel tells colour from grey: (128,
            // 128, 128) has a spread of 0 and is left out, (200, 60, 60) has 140 and is counted.
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 80)
                ++n;
        }
    return n;
}

// Scene coordinates are those of the window, so the result can go straight into the QTest mouse
// calls. Points are rounded to whole pixels. The item has to be in the window's scene.
QPoint window_point(QQuickItem *item, const QPointF &local)
{
    return item->mapToScene(local).toPoint();
}

} // namespace

// An item around the page that takes the drag away from it once armed, as a swipe view does.
class GrabThief : public QQuickItem
{
public:
    // Without this flag Qt does not call childMouseEventFilter, and the item would let the events
    // of its children pass unseen.
    explicit GrabThief(QQuickItem *parent) : QQuickItem(parent) { setFiltersChildMouseEvents(true); }
    // Set by a test to allow one take; the filter clears it again, so later moves reach the page
    // normally.
    bool armed = false;
    // Stays true after the take, which lets the test tell a real loss of the grab from a move that
    // never came through here.
    bool took = false;

protected:
    bool childMouseEventFilter(QQuickItem *, QEvent *event) override
    {
        // A press has to pass even when armed, since the frame underneath must hold the grab
        // before it can lose it.
        if (!armed || event->type() != QEvent::MouseMove)
            return false;
        // Grabbing here takes the mouse from the item that holds it, which is how the frame learns
        // that its drag is over. Returning true then keeps this move from reaching the frame as
        // well.
        grabMouse();
        took = true;
        armed = false;
        return true;
    }
};

// Runs the page tests against one settings object and one clock. Qt Test calls init() and
// cleanup() around each test function and around each data row of it, so a test may leave pages,
// laps and requests behind, but should use a preferences key whose earlier content does not matter
// to it.
class TestDashboardPages : public QObject
{
    Q_OBJECT

    GrabThief *m_thief = nullptr;

    // Never set back between tests, so tests measure spans of time and not absolute values.
    ManualClock m_clock{100.0};
    QTemporaryDir m_dir;
    std::unique_ptr<SystemSettings> m_settings;
    std::unique_ptr<RenderHarness> m_harness;
    QQuickItem *m_root = nullptr;
    std::unique_ptr<GeneratedLapSource> m_source;
    // Colours and dashboard state are shared by the pages of the whole run and are not renewed in
    // init().
    DashboardColorSequence m_colors;
    DashboardState m_state;
    // Guarded pointers: when a page is deleted elsewhere its entry turns null, and the delete in
    // cleanup() then does nothing.
    QList<QPointer<BaseConfigurableAnalysisPage>> m_pages;

    UserPrefs *prefs() { return m_settings->userPrefs(); }

    // A page as the dashboard makes it: from its stored configuration (or a preset), in a parent
    // of 1000 x 500, entered (built) unless told otherwise.
    BaseConfigurableAnalysisPage *make_page(const QString &key, const QByteArray &stored, bool enter = true,
                                            const QVariant &preset = QVariant())
    {
        // An empty `stored` writes nothing to the preferences. The page then starts from its
        // preset, and whatever an earlier test stored under the same key stays there.
        ConfigMap config = stored.isEmpty() ? ConfigMap() : parse_map(stored);
        if (!stored.isEmpty())
            prefs()->set_pref_dict(SECTION, key, QVariant::fromValue(config));
        // A preset decides the layout before the stored map does, and a stored map without
        // "dash_type" counts as a grouped page. The preset must hold a ConfigMap, because the
        // result is dereferenced unchecked.
        const QString type = preset.isValid() ? as_config_map(preset)->value("dash_type").toString()
                                              : config.value("dash_type", "flowgauge").toString();
        // The factory answers null for a layout it does not know. Null is handed on to the caller,
        // where the qobject_cast keeps it null and the test's QVERIFY reports it.
        BaseConfigurableAnalysisPage *page = AnalysisViewFactory::create_view_for_type(m_harness->engine(), type, preset);
        if (!page)
            return nullptr;
        // These are set before on_enter(), because entering builds the page: it then reads its map
        // by section and key and needs an open data source.
        page->set_settings(m_settings.get());
        page->set_datastore(m_source.get());
        page->set_color_sequence(&m_colors);
        page->set_dashboard_state(&m_state);
        page->set_page_key(key);
        page->set_prefs_section(SECTION);
        // This sets the visual parent only, from which the page takes its size. It gives no
        // ownership, so the page is also noted in m_pages for cleanup() to delete.
        page->setParentItem(m_root);
        m_pages.append(page);
        if (enter)
            page->on_enter();
        return page;
    }

    // Lets the hosts ask for their laps and the data source answer.
    void deliver() { m_clock.advance(0.6); }
    // A page ignores marker updates that do not come from the user for 1.0 s after it was made
    // (as after a marker move by the user).
    void past_user_interaction() { m_clock.advance(BaseConfigurableAnalysisPage::USER_INTERACTION_DELAY); }

    // Lists the hosts row by row from the top and, within a row, in cell order, so grouped_page()
    // gives RPM, Speed, EngineTemp. A cell whose content is not a host gives a null entry, which
    // keeps the indexes in step with the cells. The static_cast relies on the cells being
    // FillItems.
    static QList<ChannelAnalysisWidget *> hosts_in_rows(FlowGaugeView *page)
    {
        QList<ChannelAnalysisWidget *> out;
        for (GaugeSplitter *row : page->rows())
            for (QQuickItem *cell : row->panel()->gauges()->cells())
                out.append(qobject_cast<ChannelAnalysisWidget *>(static_cast<FillItem *>(cell)->content()));
        return out;
    }

    // Lists the hosts in the order of page->frames(), which is the stacking order with the bottom
    // frame first. After a change of stacking the same index can therefore mean another gauge.
    static QList<ChannelAnalysisWidget *> hosts_in_frames(FreeformView *page)
    {
        QList<ChannelAnalysisWidget *> out;
        for (FreeScatter *frame : page->frames())
            out.append(qobject_cast<ChannelAnalysisWidget *>(frame->get_gauge()));
        return out;
    }

    // Clicks the dialog's button with that text, as a user would.
    // Closes every dialog open in the window, as a user would before going on.
    void dismiss_open_dialogs()
    {
        // Gives dialogs that were only just asked for a moment on both clocks, so that they are
        // already open when the search below looks for them.
        m_clock.advance(0.1);
        QTest::qWait(20);
        // Open popups are found through the overlay item in the window's content item. Its type is
        // compared by class name, and the popup itself is the QObject parent of its visual item.
        // Items whose parent has no true "opened" property, such as dimmers, are passed over.
        for (QQuickItem *top : m_harness->window()->contentItem()->childItems())
            if (QByteArray(top->metaObject()->className()) == "QQuickOverlay")
                for (QQuickItem *popup_item : top->childItems())
                    if (QObject *popup = popup_item->parent(); popup && popup->property("opened").toBool())
                        QMetaObject::invokeMethod(popup, "close");
        // Closing can take both event loop turns and clock time, so both move on together: 20
        // turns make 1.0 s on the manual clock and at least 0.2 s of real time.
        for (int i = 0; i < 20; ++i) {
            m_clock.advance(0.05);
            QTest::qWait(10);
        }
    }

    // Clicks at the middle of the button, through the window, so a button that is covered or not
    // laid out fails the test as it would fail a user. Answers false when the dialog is null, does
    // not open in time or has no button with exactly that text; true means the click was sent, not
    // that the dialog has acted on it.
    bool click_dialog_button(QObject *dialog, const QString &text)
    {
        if (!dialog)
            return false;
        // Wait until it is open and laid out.
        for (int i = 0; i < 100 && !dialog->property("opened").toBool(); ++i) {
            // Up to 100 turns, which is 2.0 s on the manual clock; the loop ends early once the
            // dialog reports that it is open.
            m_clock.advance(0.02);
            QTest::qWait(10);
        }
        if (!dialog->property("opened").toBool())
            return false;
        // Opened does not yet mean positioned. The extra real time lets the layout settle, because
        // the click point is computed from the button's place in the scene.
        QTest::qWait(50);
        for (const QVariant &b : dialog->property("buttons").toList()) {
            auto *button = qobject_cast<QQuickItem *>(b.value<QObject *>());
            if (!button || button->property("text").toString() != text)
                continue;
            const QPoint at = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
            QTest::mouseClick(m_harness->window(), Qt::LeftButton, {}, at);
            // Lets the dialog handle the click and close before the caller looks at the page
            // again.
            m_clock.advance(0.3);
            return true;
        }
        return false;
    }

    // Null when the host has no gauge or has one of another kind, so tests may dereference the
    // result only for hosts configured as "Analog".
    static AnalogGauge *analog(ChannelAnalysisWidget *host) { return qobject_cast<AnalogGauge *>(host->gauge()); }

    // The page's entry as the preferences hold it in memory, without waiting for the disk;
    // written() reads the file instead. The entry must exist as a map, since the result is
    // dereferenced unchecked.
    ConfigMap stored(const QString &key)
    {
        return *as_config_map(prefs()->get_pref_dict(SECTION, key));
    }

    // The page's entry as written in prefs.json.
    ConfigMap written(const QString &key)
    {
        // Saves may still be on their way to the disk, so the file is read only after they are
        // through. The delay before a page saves runs on the manual clock, and the test has to
        // advance past it first.
        prefs()->wait_for_saves();
        QFile file(m_dir.filePath("prefs.json"));
        if (!file.open(QIODevice::ReadOnly))
            return ConfigMap();
        const ConfigMap all = ConfigMap::from_json(file.readAll());
        const auto section = all.map(SECTION);
        // A missing section and a missing page both end in an empty map, as does a file that
        // cannot be opened, so a caller sees a failed comparison and not a crash.
        const auto page = section ? section->map(key) : std::nullopt;
        return page ? *page : ConfigMap();
    }

private slots:
    // Prepares what the whole run shares. The temporary directory keeps prefs.json away from the
    // user's own settings and is removed with the test object.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Installed before the settings are made, so that whatever asks for the default clock from
        // here on gets the manual one.
        Clock::set_default_clock(&m_clock);
        m_settings = std::make_unique<SystemSettings>(m_dir.path(), QStringLiteral(BRIMLA_BASE_DIR),
                                                      &BrimlaUserPrefs::create_instance);
        // Tests store pages straight away, so the preferences have to be loaded before the first
        // of them begins.
        prefs()->wait_until_loaded();
        // This test does not import Brimla.GaugeKinds: the probe stands in for the line chart.
        qmlRegisterType<ProbeGauge>("Brimla.GaugeKinds", 1, 0, "LineChartGauge");
    }

    // Gives each test its own window, root item and data source. Laps and the list of requests
    // therefore start empty, which tests that count requests rely on.
    void init()
    {
        Clock::set_default_clock(&m_clock);
        m_harness = std::make_unique<RenderHarness>(QSize(1000, 500));
        m_root = m_harness->show("import QtQuick\nItem { width: 1000; height: 500 }");
        QVERIFY(m_root);
        m_source = std::make_unique<GeneratedLapSource>();
    }

    // Takes things down in the order of their dependence: pages first, since they hold plain
    // pointers to the source and were made with the harness's engine, then the window, then the
    // source.
    void cleanup()
    {
        for (const auto &page : m_pages)
            delete page.data();
        m_pages.clear();
        m_root = nullptr;
        m_harness.reset();
        m_source.reset();
        // Objects released with deleteLater() would otherwise wait for an event loop and could
        // still be alive when the next test sets up its window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A write still under way must not overlap with what the next test stores.
        prefs()->wait_for_saves();
    }

    void cleanupTestCase()
    {
        // The settings go while the manual clock is still installed. Only then is the default
        // clock cleared, because m_clock is a member and must not be reachable after this object
        // is gone.
        m_settings.reset();
        Clock::set_default_clock(nullptr);
    }

    // ------------------------------------------------------------ building from stored pages

    void grouped_rows_where_the_configuration_puts_them()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("grouped", grouped_page()));
        QVERIFY(page);
        QCOMPARE(page->rows().size(), 2);
        const QList<GaugeSplitter *> rows = page->rows();
        // Heights from "Splitter height" (the strip included), stacked from 20 dp under the top.
        QCOMPARE(rows[0]->height(), 300.0);
        // The first row starts at 20 and is 300 high, so the second begins at 320; the same two
        // numbers bound the checks of the gauges below.
        QCOMPARE(rows[1]->height(), 240.0);
        QCOMPARE(RenderHarness::item_rect(rows[0]).top(), 20);
        QCOMPARE(RenderHarness::item_rect(rows[1]).top(), 320);
        const QList<ChannelAnalysisWidget *> hosts = hosts_in_rows(page);
        QCOMPARE(hosts.size(), 3);
        for (ChannelAnalysisWidget *host : hosts)
            QVERIFY(host && host->has_current_gauge());
        // The upper row: RPM left, Speed right, equal widths 5 dp apart.
        const QRect left = RenderHarness::item_rect(hosts[0]);
        // The widths are compared as floating point rectangles, because sharing the row between
        // two cells can give fractions of a pixel that item_rect would round away.
        const QRectF left_f = hosts[0]->mapRectToScene(hosts[0]->boundingRect());
        const QRectF right_f = hosts[1]->mapRectToScene(hosts[1]->boundingRect());
        QCOMPARE(left_f.width(), right_f.width());
        QCOMPARE(right_f.left() - left_f.right(), 5.0);
        QCOMPARE(left_f.left(), FlowGaugeView::MARGIN_LEFT); // the rows are taller than the view
        QCOMPARE(right_f.right(), 1000.0);
        QVERIFY(left.top() >= 20 && left.bottom() < 320);
        QCOMPARE(hosts[0]->gauge_config().map("Channel")->value("channel").toString(), QStringLiteral("RPM"));
        QCOMPARE(hosts[1]->gauge_config().map("Channel")->value("channel").toString(), QStringLiteral("Speed"));
        // The lower row holds EngineTemp across its whole width.
        const QRect lower = RenderHarness::item_rect(hosts[2]);
        QVERIFY(lower.top() >= 320);
        // Two cells and the 5 dp gap fill the upper row, so a full-width gauge is twice the left
        // one plus 5, which leaves room for rounding to pixels.
        QVERIFY(lower.width() > left.width() * 2);
        // What a user sees once a lap is selected: the dial of each gauge in its cell.
        page->add_lap(m_source->add_lap(3, 1001));
        // Without this step the hosts have not asked for the new lap and the dials have no values
        // to show.
        deliver();
        past_user_interaction();
        page->update_index_mark(SourceRef(3, 1001), 200);
        m_clock.advance_in_steps(1.0, 0.05); // the gauges' deferred redraws
        const QImage shot = m_harness->grab_window();
        for (ChannelAnalysisWidget *host : hosts)
            QVERIFY2(count_saturated(shot, RenderHarness::item_rect(host)) > 500,
                     qPrintable(QString::number(hosts.indexOf(host))));
    }

    void freeform_frames_where_the_configuration_puts_them()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("free", freeform_page()));
        QVERIFY(page);
        // Frames come in the order of the configuration, so index 0 is RPM, 1 is Speed and 2 is
        // EngineTemp.
        const QList<FreeScatter *> frames = page->frames();
        QCOMPARE(frames.size(), 3);
        // Fractions of the 1000 x 500 page, centre y counted from the bottom.
        QCOMPARE(RenderHarness::item_rect(frames[0]), QRect(50, 225, 400, 250));
        // Speed: 400 x 250 around x = 0.75 * 1000 = 750, so the left edge is 550. Its centre is
        // 0.7 up from the bottom, which is 0.3 * 500 = 150 from the top, so the top edge is 25.
        QCOMPARE(RenderHarness::item_rect(frames[1]), QRect(550, 25, 400, 250));
        QCOMPARE(RenderHarness::item_rect(frames[2]), QRect(350, 150, 300, 200));
        QCOMPARE(hosts_in_frames(page)[2]->gauge_config().map("Channel")->value("channel").toString(),
                 QStringLiteral("EngineTemp"));
        // The last entry is on top: its dial covers the others where they overlap.
        QVERIFY(frames[2]->z() >= frames[1]->z());
        QCOMPARE(page->childAt(500, 250) == nullptr, false);
        // A page of another size keeps the fractions.
        m_root->setSize({800, 400});
        // With 800 x 400 the RPM frame measures 0.4 * 800 = 320 by 0.5 * 400 = 200. Its centre is
        // at x = 200 and at 0.7 * 400 = 280 from the top, which gives the corner (40, 180).
        QCOMPARE(RenderHarness::item_rect(frames[0]), QRect(40, 180, 320, 200));
    }

    // Centres that would put a frame partly outside are moved in while reading. A frame of half
    // the page's size can have its centre between 0.25 and 0.75 only, so 0.1 and -0.2 become 0.25,
    // and 0.95 and 0.9 become 0.75.
    void frames_read_inside_the_page()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("clamped", R"({"dash_type": "freeform", "gauges": [
            {"center_x": 0.1, "center_y": 0.95, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": {}},
            {"center_x": 0.9, "center_y": -0.2, "size_hint_x": 0.5, "size_hint_y": 0.5, "config": {}}]})"));
        QVERIFY(page);
        const QList<FreeScatter *> frames = page->frames();
        QCOMPARE(frames[0]->relative().center_x, 0.25);
        QCOMPARE(frames[0]->relative().center_y, 0.75);
        QCOMPARE(frames[1]->relative().center_x, 0.75);
        QCOMPARE(frames[1]->relative().center_y, 0.25);
        // Gauges without a type give frames with empty hosts.
        QVERIFY(!hosts_in_frames(page)[0]->has_current_gauge());
        QVERIFY(page->channel_widgets().isEmpty());
    }

    // A page without "gauges" and one with an empty list must come out alike, which is why both
    // stand here for the grouped layout.
    void missing_gauges_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::newRow("grouped") << QByteArray(R"({"dash_type": "flowgauge"})");
        QTest::newRow("grouped, empty list") << QByteArray(R"({"dash_type": "flowgauge", "gauges": []})");
        QTest::newRow("free-form") << QByteArray(R"({"dash_type": "freeform"})");
    }

    void missing_gauges()
    {
        QFETCH(QByteArray, config);
        BaseConfigurableAnalysisPage *page = make_page("empty", config);
        QVERIFY(page);
        // Saves are held back for 0.1 s after the last change. Going just beyond that lets the
        // save that follows the building happen before the store is read.
        m_clock.advance(0.11);
        QQuickItem *note = nullptr;
        if (auto *grouped = qobject_cast<FlowGaugeView *>(page)) {
            // A grouped page is never left without a row: it makes one empty row of 200 dp, and
            // that row is written. A free-form page stays without frames and shows the note on the
            // page itself.
            QCOMPARE(grouped->rows().size(), 1);
            QCOMPARE(grouped->rows()[0]->height(), 200.0);
            note = grouped->rows()[0]->panel()->findChild<QQuickItem *>("empty_row_note");
            QCOMPARE(written("empty").list("gauges")->size(), 1);
        } else {
            auto *free = qobject_cast<FreeformView *>(page);
            QVERIFY(free->frames().isEmpty());
            QVERIFY(free->empty_gauges());
            note = free->findChild<QQuickItem *>("empty_page_note");
            QCOMPARE(stored("empty").list("gauges")->size(), 0); // the stored map gained its list
        }
        QVERIFY(note && note->isVisible());
        // The note reads "Press (+) to add a new gauge" in the dark primary text colour.
        const QImage shot = m_harness->grab_window();
        const QColor text = to_qcolor(ColorScheme::get_dark_primary_text());
        QVERIFY(RenderHarness::count_color(shot, text, 12, RenderHarness::item_rect(note)) > 300);
    }

    void aspect_sizing_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QRectF>("expected");
        QTest::addColumn<bool>("warns");
        // In a 1000 x 500 parent the height limits both ratios: 4:3 gives 500 * 4 / 3 = 666.67
        // wide and 9:16 gives 500 * 9 / 16 = 281.25. The remaining width is split evenly left and
        // right.
        QTest::newRow("4:3") << "4:3" << QRectF((1000 - 2000.0 / 3.0) / 2, 0, 2000.0 / 3.0, 500) << false;
        QTest::newRow("9:16") << "9:16" << QRectF((1000 - 281.25) / 2, 0, 281.25, 500) << false;
        QTest::newRow("unconstrained") << "unconstrained" << QRectF(0, 0, 1000, 500) << false;
        // A ratio the page does not know leaves it at the full size of the parent and is reported
        // in the log; it is no reason to refuse the page.
        QTest::newRow("unknown text") << "7:5" << QRectF(0, 0, 1000, 500) << true;
    }

    void aspect_sizing()
    {
        QFETCH(QString, ratio);
        QFETCH(QRectF, expected);
        QFETCH(bool, warns);
        // Cleared so that the search for the warning below cannot find one logged by an earlier
        // data row.
        Logger::clear_history();
        ConfigMap config = parse_map(grouped_page());
        config.set_value("dash_aspect_ratio", ratio);
        BaseConfigurableAnalysisPage *page = make_page("ratio", config.to_json());
        QVERIFY(page);
        QCOMPARE(QRectF(page->position(), page->size()), expected);
        // It follows the parent.
        m_root->setSize({500, 500});
        // The expected size comes from the same function for the new parent. For 9:16 it is still
        // 281.25 x 500, so x moves to (500 - 281.25) / 2 = 109.375.
        const QSizeF again = aspect_fit_size({500, 500}, ratio);
        QCOMPARE(page->size(), again);
        QCOMPARE(page->x(), (500 - again.width()) / 2);
        const bool warned = Logger::history_text().contains("unknown aspect ratio '" + ratio + "'");
        QCOMPARE(warned, warns);
        // The page writes the text back as it read it; "unconstrained" is not written.
        m_clock.advance(0.11);
        QCOMPARE(written("ratio").contains("dash_aspect_ratio"), ratio != "unconstrained");
    }

    void unlocked_page_shows_its_border()
    {
        BaseConfigurableAnalysisPage *page = make_page("border", R"({"dash_type": "freeform"})");
        QVERIFY(page);
        const QColor green(0x27, 0xAE, 0x60);
        QImage shot = m_harness->grab_window();
        // The strips are 4 pixels deep along the top and the left edge, 1000 and 500 long. The
        // limits of 900 and 450 ask for a nearly unbroken line but allow for some pixels that do
        // not match.
        QVERIFY(RenderHarness::count_color(shot, green, 10, QRect(0, 0, 1000, 4)) > 900);
        QVERIFY(RenderHarness::count_color(shot, green, 10, QRect(0, 0, 4, 500)) > 450);
        page->set_locked(true);
        shot = m_harness->grab_window();
        // Searched in the whole window, so a locked page may show this green nowhere, not just at
        // its edges.
        QCOMPARE(RenderHarness::count_color(shot, green, 10), 0);
    }

    // ------------------------------------------------------------ data, markers, laps

    void marker_sync_across_hosts()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("markers", grouped_page()));
        QList<QPair<QString, int>> playback;
        // Collects what the page reports outward. A marker without an index is noted as -1, which
        // cannot be mistaken for a sample.
        page->set_update_playback_progress_cb([&](const SourceRef &s, std::optional<int> i) {
            playback.append({s.to_string(), i.value_or(-1)});
        });
        const SourceRef lap = m_source->add_lap(3, 1001);
        page->add_lap(lap);
        deliver();
        // The page was made only 0.6 s ago on this clock, so without this the first
        // update_index_mark below would be ignored.
        past_user_interaction();
        const QList<ChannelAnalysisWidget *> hosts = hosts_in_rows(page);
        const ChannelResults columns = m_source->columns(lap);
        // Expected values are read from the source's own columns, so the test does not depend on
        // how the samples are generated.
        auto value_at = [&](const char *channel, int i) { return columns.value(channel)->values[std::size_t(i)].value; };

        // Playback moves every gauge.
        page->update_index_mark(lap, 10);
        QCOMPARE(analog(hosts[0])->current_value(lap), value_at("RPM", 10));
        QCOMPARE(analog(hosts[2])->current_value(lap), value_at("EngineTemp", 10));

        // The user moves the marker of the first gauge (as a chart gauge reports it).
        BaseGauge *moving = hosts[0]->gauge();
        // One report can carry several laps. The second event has no index and names a lap the
        // page does not hold: it moves nothing here but is still passed on to playback, as the
        // last check of this block shows.
        moving->data_index_callback()(moving, {MarkerEvent{50, lap}, MarkerEvent{std::nullopt, SourceRef(9, 1001)}});
        QCOMPARE(analog(hosts[1])->current_value(lap), value_at("Speed", 50));
        QCOMPARE(analog(hosts[2])->current_value(lap), value_at("EngineTemp", 50));
        QCOMPARE(analog(hosts[0])->current_value(lap), value_at("RPM", 10)); // not the moving gauge
        QCOMPARE(playback, (QList<QPair<QString, int>>{{"3_1001", 50}, {"9_1001", -1}}));

        // For 1.0 s the user's marker wins over playback and live updates.
        m_clock.advance(0.9);
        // 0.9 s after the user's move the mark at 70 is dropped, not kept for later. After another
        // 0.11 s, at 1.01 s, the same call has to be made again to take effect, and it then moves
        // the first gauge too.
        page->update_index_mark(lap, 70);
        QCOMPARE(analog(hosts[1])->current_value(lap), value_at("Speed", 50));
        m_clock.advance(0.11);
        page->update_index_mark(lap, 70);
        QCOMPARE(analog(hosts[1])->current_value(lap), value_at("Speed", 70));
        QCOMPARE(analog(hosts[0])->current_value(lap), value_at("RPM", 70));
    }

    // Shows which calls of the collection go to the visible page only (growth and markers) and
    // which go to both (laps added and removed). A hidden page that missed the latter would come
    // back with the wrong laps.
    void live_appends_reach_only_the_visible_page()
    {
        AnalysisPageCollection collection;
        auto *shown = qobject_cast<FlowGaugeView *>(make_page("shown", grouped_page()));
        auto *hidden = qobject_cast<FlowGaugeView *>(make_page("hidden", grouped_page()));
        // Pages are entered by make_page, so this one is built first and then left. It has its
        // gauges but does not count as visible.
        hidden->on_exit();
        collection.add_screen(shown);
        collection.add_screen(hidden);
        const SourceRef live = m_source->add_live(1001);
        collection.add_lap(live); // every page, visible or not
        deliver();
        past_user_interaction();
        QCOMPARE(shown->source_refs(), QList<SourceRef>{live});
        QCOMPARE(hidden->source_refs(), QList<SourceRef>{live});

        // The dashboard's live step: samples appended, the marker to the newest one.
        for (int step = 1; step <= 3; ++step) {
            const auto [appended, removed] = m_source->append_live(live, 5);
            collection.update_data(live, appended, removed);
            // The marker follows the growth: after steps of 5 samples it stands at 4, 9 and 14,
            // the last index of the column each time. The column must have grown first, or the
            // index would lie beyond its end.
            collection.update_index_mark(live, step * 5 - 1);
        }
        const double newest = m_source->columns(live).value("RPM")->values[14].value;
        QCOMPARE(analog(hosts_in_rows(shown)[0])->current_value(live), newest);
        // The hidden page's dial never received a marker and still shows its starting value.
        QCOMPARE(analog(hosts_in_rows(hidden)[0])->current_value(live), 0.0);

        // Lap additions, removals and clears reach the hidden page too.
        const SourceRef lap = m_source->add_lap(5, 1001);
        collection.add_lap(lap);
        QVERIFY(hidden->source_refs().contains(lap));
        collection.remove_lap(live);
        QVERIFY(!hidden->source_refs().contains(live));
        QVERIFY(!hosts_in_rows(hidden)[0]->selected_laps().contains(live));

        // The carousel's neighbours wrap around.
        QCOMPARE(collection.get_next_screen(hidden), shown);
        // Going back from the first page gives the last one, as going forward from the last gave
        // the first.
        QCOMPARE(collection.get_previous_screen(shown), hidden);
        QCOMPARE(collection.get_screen_by_key("hidden"), hidden);
        collection.remove_screen(hidden);
        // A single page is its own neighbour in both directions, while a page that is no longer in
        // the collection has none.
        QCOMPARE(collection.get_next_screen(shown), shown);
        QCOMPARE(collection.get_previous_screen(shown), shown);
        QCOMPARE(collection.get_next_screen(hidden), nullptr);
        QVERIFY(hidden->analysis_widgets().isEmpty()); // its hosts went with it
    }

    // Repeats the live step with probes in place of dials, so that the calls themselves and their
    // order can be checked. "Line Chart" leads to the QML type that initTestCase() registered as
    // ProbeGauge; the channel is a list here, not a single name.
    void live_growth_and_clears_through_the_collection()
    {
        const QByteArray charts = R"({"dash_type": "flowgauge", "gauges": [[
            {"config": {"Gauge Type": {"gauge": "Line Chart"}, "Channel": {"channel": ["RPM"]}}},
            {"config": {"Gauge Type": {"gauge": "Line Chart"}, "Channel": {"channel": ["Speed"]}}}]]})";
        AnalysisPageCollection collection;
        auto *shown = qobject_cast<FlowGaugeView *>(make_page("charts_shown", charts));
        auto *hidden = qobject_cast<FlowGaugeView *>(make_page("charts_hidden", charts));
        hidden->on_exit();
        collection.add_screen(shown);
        collection.add_screen(hidden);
        const SourceRef live = m_source->add_live(1001);
        collection.add_lap(live);
        deliver();
        past_user_interaction();
        auto probe = [](FlowGaugeView *page, int i) {
            return qobject_cast<ProbeGauge *>(hosts_in_rows(page)[i]->gauge());
        };
        // Ends the test here if the registry made something other than a probe; the checks below
        // dereference the result.
        QVERIFY(probe(shown, 0) && probe(hidden, 0));
        const auto [appended, removed] = m_source->append_live(live, 7);
        collection.update_data(live, appended, removed);
        collection.update_index_mark(live, 6);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(probe(shown, i)->count("update_data"), 1);
            // The marker has to be the last call, after the growth that brought the sample it
            // points at.
            QCOMPARE(probe(shown, i)->calls.last().what, QStringLiteral("update_data_index"));
            QCOMPARE(probe(shown, i)->calls.last().a, 6);
            QCOMPARE(probe(hidden, i)->count("update_data"), 0);
            QCOMPARE(probe(hidden, i)->count("update_data_index"), 0);
        }
        for (const ProbeGauge::Call &call : probe(shown, 0)->calls)
            if (call.what == QLatin1String("update_data"))
                QCOMPARE(call.a, 7);
        // A new live lap empties the columns on every page.
        collection.clear_data(live);
        QCOMPARE(probe(shown, 1)->count("clear_data"), 1);
        QCOMPARE(probe(hidden, 1)->count("clear_data"), 1);

        // A chart's marker moved by the user reaches the page's other gauges, not itself.
        probe(shown, 0)->user_moves_marker({MarkerEvent{3, live}});
        // This gauge's last call before was clear_data, so a marker at 3 can only come from the
        // other gauge's report.
        QCOMPARE(probe(shown, 1)->calls.last().what, QStringLiteral("update_data_index"));
        QCOMPARE(probe(shown, 1)->calls.last().a, 3);
        QCOMPARE(probe(shown, 0)->count("update_data_index"), 1); // only the live marker at 6
        // A marker moved on one page stays on that page; the hidden page's gauges hear nothing of
        // it.
        QCOMPARE(probe(hidden, 1)->count("update_data_index"), 0);
    }

    void lap_added_twice_is_skipped()
    {
        BaseConfigurableAnalysisPage *page = make_page("twice", grouped_page());
        const SourceRef lap = m_source->add_lap(3, 1001);
        page->add_lap(lap);
        // Cleared after the first add, so the message looked for below must come from the second
        // one.
        Logger::clear_history();
        page->add_lap(SourceRef(3, 1001));
        QCOMPARE(page->source_refs().size(), 1);
        QVERIFY(Logger::history_text().contains("source ref 3_1001 already in {3_1001}; skipping"));
        deliver();
        // Each host asked once for its lap.
        QCOMPARE(m_source->requests().size(), 3);
    }

    // A page entered too early counts as visible but builds nothing. It looks at the source again
    // as the clock runs, so once the source is open, 0.1 s is enough for it to build its three
    // hosts.
    void a_page_waits_for_its_data_source()
    {
        m_source->set_open(false);
        BaseConfigurableAnalysisPage *page = make_page("waiting", grouped_page());
        QVERIFY(page->is_visible());
        QVERIFY(!page->is_initialized());
        m_clock.advance(0.35);
        QVERIFY(!page->is_initialized());
        m_source->set_open(true);
        m_clock.advance(0.1);
        QVERIFY(page->is_initialized());
        QCOMPARE(page->analysis_widgets().size(), 3);
    }

    // ------------------------------------------------------------ saving

    void one_save_after_a_burst_with_the_json_written()
    {
        const QByteArray one_gauge = QStringLiteral(R"({"dash_type": "flowgauge", "dash_name": "One",
            "gauges": [[{"config": %1}]]})").arg(analog_config("RPM", 250)).toUtf8();
        auto *page = qobject_cast<FlowGaugeView *>(make_page("burst", one_gauge));
        QSignalSpy saves(page, &BaseConfigurableAnalysisPage::config_saved);
        m_clock.advance(0.11); // the save that ends the building
        // The save after building is taken out of the way first, so that a second one can only
        // come from the burst.
        QCOMPARE(saves.count(), 1);

        // A burst: lock, unlock, rename, resize a row, 0.05 s apart.
        page->set_locked(true);
        // Each change starts the 0.1 s delay anew. With changes at 0, 0.05 and 0.10 s the save is
        // due at 0.20 s: at 0.19 s there is none, at 0.201 s exactly one. Counted from the first
        // change it would have come at 0.10 s.
        m_clock.advance(0.05);
        page->set_locked(false);
        m_clock.advance(0.05);
        page->set_dash_name("Renamed");
        // Heights are stored as whole numbers with the fraction cut off, so 321.7 is written as
        // 321 and not as 322.
        page->rows()[0]->setHeight(321.7);
        page->schedule_save_config();
        m_clock.advance(0.09);
        QCOMPARE(saves.count(), 1);
        m_clock.advance(0.011);
        QCOMPARE(saves.count(), 2);
        m_clock.advance(1.0);
        QCOMPARE(saves.count(), 2);

        // The whole text is compared, so an additional key, another order of keys or a number
        // written with decimals would show up here.
        const QByteArray expected = R"({
  "dash_name": "Renamed",
  "dash_type": "flowgauge",
  "gauges": [
    [
      {
        "config": {
          "Channel": {
            "channel": "RPM"
          },
          "Gauge Type": {
            "gauge": "Analog"
          },
          "Splitter height": 321
        }
      }
    ]
  ],
  "locked": false
})";
        QCOMPARE(json::write(QVariant::fromValue(written("burst"))), expected);
        // The store holds a copy of the moment of the save, not the host's live map.
        QVERIFY(!stored("burst").list("gauges")->at(0).value<ConfigList>().at(0).value<ConfigMap>().child("config").is_same(
            hosts_in_rows(page)[0]->gauge_config()));
    }

    // An unentered page has not read its configuration, so a save from it could replace a stored
    // page with nothing. The request is made anyway and the clock runs well past the delay; an
    // absent entry and an empty one both pass.
    void a_page_never_entered_stores_nothing()
    {
        const ConfigMap preset = parse_map(freeform_page());
        BaseConfigurableAnalysisPage *page = make_page("never_entered", QByteArray(), false, QVariant::fromValue(preset));
        QVERIFY(page);
        page->schedule_save_config();
        m_clock.advance(1.0);
        QVERIFY(!prefs()->get_pref_section(SECTION).contains("never_entered") ||
                stored("never_entered").isEmpty());
    }

    // ConfigMap copies can refer to the same underlying map: operator== compares contents, is_same
    // asks for the same map. Pages made from one preset must have equal but separate maps, or
    // editing a gauge on one would change the other and the preset.
    void two_pages_from_one_preset_share_no_gauge_map()
    {
        const ConfigMap preset = parse_map(freeform_page());
        auto *first = qobject_cast<FreeformView *>(make_page("preset_a", QByteArray(), true, QVariant::fromValue(preset)));
        auto *second = qobject_cast<FreeformView *>(make_page("preset_b", QByteArray(), true, QVariant::fromValue(preset)));
        const auto a = hosts_in_frames(first), b = hosts_in_frames(second);
        QCOMPARE(a.size(), 3);
        QCOMPARE(b.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(a[i]->gauge_config(), b[i]->gauge_config());
            QVERIFY(!a[i]->gauge_config().is_same(b[i]->gauge_config()));
        }
        // The edit goes through the map of the first page's host. Both the second page and the
        // preset must still say RPM afterwards.
        a[0]->gauge_config().child("Channel").set_value("channel", "ThrottlePos");
        QCOMPARE(b[0]->gauge_config().map("Channel")->value("channel").toString(), QStringLiteral("RPM"));
        QCOMPARE(preset.list("gauges")->at(0).value<ConfigMap>().child("config").child("Channel").value("channel").toString(),
                 QStringLiteral("RPM"));
        m_clock.advance(0.11);
        QCOMPARE(written("preset_b").list("gauges")->size(), 3);
    }

    // ------------------------------------------------------------ refusing

    void invalid_configurations_are_refused_data()
    {
        // The rows fail at different depths: the layout's name, a gauge's type inside a row, and a
        // required number in a frame's entry.
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown layout") << QByteArray(R"({"dash_type": "tiles"})") << "unknown dash_type 'tiles'";
        QTest::newRow("unknown gauge") << QByteArray(R"({"dash_type": "flowgauge", "gauges": [[{"config": {"Gauge Type": {"gauge": "Warp"}}}]]})")
                                       << "unknown gauge type 'Warp'";
        QTest::newRow("frame without size") << QByteArray(R"({"dash_type": "freeform", "gauges": [{"center_x": 0.5, "center_y": 0.5, "config": {}}]})")
                                            << "the entry has no \"size_hint_x\"";
    }

    // A refusal has to give null, fill `why` and log the same reason, so the caller can tell the
    // user and the log shows it too. The expected text is only a part of the reason, which may
    // name the place as well.
    void invalid_configurations_are_refused()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, error);
        Logger::clear_history();
        QString why;
        QCOMPARE(AnalysisViewFactory::create_view_for_config(m_harness->engine(), QVariant::fromValue(parse_map(config)), &why),
                 nullptr);
        QVERIFY2(why.contains(error), qPrintable(why));
        QVERIFY(Logger::history_text().contains("AnalysisViewFactory: page configuration refused: " + why));
    }

    void a_stored_page_that_fails_is_left_alone()
    {
        const QByteArray broken = R"({"dash_type": "freeform", "dash_name": "Broken",
            "gauges": [{"center_x": 0.5, "center_y": 0.5, "size_hint_x": 9, "size_hint_y": 0.5, "config": {}}]})";
        Logger::clear_history();
        auto *page = qobject_cast<FreeformView *>(make_page("broken", broken));
        // The page still counts as initialised, with no frames on it; config_refused() is what
        // marks it as not showing the stored content.
        QVERIFY(page->is_initialized());
        QVERIFY(page->config_refused());
        QVERIFY(page->frames().isEmpty());
        QVERIFY(Logger::history_text().contains("page broken refused"));
        // On a healthy page a change of lock is followed by a save. Here 1.0 s passes, ten times
        // the delay, and the file must still hold the map as it was stored.
        page->set_locked(true);
        m_clock.advance(1.0);
        // Nothing saved over it: the stored map is still the user's.
        QCOMPARE(written("broken"), parse_map(broken));
    }

    void factory_table()
    {
        const QMap<QString, QString> titles = AnalysisViewFactory::get_types_titles();
        // QMap returns its keys sorted, so this does not test the order in which layouts are
        // offered.
        QCOMPARE(titles.keys(), (QStringList{"flowgauge", "freeform"}));
        QCOMPARE(titles.value("flowgauge"), QStringLiteral("Grouped Layout"));
        QCOMPARE(titles.value("freeform"), QStringLiteral("Freeform Layout"));
        QCOMPARE(AnalysisViewFactory::create_view_for_type(m_harness->engine(), "grid"), nullptr);
        // A page straight from the factory has no owner and is not in m_pages, so the test holds
        // it itself.
        std::unique_ptr<BaseConfigurableAnalysisPage> page(AnalysisViewFactory::create_view_for_type(m_harness->engine(), "freeform"));
        QVERIFY(qobject_cast<FreeformView *>(page.get()));
        QCOMPARE(page->dash_type(), QStringLiteral("freeform"));
    }

    // ------------------------------------------------------------ what a user does

    void a_grouped_row_dragged()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("drag", grouped_page()));
        // Lets the save after building pass, so that the spy further down counts only what the
        // drag causes.
        m_clock.advance(0.11);
        GaugeSplitter *row = page->rows()[0];
        QCOMPARE(row->strip_size(), 18.0); // unlocked on a desktop: 8 + 10 dp
        const QRectF strip = row->strip_rect();
        const QPoint grip = window_point(row, strip.center());
        QQuickWindow *w = m_harness->window();
        QTest::mousePress(w, Qt::LeftButton, {}, grip);
        // The pointer moves in several steps, as a real drag does. The row follows it down by 60
        // in all, from 300 to 360.
        for (int dy = 10; dy <= 60; dy += 10)
            QTest::mouseMove(w, grip + QPoint(0, dy));
        QCOMPARE(row->height(), 360.0);
        QSignalSpy saves(page, &BaseConfigurableAnalysisPage::config_saved);
        m_clock.advance(0.5);
        // The strip has been held for 0.5 s, well beyond the save delay, so a save started by the
        // movement itself would have shown here.
        QCOMPARE(saves.count(), 0); // saved when the strip is let go
        QTest::mouseRelease(w, Qt::LeftButton, {}, grip + QPoint(0, 60));
        // The row below moves along: 20 + 360 = 380.
        QCOMPARE(RenderHarness::item_rect(page->rows()[1]).top(), 380);
        m_clock.advance(0.11);
        QCOMPARE(saves.count(), 1);
        const ConfigList rows = *written("drag").list("gauges");
        // A row has no entry of its own in the configuration. Its height is written into each of
        // its gauges, so all of them must agree, while the other row keeps 240.
        for (const QVariant &entry : rows.at(0).value<ConfigList>().items())
            QCOMPARE(entry.value<ConfigMap>().child("config").value("Splitter height").toInt(), 360);
        QCOMPARE(rows.at(1).value<ConfigList>().at(0).value<ConfigMap>().child("config").value("Splitter height").toInt(), 240);

        // Not below 120 dp.
        QTest::mousePress(w, Qt::LeftButton, {}, window_point(row, row->strip_rect().center()));
        // 360 - 300 would leave 60, which is under the limit, so the row stops at 120.
        QTest::mouseMove(w, window_point(row, row->strip_rect().center()) - QPoint(0, 300));
        QTest::mouseRelease(w, Qt::LeftButton, {}, window_point(row, row->strip_rect().center()) - QPoint(0, 300));
        QCOMPARE(row->height(), 120.0);

        // A locked row keeps its panel's height: the strip shrinks, the row with it; no drag.
        page->set_locked(true);
        // The strip loses its 10 dp grip and goes from 18 to 8, so 120 becomes 110. Unlocking adds
        // the 10 again, and the panel inside keeps its 102 throughout.
        QCOMPARE(row->height(), 110.0);
        QCOMPARE(row->strip_size(), 8.0);
        const QPoint locked_grip = window_point(row, row->strip_rect().center());
        QTest::mousePress(w, Qt::LeftButton, {}, locked_grip);
        QTest::mouseMove(w, locked_grip + QPoint(0, 50));
        QTest::mouseRelease(w, Qt::LeftButton, {}, locked_grip + QPoint(0, 50));
        QCOMPARE(row->height(), 110.0);
        page->set_locked(false);
        QCOMPARE(row->height(), 120.0);
    }

    // rows() gives the rows from top to bottom, gauge_panels() gives the panels in the order they
    // were made. The two differ as soon as a row is inserted between others, and the checks below
    // use both.
    void rows_inserted_and_deleted()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("rows", R"({"dash_type": "flowgauge"})"));
        GaugePanel *first = page->gauge_panels()[0];
        // The last remaining row cannot be deleted, or the page would have no row to put gauges
        // in. A second row lifts this.
        QVERIFY(first->delete_disabled());
        QVERIFY(!first->buttons()->findChild<QQuickItem *>("row_delete")->isEnabled());
        page->_user_insert_gauge_panel(first);
        QCOMPARE(page->rows().size(), 2);
        QVERIFY(!first->delete_disabled());
        QCOMPARE(page->rows()[0]->panel(), first); // the new row goes under the one it came from
        // Inserting from the first of three rows puts the new row second.
        GaugePanel *third = page->_insert_gauge_panel(1);
        // Inserted after index 1, the new panel is third on the page.
        QCOMPARE(page->rows()[2]->panel(), third);
        page->_user_insert_gauge_panel(first);
        QCOMPARE(page->rows().size(), 4);
        QCOMPARE(page->rows()[3]->panel(), third);
        // The row made last is second on the page but last in gauge_panels().
        QCOMPARE(page->rows()[1]->panel(), page->gauge_panels().last());

        // The new rows' empty hosts opened their "Add Gauge" dialogs, which a user closes before
        // reaching a row's delete button.
        dismiss_open_dialogs();
        // Deleting asks, then goes.
        page->_delete_gauge_panel(third);
        QObject *dialog = page->row_confirmation();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Confirm"));
        // The page forgets the dialog once it is answered, so a null row_confirmation() shows that
        // the question is closed.
        QVERIFY(click_dialog_button(dialog, "CANCEL"));
        QVERIFY(!page->row_confirmation());
        QCOMPARE(page->rows().size(), 4);
        page->_delete_gauge_panel(third);
        QVERIFY(click_dialog_button(page->row_confirmation(), "OK"));
        QCOMPARE(page->rows().size(), 3);
        QVERIFY(!page->gauge_panels().contains(third));
        // The dashboard's add-gauge action goes to the newest row still there.
        GaugePanel *newest = page->gauge_panels().last();
        // The first panel is still the one made with the page and has had no gauge so far; it
        // serves as the empty row below.
        GaugePanel *first_row = page->gauge_panels().first();
        QCOMPARE(first_row->gauges()->count(), 0);
        QVERIFY(first_row->findChild<QQuickItem *>("empty_row_note")->isVisible());
        const int before = newest->gauges()->count();
        page->add_new_gauge();
        // Only the newest row gains a gauge, and its note goes away with the first one it holds,
        // even though that host has no gauge type yet.
        QCOMPARE(newest->gauges()->count(), before + 1);
        QVERIFY(!newest->findChild<QQuickItem *>("empty_row_note")->isVisible());
        // The glyph of an empty row adds a gauge to it.
        first_row->press_note();
        QCOMPARE(first_row->gauges()->count(), 1);
        QVERIFY(!first_row->findChild<QQuickItem *>("empty_row_note")->isVisible());
    }

    void locked_pages_refuse_edits()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("locked", R"({"dash_type": "flowgauge", "locked": true})"));
        QVERIFY(page->locked());
        // The toasts object is shared by the whole program, so the spy is made just before the
        // refused actions and counts from zero.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        page->add_gauge_group();
        page->_add_new_gauge(page->gauge_panels()[0]);
        page->_delete_gauge_panel(page->gauge_panels()[0]);
        // One toast for each of the three refused actions; the row count below shows that none of
        // them did anything.
        QCOMPARE(toasts.count(), 3);
        QCOMPARE(toasts.at(0).at(0).toString(), QStringLiteral("Dashboard Locked"));
        QCOMPARE(page->rows().size(), 1);
        QQuickItem *add = page->findChild<QQuickItem *>("add_gauge_group");
        QVERIFY(add && !add->isEnabled());
        // The button is both disabled and fully transparent, so it neither shows nor takes a
        // click.
        QCOMPARE(add->opacity(), 0.0);

        auto *free = qobject_cast<FreeformView *>(make_page("locked_free", R"({"dash_type": "freeform", "locked": true})"));
        free->add_new_gauge();
        QCOMPARE(toasts.count(), 4);
        QVERIFY(free->frames().isEmpty());
    }

    // Locking passes through the hosts to their gauges, and a host without a gauge has nothing to
    // pass it to. The lock is switched three times and ends locked, so both directions meet the
    // empty host.
    void lock_on_a_host_without_gauge()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("empty_host",
            R"({"dash_type": "flowgauge", "gauges": [[{"config": {}}, {"config": {"Gauge Type": {"gauge": "Analog"}}}]]})"));
        const QList<ChannelAnalysisWidget *> hosts = hosts_in_rows(page);
        QCOMPARE(hosts.size(), 2);
        QVERIFY(!hosts[0]->has_current_gauge());
        page->set_locked(true);
        page->set_locked(false);
        page->set_locked(true);
        QVERIFY(hosts[1]->gauge()->locked());
        QVERIFY(!hosts[0]->has_current_gauge());
        m_clock.advance(0.11);
        // The empty host keeps its cell and is written like the others.
        QCOMPARE(written("empty_host").list("gauges")->at(0).value<ConfigList>().size(), 2);
    }

    void removing_a_gauge_asks_first()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("remove", freeform_page()));
        m_clock.advance(0.11);
        ChannelAnalysisWidget *host = hosts_in_frames(page)[1];
        // Raises the signal a host sends when its user asks for removal, without going through its
        // menu. Until the question is answered, the frame stays.
        emit host->remove(host);
        QObject *dialog = page->pending_confirmation();
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Confirm"));
        QCOMPARE(page->frames().size(), 3);
        // CANCEL keeps it.
        QVERIFY(click_dialog_button(dialog, "CANCEL"));
        QCOMPARE(page->frames().size(), 3);
        QVERIFY(!page->pending_confirmation());
        // OK removes it, and the page is saved without it.
        emit host->remove(host);
        QVERIFY(click_dialog_button(page->pending_confirmation(), "OK"));
        // Carries out deletions left for the event loop, so that the counts below see the page
        // after the host is really gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(page->frames().size(), 2);
        QCOMPARE(page->analysis_widgets().size(), 2);
        m_clock.advance(0.11);
        QCOMPARE(written("remove").list("gauges")->size(), 2);
        // A host whose gauge was never built goes without a question.
        page->set_locked(false);
        // A new frame takes half the page's width and sits in the middle. Adding works on an
        // unlocked page only.
        page->add_new_gauge();
        QCOMPARE(page->frames().size(), 3);
        ChannelAnalysisWidget *fresh = hosts_in_frames(page).last();
        QVERIFY(!fresh->has_current_gauge());
        QCOMPARE(page->frames().last()->relative().size_hint_x, 0.5);
        QCOMPARE(page->frames().last()->relative().center_y, 0.5);
        // There is nothing configured to lose, so the frame goes at once and no dialog is made.
        emit fresh->remove(fresh);
        QVERIFY(!page->pending_confirmation());
        QCOMPARE(page->frames().size(), 2);
    }

    void a_freeform_frame_moved_and_resized()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("move", freeform_page()));
        m_clock.advance(0.11);
        FreeScatter *frame = page->frames()[0]; // (50, 225) 400 x 250 in the window
        QQuickWindow *w = m_harness->window();
        QSignalSpy saves(page, &BaseConfigurableAnalysisPage::config_saved);

        // Move: press inside, drag right and up, release.
        const QPoint start(150, 400);
        // At (150, 400) the RPM frame lies alone; EngineTemp, which is above it, begins at x =
        // 350. The press therefore reaches the intended frame.
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        QVERIFY(page->gauge_editing());
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w, start + QPoint(20 * i, -10 * i));
        // Five steps of (20, -10) add up to (100, -50), which takes the corner from (50, 225) to
        // (150, 175).
        QCOMPARE(RenderHarness::item_rect(frame), QRect(150, 175, 400, 250));
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(100, -50));
        QVERIFY(!page->gauge_editing());
        m_clock.advance(0.11);
        QCOMPARE(saves.count(), 1);
        ConfigMap entry = written("move").list("gauges")->at(0).value<ConfigMap>();
        // The centre is at 150 + 200 = 350 of 1000, so 0.35. Vertically it is 175 + 125 = 300 from
        // the top, and counted from the bottom 1 - 300 / 500 = 0.4. The size is unchanged.
        QCOMPARE(entry.value("center_x").toDouble(), 0.35);
        QCOMPARE(entry.value("center_y").toDouble(), 0.4);
        QCOMPARE(entry.value("size_hint_x").toDouble(), 0.4);
        QCOMPARE(entry.value("size_hint_y").toDouble(), 0.5);

        // Resize by the bottom-right handle: the top-left corner stays.
        const QPoint handle(540, 415);
        // The frame's bottom-right corner is now at (550, 425), so the press is 10 pixels inside
        // it, on the handle and not on the part that moves the frame.
        QTest::mousePress(w, Qt::LeftButton, {}, handle);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w, handle + QPoint(20 * i, 10 * i));
        QTest::mouseRelease(w, Qt::LeftButton, {}, handle + QPoint(100, 50));
        QCOMPARE(RenderHarness::item_rect(frame), QRect(150, 175, 500, 300));
        m_clock.advance(0.11);
        entry = written("move").list("gauges")->at(0).value<ConfigMap>();
        // With the corner fixed at (150, 175) and 500 x 300 in size, the centre moves to x = 400,
        // so 0.4, and to 325 from the top, so 1 - 325 / 500 = 0.35.
        QCOMPARE(entry.value("center_x").toDouble(), 0.4);
        QCOMPARE(entry.value("center_y").toDouble(), 0.35);
        QCOMPARE(entry.value("size_hint_x").toDouble(), 0.5);
        QCOMPARE(entry.value("size_hint_y").toDouble(), 0.6);

        // Dragged partly beyond the right edge, it comes back inside against that edge.
        const QPoint grab(300, 300);
        QTest::mousePress(w, Qt::LeftButton, {}, grab);
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(w, grab + QPoint(100 * i, 0));
        QTest::mouseRelease(w, Qt::LeftButton, {}, grab + QPoint(500, 0));
        // The drag alone would put the left edge at 650 and the right one at 1150. Moved back to
        // end at 1000, the frame starts at 500 and its centre is at 0.75.
        QCOMPARE(RenderHarness::item_rect(frame), QRect(500, 175, 500, 300));
        QCOMPARE(frame->relative().center_x, 0.75);
    }

    void while_one_frame_is_edited_other_touches_are_swallowed()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("swallow", freeform_page()));
        FreeScatter *dragged = page->frames()[0];
        FreeScatter *other = page->frames()[1];
        QSignalSpy other_moves(other, &FreeScatter::position_updated);
        QVERIFY(!dragged->is_editing());
        // A second pointer cannot be made with the mouse; the frame's own handler sees the press.
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(150, 400));
        QVERIFY(page->gauge_editing());
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(700, 100), QPointF(700, 100), Qt::LeftButton,
                          Qt::LeftButton, {});
        // Sent to the frame directly, because the window would deliver a mouse press to the frame
        // that already holds the grab.
        QCoreApplication::sendEvent(other, &press);
        QVERIFY(press.isAccepted()); // swallowed: it reaches no gauge either
        QVERIFY(!other->is_editing());
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(150, 400));
        QVERIFY(!page->gauge_editing());
        QCOMPARE(other_moves.count(), 0);
    }

    void editing_ends_when_the_release_is_lost_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("grab taken away") << "grab";
        QTest::newRow("window loses focus") << "focus";
        QTest::newRow("frame leaves the page") << "detach";
    }

    // A page that still believed it was being edited would swallow later touches, so editing must
    // end even when no release arrives. Each row loses the drag in its own way and then checks
    // that another frame can be edited.
    void editing_ends_when_the_release_is_lost()
    {
        QFETCH(QString, how);
        auto *page = qobject_cast<FreeformView *>(make_page("lost", freeform_page()));
        // The thief stands between root and page and has the root's size, so the page keeps its
        // geometry and the pixel positions below stay valid.
        GrabThief thief(m_root);
        thief.setSize(m_root->size());
        page->setParentItem(&thief);
        m_thief = &thief;
        QQuickWindow *w = m_harness->window();
        w->requestActivate();
        // The window has to be active first, or the focus case would have nothing to lose.
        QVERIFY(QTest::qWaitForWindowActive(w));
        FreeScatter *frame = page->frames()[0];
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(150, 400));
        QVERIFY(page->gauge_editing());
        QWindow other;
        if (how == "grab") {
            // Something around the page (the carousel's swipe) takes the drag.
            m_thief->armed = true;
            // The thief acts on a move only, so one is sent once it is armed.
            QTest::mouseMove(w, QPoint(170, 400));
            QVERIFY(m_thief->took);
        } else if (how == "focus") {
            other.resize(50, 50);
            other.show();
            other.requestActivate();
            // Activation is up to the window system and takes real time, so the test polls for it.
            // The other window is declared outside the branch, since it must stay open until the
            // checks are done.
            QTRY_VERIFY(!w->isActive());
        } else {
            frame->setParentItem(nullptr);
        }
        QTRY_VERIFY(!page->gauge_editing());
        QVERIFY(!frame->is_editing());
        // Ends the press on the side of the test's mouse as well, so the next press starts a new
        // drag.
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(150, 400));
        // The page takes touches again: another frame can be moved.
        FreeScatter *next = page->frames().last();
        // RPM and EngineTemp overlap at (400, 300); the last frame is on top there and takes the
        // press.
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(400, 300));
        QVERIFY(next->is_editing());
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(400, 300));
        if (how == "detach")
            delete frame;
        // The thief is a local variable, so the page goes back under the root before it is
        // destroyed.
        page->setParentItem(m_root);
        m_thief = nullptr;
    }

    void locking_a_freeform_page()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("lock_free", freeform_page()));
        // Small steps let the fade after building run through to its end value before it is read.
        m_clock.advance_in_steps(0.6, 0.02);
        FreeScatter *frame = page->frames()[0];
        QCOMPARE(frame->background_alpha(), FreeScatter::UNLOCKED_ALPHA);
        // The pointer over a frame shows its corner handles.
        QTest::mouseMove(m_harness->window(), QPoint(150, 400));
        m_clock.advance_in_steps(0.7, 0.02);
        QCOMPARE(frame->handle_alpha(), 1.0);
        // The frame reaches to (450, 475), so this square covers its last 20 x 20 pixels.
        QVERIFY(RenderHarness::count_color(m_harness->grab_window(), QColor(128, 128, 128), 6,
                                           QRect(430, 455, 20, 20)) > 100); // the bottom-right handle
        page->set_locked(true);
        m_clock.advance_in_steps(0.5, 0.02);
        // The two fades have different timing: 0.5 s after locking the background is gone and the
        // handles are still full, and after 2.6 s in all the handles are gone too.
        QCOMPARE(frame->background_alpha(), 0.0);
        QCOMPARE(frame->handle_alpha(), 1.0);
        m_clock.advance_in_steps(2.1, 0.02);
        QCOMPARE(frame->handle_alpha(), 0.0);
        QVERIFY(hosts_in_frames(page)[0]->gauge()->locked());
        // Touches now reach the gauges only: nothing moves.
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(150, 400));
        QVERIFY(!page->gauge_editing());
        QTest::mouseMove(m_harness->window(), QPoint(250, 300));
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(250, 300));
        // The pointer went 100 right and 100 up while pressed, and the frame is still where the
        // configuration put it.
        QCOMPARE(RenderHarness::item_rect(frame), QRect(50, 225, 400, 250));
        m_clock.advance(0.11);
        QCOMPARE(written("lock_free").value("locked").toBool(), true);
    }

    void page_settings_name_and_ratio()
    {
        QQuickItem *settings = m_harness->show(
            "import QtQuick\nimport Brimla.Dashboard\n"
            "DashboardPageSettings { width: 500; dashboard_page_name: 'Main'; dashboard_aspect_ratio: '9:16' }");
        QVERIFY(settings);
        auto *ratio_item = settings->property("ratio_item").value<QQuickItem *>();
        auto *name_field = settings->property("name_field").value<QQuickItem *>();
        // The row shows the ratio with its orientation, while the property holds the bare "9:16";
        // the same holds for the choice made below.
        QCOMPARE(ratio_item->property("text").toString(), QStringLiteral("9:16 (vertical)"));
        QCOMPARE(name_field->property("text").toString(), QStringLiteral("Main"));
        // Typing edits the name, at most 25 characters.
        name_field->forceActiveFocus();
        // Puts the cursor behind the present name, so the typed text is appended.
        QTest::keyClick(m_harness->window(), Qt::Key_End);
        for (QChar c : QStringLiteral(" straight and long enough"))
            QTest::keyClick(m_harness->window(), c.toLatin1());
        // "Main" has 4 characters and 21 more fit, so the last four typed letters, "ough", are
        // dropped.
        QCOMPARE(settings->property("dashboard_page_name").toString(), QStringLiteral("Main straight and long en"));
        // The ratio menu: one row per ratio in order; choosing "3:4 (vertical)" sets "3:4".
        QTest::mouseClick(m_harness->window(), Qt::LeftButton, {}, window_point(ratio_item, {20, ratio_item->height() / 2}));
        QQuickItem *row = nullptr;
        QStringList texts;
        QObject *menu = nullptr;
        // The menu is made only after the click and its rows appear later still, so the search is
        // repeated until the wanted row exists. The texts are collected afresh in each round, or
        // rows seen twice would be listed twice.
        for (int i = 0; i < 50 && !row; ++i) {
            QTest::qWait(20);
            m_clock.advance(0.05);
            menu = settings->property("ratio_menu").value<QObject *>();
            auto *list = menu ? menu->property("list").value<QQuickItem *>() : nullptr;
            texts.clear();
            // Counts only texts whose direct parent has "modelData", which are the labels of the
            // menu's rows. The walk goes on after the wanted row is found, because the whole list
            // is compared below.
            for (QQuickItem *item : walk_item_tree(list))
                if (item->metaObject()->indexOfProperty("text") >= 0 && item->parentItem() &&
                    item->parentItem()->metaObject()->indexOfProperty("modelData") >= 0) {
                    texts << item->property("text").toString();
                    if (texts.last() == QLatin1String("3:4 (vertical)"))
                        row = item;
                }
        }
        QVERIFY2(menu, "the ratio menu was not made");
        QVERIFY2(row, qPrintable(texts.join(", ")));
        QCOMPARE(texts, (QStringList{"unconstrained", "16:9 (horizontal)", "4:3 (horizontal)", "9:16 (vertical)", "3:4 (vertical)"}));
        // The menu may still be moving as it opens; the click point is taken only after it has
        // come to rest.
        m_clock.advance_in_steps(0.5, 0.05);
        QTest::qWait(100);
        QTest::mouseClick(m_harness->window(), Qt::LeftButton, {}, window_point(row, {row->width() / 2, row->height() / 2}));
        for (int i = 0; i < 20 && settings->property("dashboard_aspect_ratio").toString() != QLatin1String("3:4"); ++i) {
            m_clock.advance(0.05);
            QTest::qWait(10);
        }
        QCOMPARE(settings->property("dashboard_aspect_ratio").toString(), QStringLiteral("3:4"));
        QCOMPARE(ratio_item->property("text").toString(), QStringLiteral("3:4 (vertical)"));
    }

    void row_buttons_slide_in_on_touch()
    {
        auto *page = qobject_cast<FlowGaugeView *>(make_page("slide", grouped_page()));
        GaugePanelButtons *buttons = page->gauge_panels()[0]->buttons();
        m_clock.advance_in_steps(0.1, 0.02);
        QCOMPARE(buttons->slide_x(), 0.0); // shown at first
        m_clock.advance_in_steps(5.6, 0.02);
        // A slide of 0 means fully shown, and minus the popup's width means fully out. By now 5.7
        // s have passed since the page was made.
        QCOMPARE(buttons->slide_x(), -GaugePanelButtons::POPUP_WIDTH);
        // Slid out, nothing of them shows in their strip: it looks as it does without them.
        const QRect strip = buttons->mapRectToScene(QRectF(0, 0, buttons->width(), buttons->height())).toAlignedRect();
        // Two pictures of the same strip are compared, one with the buttons slid out and one with
        // them invisible. A shadow or edge that still showed would make them differ.
        const QImage hidden = m_harness->grab_window().copy(strip);
        buttons->setVisible(false);
        QCOMPARE(m_harness->grab_window().copy(strip), hidden);
        buttons->setVisible(true);
        // A touch on the row brings them back; 5 s later they go again.
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(500, 200));
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(500, 200));
        m_clock.advance_in_steps(0.6, 0.02);
        QCOMPARE(buttons->slide_x(), 0.0);
        m_clock.advance_in_steps(4.0, 0.02);
        // 4.6 s after the touch the buttons are still there; at 6.2 s, once the 5 s and the slide
        // are over, they are gone.
        QCOMPARE(buttons->slide_x(), 0.0);
        m_clock.advance_in_steps(1.6, 0.02);
        QCOMPARE(buttons->slide_x(), -GaugePanelButtons::POPUP_WIDTH);
        // Locking hides them and touches no longer show them.
        page->set_locked(true);
        QTest::mousePress(m_harness->window(), Qt::LeftButton, {}, QPoint(500, 200));
        QTest::mouseRelease(m_harness->window(), Qt::LeftButton, {}, QPoint(500, 200));
        m_clock.advance_in_steps(0.6, 0.02);
        QCOMPARE(buttons->slide_x(), -GaugePanelButtons::POPUP_WIDTH);
    }

    void a_cancelled_touch_ends_editing()
    {
        auto *page = qobject_cast<FreeformView *>(make_page("cancel", freeform_page()));
        QQuickWindow *w = m_harness->window();
        QPointingDevice *device = QTest::createTouchDevice();
        // The touch sequence is a temporary that sends its events when it is destroyed at the end
        // of this statement, so the press is delivered here.
        QTest::touchEvent(w, device).press(0, QPoint(150, 400), w);
        QTRY_VERIFY(page->gauge_editing());
        // The system takes the touch back (a gesture of the platform, a call coming in).
        QTouchEvent cancel(QEvent::TouchCancel, device, Qt::NoModifier, QList<QEventPoint>());
        // A cancel carries no points and goes to the window, which passes it on to whatever holds
        // the touch. No release follows, so the frame must end its editing on this alone.
        QCoreApplication::sendEvent(w, &cancel);
        QCoreApplication::processEvents();
        QTRY_VERIFY(!page->gauge_editing());
        QVERIFY(!page->frames()[0]->is_editing());
    }

    void stacking_order_changes_the_written_order_data()
    {
        // The number is the frame's place in the stack before the change, with 0 at the bottom.
        // The last two rows ask for a move beyond the end, which must leave the order as it is.
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("written");
        // Written bottom first: RPM, Speed, EngineTemp.
        QTest::newRow("raise the bottom") << 0 << "RAISE" << QStringList{"Speed", "RPM", "EngineTemp"};
        QTest::newRow("lower the top") << 2 << "LOWER" << QStringList{"RPM", "EngineTemp", "Speed"};
        QTest::newRow("bottom to top") << 0 << "RAISE TO TOP" << QStringList{"Speed", "EngineTemp", "RPM"};
        QTest::newRow("top to bottom") << 2 << "LOWER TO BOTTOM" << QStringList{"EngineTemp", "RPM", "Speed"};
        QTest::newRow("raise the top") << 2 << "RAISE" << QStringList{"RPM", "Speed", "EngineTemp"};
        QTest::newRow("lower the bottom") << 0 << "LOWER" << QStringList{"RPM", "Speed", "EngineTemp"};
    }

    void stacking_order_changes_the_written_order()
    {
        QFETCH(int, frame);
        QFETCH(QString, mode);
        QFETCH(QStringList, written);
        auto *page = qobject_cast<FreeformView *>(make_page("stack", freeform_page()));
        m_clock.advance(0.11);
        ChannelAnalysisWidget *host = hosts_in_frames(page)[frame];
        // The host has to offer the stacking entries on this layout; the signal below stands for
        // the user's choice of one of them.
        QVERIFY(host->customize_menu_items().contains("RAISE TO TOP"));
        emit host->update_z_index(host, mode);
        m_clock.advance(0.11);
        QStringList order;
        // The local column `written` hides the method of the same name, hence the explicit this.
        // The order is read from the file, so it is what the next start would load.
        for (const QVariant &entry : this->written("stack").list("gauges")->items())
            order << entry.value<ConfigMap>().child("config").child("Channel").value("channel").toString();
        QCOMPARE(order, written);
        // What is drawn on top is the last written.
        QCOMPARE(qobject_cast<ChannelAnalysisWidget *>(page->frames().last()->get_gauge())
                     ->gauge_config().child("Channel").value("channel").toString(),
                 written.last());
    }
};

// Makes the application object and runs the private slots in the order they are declared. The moc
// output is included below because the test class, with its Q_OBJECT, is defined in a source file.
QTEST_MAIN(TestDashboardPages)
#include "tst_dashboard_pages.moc"
