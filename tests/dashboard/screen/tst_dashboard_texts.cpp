// The default dashboard as a new user gets it, in the running application against the dev
// service at both window sizes: the streaming car chosen, two of its recorded laps ticked in the
// laps list, and the live stream on the pages. Every text a user sees on every gauge of every
// default page, in the laps list, on the playback control and in the page settings fits its
// room (or is cut short with the whole text in a tooltip) and no two texts of one of them are
// drawn over each other. The gauges that paint their own texts are read from where they draw
// them. The screenshots are kept as dashboard_texts_<size>_page<n>.png, _laps.png and
// _page_settings.png in the test's build folder.
#include "tests/app/support/dev_app.h"
#include "dashboard/laps/laps_list_view.h"
#include "dashboard/screen/dashboard_screen.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/host/channel_analysis_widget.h"
#include "gauge/linear/linear_gauge.h"
#include "uix/geometry/geometry.h"
#include "core/quick/item_tree.h"
#include "uix/testing/text_fit.h"

#include <QPainterPath>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::DrawnText;
using testing::find_item;

namespace {

// The painted texts of the dial gauges below `root`, where each draws them.
QList<DrawnText> painted_texts(QQuickItem *root, QStringList &problems)
{
    QList<DrawnText> out;
    for (QQuickItem *item : walk_item_tree(root)) {
        if (!item->isVisible())
            continue;
        if (auto *element = qobject_cast<DigitalGaugeElement *>(item)) {
            const QList<std::pair<QRectF, QString>> texts{{element->value_rect(), element->value_text()},
                                                          {element->top_label_rect(), element->top_text()},
                                                          {element->bottom_label_rect(), element->bottom_text()}};
            // The tile is a rounded rectangle: a text drawn over a cut-away corner is cut.
            QPainterPath tile;
            const double radius = element->corner_radius() > 0 ? element->corner_radius() : 0;
            tile.addRoundedRect(QRectF(QPointF(0, 0), element->size()), radius, radius);
            for (const auto &[rect, text] : texts) {
                if (rect.isEmpty() || text.isEmpty())
                    continue;
                out << testing::painted_text(element, text, rect);
                const QList<QPointF> corners{rect.topLeft(), rect.topRight(), rect.bottomLeft(), rect.bottomRight()};
                if (std::any_of(corners.begin(), corners.end(), [&](const QPointF &p) { return !tile.contains(p); }))
                    problems << QStringLiteral("\"%1\" %2 runs over a rounded corner of its tile %3 x %4: %5")
                                    .arg(text, testing::describe_rect(rect))
                                    .arg(element->width())
                                    .arg(element->height())
                                    .arg(testing::item_path(element));
            }
        } else if (auto *analog = qobject_cast<AnalogGauge *>(item)) {
            if (!analog->value_text_rect().isEmpty())
                out << testing::painted_text(analog, analog->value_text(), analog->value_text_rect());
            if (!analog->name_text_rect().isEmpty())
                out << testing::painted_text(analog, analog->name_text(), analog->name_text_rect());
        } else if (auto *linear = qobject_cast<LinearGaugeElement *>(item)) {
            if (!linear->value_text_rect().isEmpty())
                out << testing::painted_text(linear, linear->value_text(), linear->value_text_rect());
            if (!linear->name_text_rect().isEmpty())
                out << testing::painted_text(linear, linear->name_text(), linear->name_text_rect());
            for (const QRectF &label : linear->label_rects())
                out << testing::painted_text(linear, QStringLiteral("scale label"),
                                             geometry::to_item_rect(label, linear->height()));
        }
    }
    return out;
}

QStringList problems_below(QQuickItem *root)
{
    QStringList problems;
    QList<DrawnText> texts = testing::drawn_texts(root);
    texts << painted_texts(root, problems);
    problems << testing::text_fit_problems(texts);
    return problems;
}

} // namespace

