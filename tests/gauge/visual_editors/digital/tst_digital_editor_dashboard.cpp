// The digital gauge editor in the running application against the dev service: a page with two
// digital gauges of one channel; a gauge's gear -> EDIT -> "Settings" -> "Digital Gauge Editor"
// opens the full-window editor. A slider changes the preview's pixels, the position and
// grouping menus and the test sliders act on the preview, SAVE stores the exact look, CANCEL
// after edits changes nothing (neither the gauge nor the next saved preset), a chosen picture
// is taken or refused by its name and size, and a look saved as a preset with the service and
// imported onto the other gauge gives the same pixels. Screenshots (digital_editor_<size>.png
// ...) are kept in the test's build folder.
#include "tests/gauge/visual_editors/support/editor_dashboard.h"
#include "gauge/digital/digital_gauge.h"
#include "gauge/visual_editors/digital/digital_customization_logic.h"
#include "gauge/visual_editors/digital/digital_editor_logic.h"
#include "service_client/brimla_records.h"
#include "tools/dev_service/dev_data.h"
#include "uix/popup/toasts.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::editor_testing;
using dashboard_testing::click_middle;

class TestDigitalEditorDashboard : public EditorDashboardCase<DigitalGauge, DigitalGaugeCustomizationLogic>
{
    Q_OBJECT

    QTemporaryDir m_files;

