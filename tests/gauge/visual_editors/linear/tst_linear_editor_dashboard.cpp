// The linear gauge editor in the running application against the dev service: a page with two
// linear gauges of one channel; a gauge's gear -> EDIT -> "Settings" -> "Linear Gauge Editor"
// opens the full-window editor. A slider changes the preview's pixels, SAVE stores the exact
// look, CANCEL after edits changes nothing (neither the gauge nor the next saved preset), and a
// look saved as a preset with the service and imported onto the other gauge gives the same
// pixels. Screenshots (linear_editor_<size>.png ...) are kept in the test's build folder.
#include "tests/gauge/visual_editors/support/editor_dashboard.h"
#include "gauge/linear/linear_gauge.h"
#include "gauge/visual_editors/linear/linear_customization_logic.h"
#include "gauge/visual_editors/linear/linear_editor_logic.h"
#include "tools/dev_service/dev_data.h"
#include "uix/popup/toasts.h"

#include <QBuffer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::editor_testing;
using dashboard_testing::click_middle;

class TestLinearEditorDashboard : public EditorDashboardCase<LinearGauge, LinearGaugeCustomizationLogic>
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        open_page("Linear", "Bargraph");
        QTRY_COMPARE_WITH_TIMEOUT(hosts().size(), 2, 5000);
        QTest::qWait(800);
    }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    // First opening: "Loading...", then the editor; a slider changes the preview's pixels;
    // SAVE stores the exact look, and the gauge editor's SAVE gives the page's gauge that look.
    void a_slider_changes_the_preview_and_save_stores_the_look()
    {
        ChannelAnalysisWidget *host = hosts()[0];
        LinearGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        m_app.save_screenshots(QStringLiteral("linear_settings_tab"));
        click_middle(m_app.window(), view->property("editor_button").value<QQuickItem *>());
        QTRY_VERIFY(shown_text("Loading..."));
        LinearGaugeEditorLogic *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = view->editor()) && editor->isVisible() && editor->width() > 100, 8000);
        QTest::qWait(800);
        LinearGauge *preview = editor->preview();
        QVERIFY(preview);
        // A new gauge without a look shows the legacy look; the restore leaves it there.
        QVERIFY(preview->legacy_mode());
        QVERIFY(editor->is_legacy_look(editor->get_gauge_visual_settings()));

        // Major ticks switched on, then their length slider moved: the ticks grow in the preview.
        click_middle(m_app.window(), editor->findChild<QQuickItem *>("major_ticks_switch")->property("switch_item").value<QQuickItem *>());
        QTRY_VERIFY(preview->visual().show_major_ticks);
        QTest::qWait(700);
        const QImage before = grab(m_app.window(), preview);
        move_slider(editor, "major_ticks_length_row", 60);
        QTRY_COMPARE(preview->visual().major_ticks_length_pct, 0.6);
        QTest::qWait(700);
        const QImage after = grab(m_app.window(), preview);
        QCOMPARE(after.size(), before.size());
        QVERIFY2(after != before, "the length slider changed no pixel of the preview");
        move_slider(editor, "sweep_width_row", 40);
        QTRY_COMPARE(preview->visual().sweep_line_properties.thickness_pct, 0.4);
        m_app.save_screenshots(QStringLiteral("linear_editor"));

        const QVariantMap look = editor->get_gauge_visual_settings();
        press_dialog_button("SAVE");
        QTRY_VERIFY(!view->editor_dialog()->property("visible").toBool());
        const QVariantMap stored = view->gauge_config().map("visual_settings")->to_variant_map();
        QCOMPARE(stored, look);
        QVERIFY(stored.size() >= 40);
        QCOMPARE(stored.value("sweep_line_properties").toList().value(3).toDouble(), 0.4);
        QCOMPARE(stored.value("major_ticks_length_pct").toDouble(), 0.6);
        QVERIFY(view->preview_selected());

        // The gauge editor's SAVE: the page's gauge is made anew with that look.
        BaseGauge *old_gauge = host->gauge();
        press_dialog_button("SAVE");
        QTRY_VERIFY(host->gauge() && host->gauge() != old_gauge);
        const QVariantMap saved = host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map();
        QCOMPARE(saved, look);
        auto *gauge = qobject_cast<LinearGauge *>(host->gauge());
        QVERIFY(gauge && !gauge->legacy_mode());
        QCOMPARE(gauge->visual().sweep_line_properties.thickness_pct, 0.4);
    }

    // CANCEL after edits: the section and the gauge keep the saved look, and the preset saved
    // next exports the saved look, not what the preview showed.
    void cancel_leaves_the_gauge_and_the_next_preset_unchanged()
    {
        ChannelAnalysisWidget *host = hosts()[0];
        const QVariantMap saved = host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map();
        QVERIFY(!saved.isEmpty());
        LinearGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        LinearGaugeEditorLogic *editor = open_editor(view);
        QVERIFY(editor);
        // The second opening shows the gauge's look at once.
        QCOMPARE(editor->get_gauge_visual_settings(), saved);
        move_slider(editor, "sweep_width_row", 10);
        QVERIFY(editor->set_property("needle_color", QVariantList{0.0, 1.0, 0.0, 1.0}));
        QTRY_COMPARE(editor->preview()->visual().sweep_line_properties.thickness_pct, 0.1);
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("visible").toBool());
        QCOMPARE(view->gauge_config().map("visual_settings")->to_variant_map(), saved);

        // The preset's data after the CANCEL is still the saved look.
        QCOMPARE(view->preset_to_save(), saved);

        // A SAVE of the same look, then a CANCEL of later edits: the preset exports the SAVE.
        LinearGaugeEditorLogic *again = open_editor(view);
        QVERIFY(again == editor);
        press_dialog_button("SAVE");
        QTRY_VERIFY(!view->editor_dialog()->property("visible").toBool());
        QVERIFY(view->preview_selected());
        open_editor(view);
        move_slider(editor, "sweep_width_row", 25);
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("visible").toBool());
        QCOMPARE(view->preset_to_save(), saved);

        BaseGauge *gauge = host->gauge();
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!host->customize_dialog() || !host->customize_dialog()->property("opened").toBool());
        QCOMPARE(host->gauge(), gauge);
        QCOMPARE(host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), saved);
    }

    // The saved look of the first gauge saved as a preset with the service (PRESETS -> Save ->
    // NEW -> SAVE), then that preset's data imported onto the second gauge: the same pixels.
    void a_look_shared_as_a_preset_gives_another_gauge_the_same_pixels()
    {
        ChannelAnalysisWidget *first = hosts()[0];
        const QVariantMap look = first->gauge_config().map("Settings")->map("visual_settings")->to_variant_map();
        QVERIFY(!look.isEmpty());
        LinearGaugeCustomizationLogic *view = open_settings_tab(first);
        QVERIFY(view);
        const int before = m_app.dev().service.data().presets.size();
        QMetaObject::invokeMethod(view, "_save_preset");
        QQuickItem *save_view = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((save_view = ui_driver::find_named(m_app.window(), "preset_save_view")), 5000);
        QTest::qWait(500);
        m_app.save_screenshots(QStringLiteral("linear_preset_save"));
        QQuickItem *tab = save_view->property("create_new_tab").value<QQuickItem *>();
        QVERIFY(tab);
        click_middle(m_app.window(), tab->property("new_button").value<QQuickItem *>());
        QQuickItem *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = ui_driver::find_named(m_app.window(), "preset_editor")), 5000);
        editor->setProperty("name", "Linear look");
        QTest::qWait(300);
        press_dialog_button("SAVE");
        QTRY_VERIFY_WITH_TIMEOUT(m_app.dev().service.data().presets.size() == before + 1, 10000);
        dev::DevPreset shared;
        for (const dev::DevPreset &preset : m_app.dev().service.data().presets)
            if (preset.name == QLatin1String("Linear look"))
                shared = preset;
        QCOMPARE(shared.type, QStringLiteral("linear_gauge"));
        const QVariant data = shared.preset_data.isString()
                                  ? QVariant(QJsonDocument::fromJson(shared.preset_data.toString().toUtf8()).object().toVariantMap())
                                  : shared.preset_data.toVariant();
        QCOMPARE(linear_editor::plain_json(data.toMap()), linear_editor::plain_json(look));
        QTest::qWait(800);
        press_every(m_app.window(), "CLOSE");
        press_dialog_button("CANCEL");
        QTest::qWait(800);

        // The shared preset as the browser hands it over, imported onto the second gauge.
        ChannelAnalysisWidget *second = hosts()[1];
        LinearGaugeCustomizationLogic *other = open_settings_tab(second);
        QVERIFY(other);
        QVERIFY(other->_import_shared_preset(QVariantMap{{"name", shared.name}, {"preset_data", data}}));
        press_dialog_button("SAVE");
        QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<LinearGauge *>(second->gauge()) &&
                                     second->gauge_config().map("Settings")->contains("visual_settings"),
                                 5000);
        auto *a = qobject_cast<LinearGauge *>(first->gauge());
        auto *b = qobject_cast<LinearGauge *>(second->gauge());
        QVERIFY(a && b);
        QCOMPARE(b->visual(), a->visual());
        QCOMPARE(b->size(), a->size());
        QTest::qWait(1500);
        // Each gauge drawn on its own (the gears the page shows over its gauges left out).
        const QImage shown_a = drawn(a);
        const QImage shown_b = drawn(b);
        QVERIFY(!shown_a.isNull());
        QCOMPARE(shown_b.size(), shown_a.size());
        QVERIFY2(shown_b == shown_a, "the imported look draws other pixels");
        m_app.save_screenshots(QStringLiteral("linear_preset_imported"));
    }

    // The image rows' handler (what the file chooser answers): accepted names and sizes become
    // the preview's picture; a refused file shows a toast and leaves the picture.
    void image_import_accepts_and_refuses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("padding"); // bytes added after the picture's end
        QTest::addColumn<QString>("toast"); // "" when accepted
        const QString wrong = QStringLiteral("Please select a png/jpg/jpeg file");
        const QString large = QStringLiteral("Image size is too large, maximum should be 2MB");
        QTest::newRow("png of 1 MB") << "background.png" << 1024 * 1024 << "";
        QTest::newRow("capitals") << "PHOTO.PNG" << 0 << "";
        QTest::newRow("two dots") << "gauge.bg.png" << 0 << "";
        QTest::newRow("gif") << "photo.gif" << 0 << wrong;
        QTest::newRow("no extension") << "photo" << 0 << wrong;
        QTest::newRow("2.5 MB") << "large.png" << 2621440 << large;
    }
    void image_import_accepts_and_refuses()
    {
        QFETCH(QString, name);
        QFETCH(int, padding);
        QFETCH(QString, toast);
        static LinearGaugeEditorLogic *editor = nullptr;
        static LinearGaugeCustomizationLogic *view = nullptr;
        if (!editor) {
            view = open_settings_tab(hosts()[1]);
            QVERIFY(view);
            editor = open_editor(view);
            QVERIFY(editor);
        }
        QTemporaryDir dir;
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(QColor(0, 200, 0));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(buffer.data() + QByteArray(padding, '\0'));
        file.close();

        QVERIFY(editor->set_property("background_encoded_image", QString()));
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        const bool taken = editor->import_image("background_encoded_image", file.fileName());
        QCOMPARE(taken, toast.isEmpty());
        const QString encoded = editor->preview()->visual().background_encoded_image;
        if (toast.isEmpty()) {
            QVERIFY(toasts.isEmpty());
            QVERIFY(!encoded.isEmpty());
            QTRY_VERIFY(!editor->preview()->background_texture().isNull());
            QCOMPARE(editor->preview()->background_texture().pixelColor(5, 5).green(), 200);
        } else {
            QCOMPARE(toasts.size(), 1);
            QCOMPARE(toasts[0][0].toString(), toast);
            QVERIFY(encoded.isEmpty());
        }
        if (QString(QTest::currentDataTag()) == QLatin1String("2.5 MB")) {
            press_dialog_button("CANCEL");
            QTRY_VERIFY(!view->editor_dialog()->property("visible").toBool());
            press_dialog_button("CANCEL");
            QTest::qWait(500);
        }
    }
};

QTEST_MAIN(TestLinearEditorDashboard)
#include "tst_linear_editor_dashboard.moc"