class TestDashboardTexts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void default_dashboard_texts_fit_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200x675") << false;
        QTest::newRow("500x888") << true;
    }

    void default_dashboard_texts_fit()
    {
        QFETCH(bool, phone);
        // The window's size is chosen when the application starts.
        if (phone)
            qputenv("phone", "1");
        else
            qunsetenv("phone");
        const QString size = QString::fromLatin1(QTest::currentDataTag());
        // A new user: preferences of no earlier run.
        QTemporaryDir home;
        qputenv("HOME", home.path().toLocal8Bit());

        testing::DevServices dev;
        QVERIFY(dev.start(testing::DevServices::LapStreams | testing::DevServices::LiveFeed));
        testing::ShownApp app;
        QVERIFY(app.open(dev.options(&app.store)));
        QQuickWindow *window = app.window;
        QQuickItem *root = app.root;
        QCOMPARE(window->size(), phone ? QSize(500, 888) : QSize(1200, 675));
        QVERIFY(app.sign_in());

        // The streaming car, as its row on the event page chooses it.
        app.frame()->on_eventdevice_selected(dev.service.base_url() + "/api/v1/eventdevices/1");
        DashboardScreen *screen = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((screen = qobject_cast<DashboardScreen *>(find_item(root, "dashboard_screen"))), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(screen->listed_count(), 1, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(screen->sources()->is_selected(SourceRef::live(1)), 15000);

        // Two recorded laps ticked, as their boxes in the laps list tick them.
        LapsListView *laps = screen->laps_view();
        QVERIFY(laps);
        QTRY_VERIFY_WITH_TIMEOUT(!laps->laps_loading() && !laps->lap_load_running(), 15000);
        QList<int> lap_rows;
        for (int i = 0; i < laps->rows().rows().size(); ++i)
            if (laps->rows().at(i).kind == LapsListViewType::LAP)
                lap_rows << i;
        QVERIFY(lap_rows.size() >= 2);
        laps->select_lap(lap_rows.at(0), true);
        laps->select_lap(lap_rows.at(1), true);
        QTRY_COMPARE_WITH_TIMEOUT(screen->sources()->selected_sources().size(), 3, 15000);

        // The laps list in its panel.
        screen->set_laps_showing(true);
        QQuickItem *laps_list = find_item(root, "laps_list");
        QVERIFY(laps_list && laps_list->isVisible());
        // The panel has slid in when it stands at the window's right edge.
        QTRY_COMPARE(laps_list->mapToScene(QPointF(laps_list->width(), 0)).x(), double(window->width()));
        QTest::qWait(300);
        QVERIFY(window->grabWindow().save(QStringLiteral("dashboard_texts_%1_laps.png").arg(size)));
        QStringList problems = problems_below(laps_list);
        screen->set_laps_showing(false);
        QTRY_VERIFY(!screen->laps_showing());

        // Every default page, with its gauges drawn; the playback control below them.
        QVERIFY(screen->pages_count() >= 2);
        for (int page = 0; page < screen->pages_count(); ++page) {
            QQuickItem *current = screen->current_screen();
            QVERIFY(current);
            // The gauges get their laps' columns and draw the newest samples.
            QTest::qWait(2500);
            QVERIFY(window->grabWindow().save(QStringLiteral("dashboard_texts_%1_page%2.png").arg(size).arg(page)));
            const QList<QQuickItem *> gauges = tree_find_item_class(current, ChannelAnalysisWidget::staticMetaObject);
            QVERIFY2(gauges.size() >= 3, qPrintable(QString::number(gauges.size())));
            for (QQuickItem *gauge : gauges)
                for (const QString &problem : problems_below(gauge))
                    problems << QStringLiteral("page %1: %2").arg(page).arg(problem);
            // The dials of the default pages read as dials: ticks, value labels and needles.
            for (QQuickItem *item : tree_find_item_class(current, AnalogGauge::staticMetaObject)) {
                auto *dial = static_cast<AnalogGauge *>(item);
                QVERIFY(!dial->legacy_mode());
                QVERIFY(dial->labels().size() >= 5);
                QVERIFY(dial->display_property(QStringLiteral("show_needle")).toBool());
                QVERIFY(dial->display_property(QStringLiteral("show_major_ticks")).toBool());
            }
            if (page + 1 < screen->pages_count()) {
                screen->screen_right();
                QTRY_VERIFY(screen->current_screen() != current);
            }
        }
        QQuickItem *playback = find_item(root, "data_playback_control");
        QVERIFY(playback);
        problems << problems_below(playback);

        // The page settings of the page shown, as its menu item opens them.
        QVERIFY(QMetaObject::invokeMethod(screen, "_edit_dashboard"));
        QObject *dialog = screen->property("page_settings_dialog").value<QObject *>();
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->property("opened").toBool());
        auto *settings = dialog->property("content").value<QQuickItem *>();
        QVERIFY(settings && settings->isVisible());
        QTest::qWait(400); // the opening transition
        QVERIFY(window->grabWindow().save(QStringLiteral("dashboard_texts_%1_page_settings.png").arg(size)));
        problems << problems_below(settings);
        for (const QString &problem : std::as_const(problems))
            qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 texts do not fit").arg(problems.size())));
    }
};

QTEST_MAIN(TestDashboardTexts)
#include "tst_dashboard_texts.moc"