    // The shown ones.
    QList<ChannelAnalysisWidget *> hosts() const
    {
        QList<ChannelAnalysisWidget *> out;
        for (ChannelAnalysisWidget *host : EditorDashboardCase::hosts())
            if (host->isVisible())
                out << host;
        // In the order they stand on the page.
        std::sort(out.begin(), out.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF(0, 0)).x() < b->mapToScene(QPointF(0, 0)).x();
        });
        return out;
    }

    // The page's digital gauge whose configuration holds a look, and that look.
    ChannelAnalysisWidget *saved_host(QVariantMap *look) const
    {
        for (ChannelAnalysisWidget *host : hosts())
            if (const auto settings = host->gauge_config().map("Settings"))
                if (const auto visual = settings->map("visual_settings")) {
                    *look = visual->to_variant_map();
                    return host;
                }
        return nullptr;
    }

    void press_dialog_button(const QString &text)
    {
        QTest::qWait(800); // a dialog closed before has left
        EditorDashboardCase::press_dialog_button(text);
    }

    // A test slider of the preview side by its object name.
    static void move_test_slider(QQuickItem *editor, const char *name, double value)
    {
        QQuickItem *slider = editor->findChild<QQuickItem *>(QString::fromLatin1(name));
        QVERIFY2(slider, name);
        slider->setProperty("value", value);
        QMetaObject::invokeMethod(slider, "moved");
    }

    // Opens a drop-down row's menu and chooses a row of that menu by its text, as a user does.
    void choose(QQuickItem *editor, const char *row_name, const char *menu_name, const QString &text)
    {
        QQuickItem *row = editor->findChild<QQuickItem *>(QString::fromLatin1(row_name));
        QVERIFY2(row, row_name);
        QQuickItem *button = nullptr;
        for (QQuickItem *child : row->childItems())
            if (child->inherits("QQuickAbstractButton"))
                button = child;
        QVERIFY(button);
        // Scrolled into view first, as a user does.
        QQuickItem *controls_view = editor->findChild<QQuickItem *>(QStringLiteral("controls_view"));
        QQuickItem *controls = editor->findChild<QQuickItem *>(QStringLiteral("controls"));
        QVERIFY(controls_view && controls);
        const qreal top = row->mapToItem(controls, QPointF(0, 0)).y();
        controls_view->setProperty("contentY", qBound(0.0, top - controls_view->height() / 2,
                                                      qMax(0.0, controls->height() - controls_view->height())));
        QTest::qWait(300);
        ui_driver::click(m_app.window(), button);
        QObject *menu = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((menu = m_app.window()->contentItem()->findChild<QObject *>(QString::fromLatin1(menu_name))) &&
                                     menu->property("visible").toBool() && menu->property("caller").value<QQuickItem *>() == button,
                                 5000);
        QTest::qWait(400); // the menu has its place
        QList<QQuickItem *> entries;
        ui_driver::collect(menu->property("list").value<QQuickItem *>(),
                           [&](QQuickItem *item) { return item->isVisible() && item->property("text").toString() == text; },
                           entries);
        QVERIFY2(!entries.isEmpty(), qPrintable(text));
        click_middle(m_app.window(), entries.last());
        QTRY_VERIFY(!menu->property("visible").toBool());
    }

    QString write_png(const QString &name, QSize size, bool noisy = false)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 180, 0));
        if (noisy)
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    image.setPixel(x, y, QRandomGenerator::global()->generate() | 0xff000000u);
        const QString path = m_files.filePath(name);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        open_page("Digital", "Digital");
        QTRY_COMPARE_WITH_TIMEOUT(hosts().size(), 2, 8000);
        QTest::qWait(3000);
    }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    // First opening: "Loading...", then the editor on the legacy look; a slider changes the
    // preview's pixels; the menus and test rows act on the preview; SAVE stores the exact look,
    // and the gauge editor's SAVE gives the page's gauge that look.
    void a_slider_changes_the_preview_and_save_stores_the_look()
    {
        QTRY_COMPARE_WITH_TIMEOUT(hosts().size(), 2, 5000);
        ChannelAnalysisWidget *host = hosts()[0];
        DigitalGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        m_app.save_screenshots(QStringLiteral("digital_settings_tab"));
        click_middle(m_app.window(), ui_driver::find_named(m_app.window(), "digital_gauge_editor_button"));
        QTRY_VERIFY(shown_text("Loading..."));
        DigitalGaugeEditorLogic *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = view->editor()) && editor->isVisible() && editor->width() > 100, 8000);
        QTest::qWait(800);
        DigitalGauge *preview = editor->preview();
        QVERIFY(preview);
        QVERIFY(preview->legacy_mode());
        QVERIFY(editor->is_legacy_look(editor->get_gauge_visual_settings()));
        QCOMPARE(preview->channel_name(), QStringLiteral("Speed"));
        QCOMPARE(preview->elements_count(), 1);

        // The corner radius slider: the rounded corners show the area behind the tile.
        move_slider(editor, "corner_radius_row", 0);
        QTRY_COMPARE(preview->visual().corner_radius_pct, 0.0);
        QTest::qWait(500);
        const QImage square = grab(m_app.window(), preview);
        move_slider(editor, "corner_radius_row", 30);
        QTRY_COMPARE(preview->visual().corner_radius_pct, 0.3);
        QTest::qWait(500);
        const QImage round = grab(m_app.window(), preview);
        QCOMPARE(round.size(), square.size());
        QVERIFY2(round != square, "the corner radius slider changed no pixel of the preview");
        QVERIFY(!editor->is_legacy_look(editor->get_gauge_visual_settings()));

        // Both positions "top" through the one position menu, the unit shown: the top label
        // reads the name, " / " and the unit.
        choose(editor, "name_position_row", "position_menu", "top");
        QCOMPARE(preview->visual().channel_name_position, QStringLiteral("top"));
        QVERIFY(editor->set_property("show_channel_unit", true));
        QVERIFY(editor->set_property("channel_unit_position", "bottom"));
        choose(editor, "unit_position_row", "position_menu", "top");
        QCOMPARE(preview->visual().channel_unit_position, QStringLiteral("top"));
        QCOMPARE(preview->visual().channel_name_position, QStringLiteral("top"));
        QTRY_COMPARE(preview->elements().first()->top_text(),
                     preview->channel_name() + " / " + preview->channel_unit());

        // Four simulated laps and a value: the most recently added element shows v, the first v / 1.9.
        move_test_slider(editor, "multiple_selections_slider", 4);
        QTRY_COMPARE(preview->elements_count(), 4);
        QCOMPARE(editor->simulated_laps(), 4);
        QQuickItem *current = editor->findChild<QQuickItem *>("current_value_slider");
        QVERIFY(current);
        current->setProperty("value", 57.0);
        QTRY_COMPARE(preview->grid_children().first()->current_channel_value(), 57.0);
        QCOMPARE(preview->elements().first()->current_channel_value(), 57.0 / 1.9);

        // "4 columns x 1 row" with three laps: three elements side by side in one row.
        move_test_slider(editor, "multiple_selections_slider", 3);
        QTRY_COMPARE(preview->elements_count(), 3);
        choose(editor, "grouping_row", "grouping_menu", "4 columns x 1 row");
        QCOMPARE(preview->visual().gauge_grouping_layout, (QList<int>{4, 1}));
        const QList<DigitalGaugeElement *> row = preview->elements();
        QTRY_VERIFY(row[0]->width() > 0);
        QCOMPARE(row[0]->y(), row[2]->y());
        QVERIFY(row[0]->x() < row[1]->x() && row[1]->x() < row[2]->x());
        QCOMPARE(row[0]->height(), row[2]->height());
        choose(editor, "alert_element_row", "alert_menu", "outline");
        QCOMPARE(preview->visual().channel_alert_element, QStringLiteral("outline"));
        move_test_slider(editor, "scale_x_slider", 0.5);
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("digital_editor"));
        move_test_slider(editor, "scale_x_slider", 1);

        const QVariantMap look = editor->get_gauge_visual_settings();
        QCOMPARE(look.size(), 15);
        press_dialog_button("SAVE");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        const QVariantMap stored = view->gauge_config().map("visual_settings")->to_variant_map();
        QCOMPARE(stored, look);
        QCOMPARE(view->gauge_config().map("visual_settings")->keys(), digital::visual_setting_keys());
        QCOMPARE(stored.value("corner_radius_pct").toDouble(), 0.3);
        QCOMPARE(stored.value("gauge_grouping_layout").toList(), (QVariantList{4, 1}));
        QVERIFY(view->preview_selected());

        // The gauge editor's SAVE: the page's gauge is made anew with that look.
        BaseGauge *old_gauge = host->gauge();
        press_dialog_button("SAVE");
        QTRY_VERIFY(host->gauge() && host->gauge() != old_gauge);
        QCOMPARE(host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), look);
        auto *gauge = qobject_cast<DigitalGauge *>(host->gauge());
        QVERIFY(gauge && !gauge->legacy_mode());
        QCOMPARE(gauge->visual().corner_radius_pct, 0.3);
        QCOMPARE(gauge->visual().channel_alert_element, QStringLiteral("outline"));
    }

    // CANCEL after edits: the section and the gauge keep the saved look, and the preset saved
    // next exports the saved look, not what the preview showed.
    void cancel_leaves_the_gauge_and_the_next_preset_unchanged()
    {
        // The gauge saved with a look by the test before.
        ChannelAnalysisWidget *host = nullptr;
        QVariantMap saved;
        QTRY_VERIFY_WITH_TIMEOUT((host = saved_host(&saved)) != nullptr, 5000);
        QVERIFY(!saved.isEmpty());
        DigitalGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        DigitalGaugeEditorLogic *editor = open_editor(view);
        QVERIFY(editor);
        QCOMPARE(editor->get_gauge_visual_settings(), saved); // the gauge's look at once
        move_slider(editor, "corner_radius_row", 10);
        QVERIFY(editor->set_property("outline_color", QVariantList{0.0, 1.0, 0.0, 1.0}));
        QTRY_COMPARE(editor->preview()->visual().corner_radius_pct, 0.1);
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        QCOMPARE(view->gauge_config().map("visual_settings")->to_variant_map(), saved);
        QCOMPARE(view->preset_to_save(), saved);

        BaseGauge *gauge = host->gauge();
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!host->customize_dialog() || !host->customize_dialog()->property("opened").toBool());
        QCOMPARE(host->gauge(), gauge);
        QVariantMap after;
        QCOMPARE(saved_host(&after), host);
        QCOMPARE(after, saved);
    }

    // The picture import steps: names by the text after their last dot in any case, a 2 MB
    // limit; every refusal is a toast and leaves the background as it was.
    void a_chosen_picture_is_taken_or_refused_by_name_and_size_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("noisy");
        QTest::addColumn<QString>("toast");
        QTest::newRow("png") << "plain.png" << QSize(40, 20) << false << "";
        QTest::newRow("upper case") << "PHOTO.PNG" << QSize(40, 20) << false << "";
        QTest::newRow("two dots") << "gauge.bg.png" << QSize(40, 20) << false << "";
        QTest::newRow("gif") << "picture.gif" << QSize(40, 20) << false << "Please select a png/jpg/jpeg file";
        QTest::newRow("no dot") << "picture" << QSize(40, 20) << false << "Please select a png/jpg/jpeg file";
        QTest::newRow("above 2 MB") << "large.png" << QSize(1500, 1500) << true
                                    << "Image size is too large, maximum should be 2MB";
    }

    void a_chosen_picture_is_taken_or_refused_by_name_and_size()
    {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, noisy);
        QFETCH(QString, toast);
        QTRY_COMPARE_WITH_TIMEOUT(hosts().size(), 2, 5000);
        ChannelAnalysisWidget *host = hosts()[1];
        DigitalGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        DigitalGaugeEditorLogic *editor = open_editor(view);
        QVERIFY(editor);
        const QString path = write_png(name, size, noisy);
        if (name == "large.png")
            QVERIFY(QFileInfo(path).size() > 2 * 1048576);
        QVERIFY(editor->set_property("background_encoded_image", QString()));
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        const bool taken = editor->import_image(path);
        QCOMPARE(taken, toast.isEmpty());
        const QString image = editor->preview()->display_property("background_encoded_image").toString();
        if (taken) {
            QVERIFY(toasts.isEmpty());
            QImage decoded;
            QVERIFY(decoded.loadFromData(QByteArray::fromBase64(image.toLatin1()), "PNG"));
            QCOMPARE(decoded.size(), size);
        } else {
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts.first().first().toString(), toast);
            QVERIFY(image.isEmpty());
        }
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!host->customize_dialog() || !host->customize_dialog()->property("opened").toBool());
    }

    // The saved look of one gauge saved as a preset with the service (PRESETS -> Save -> NEW ->
    // SAVE), then the service's answer for that preset imported onto the other gauge: the same
    // look and the same pixels.
    void a_look_shared_as_a_preset_gives_another_gauge_the_same_pixels()
    {
        ChannelAnalysisWidget *first = nullptr;
        QVariantMap look;
        QTRY_VERIFY_WITH_TIMEOUT((first = saved_host(&look)) != nullptr, 5000);
        QVERIFY2(!look.isEmpty(), "the first gauge has a look of its own (saved by the first case)");
        ChannelAnalysisWidget *second = nullptr;
        for (ChannelAnalysisWidget *host : hosts())
            if (host != first)
                second = host;
        QVERIFY(second);

        DigitalGaugeCustomizationLogic *view = open_settings_tab(first);
        QVERIFY(view);
        QVERIFY(view->preset_manager());
        auto &presets = m_app.dev().service.data().presets;
        const int before = int(presets.size());
        QMetaObject::invokeMethod(view, "_save_preset");
        QQuickItem *save_view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((save_view = ui_driver::find_named(m_app.window(), "preset_save_view")), 8000);
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("digital_preset_save"));
        QQuickItem *new_button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((new_button = ui_driver::find_named(m_app.window(), "new_button")), 5000);
        ui_driver::click(m_app.window(), new_button);
        QQuickItem *preset_editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((preset_editor = ui_driver::find_named(m_app.window(), "preset_editor")), 5000);
        preset_editor->setProperty("name", "Digital look");
        QTest::qWait(300);
        press_dialog_button("SAVE");
        QTRY_VERIFY_WITH_TIMEOUT(int(presets.size()) == before + 1, 10000);
        const dev::DevPreset stored = presets.last();
        QCOMPARE(stored.name, QStringLiteral("Digital look"));
        QCOMPARE(stored.type, QStringLiteral("digital_gauge"));
        QTRY_VERIFY_WITH_TIMEOUT(!ui_driver::find_named(m_app.window(), "preset_editor"), 5000);
        QTest::qWait(800);
        press_every(m_app.window(), "CLOSE");
        close_gauge_editor(first, "CANCEL");

        // The service's answer for the preset, as the browser hands it over.
        const BrimlaPreset shared = get_preset_from_json(m_app.dev().service.preset_json(stored).toVariantMap());
        QCOMPARE(shared.type, QStringLiteral("digital_gauge"));
        const QVariant data =
            shared.preset_data.typeId() == QMetaType::QString
                ? QVariant(QJsonDocument::fromJson(shared.preset_data.toString().toUtf8()).object().toVariantMap())
                : shared.preset_data;
        QVERIFY(digital_editor::same_look(digital_editor::plain_json(data.toMap()),
                                          digital_editor::plain_json(look)));
        DigitalGaugeCustomizationLogic *other = open_settings_tab(second);
        QVERIFY(other);
        QVERIFY(other->_import_shared_preset(QVariant::fromValue(shared)));
        BaseGauge *old_gauge = second->gauge();
        close_gauge_editor(second, "SAVE");
        QTRY_VERIFY_WITH_TIMEOUT(second->gauge() && second->gauge() != old_gauge, 5000);
        QCOMPARE(second->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), look);

        auto *a = qobject_cast<DigitalGauge *>(first->gauge());
        auto *b = qobject_cast<DigitalGauge *>(second->gauge());
        QVERIFY(a && b);
        QVERIFY(!b->legacy_mode());
        QCOMPARE(b->visual(), a->visual());
        // A lap ticked: both gauges show its values.
        m_app.tick_lap(m_screen, 1);
        m_screen->set_laps_showing(false);
        QTest::qWait(1500);
        QCOMPARE(b->size(), a->size());
        const QImage shown_a = drawn(a);
        const QImage shown_b = drawn(b);
        QVERIFY(!shown_a.isNull());
        QCOMPARE(shown_b.size(), shown_a.size());
        QVERIFY2(shown_b == shown_a, "the imported look draws other pixels");
        m_app.save_screenshots(QStringLiteral("digital_preset_imported"));
    }
};

QTEST_MAIN(TestDigitalEditorDashboard)
#include "tst_digital_editor_dashboard.moc"
