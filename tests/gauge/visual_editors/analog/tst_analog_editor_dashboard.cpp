// The analog gauge editor in the running application against the dev service: a page with two
// analog gauges of one channel; a gauge's gear -> EDIT -> "Settings" -> "Analog Gauge Editor"
// opens the full-window editor. A slider changes the preview's pixels, SAVE stores the exact
// look, CANCEL after edits changes nothing (neither the gauge nor the next saved preset), the
// image and font selectors accept and refuse files by name and size, and a look saved as a
// preset with the service and imported onto the other gauge gives the same pixels.
// Screenshots (analog_editor_<size>.png, analog_settings_tab_<size>.png) stay in the build folder.
#include "tests/gauge/visual_editors/support/editor_dashboard.h"
#include "core/util/fonts_manager.h"
#include "gauge/analog/analog_gauge.h"
#include "gauge/base/gauge_images.h"
#include "gauge/visual_editors/analog/analog_customization_logic.h"
#include "gauge/visual_editors/analog/analog_editor_logic.h"
#include "service_client/brimla_records.h"
#include "uix/popup/toasts.h"

#include <QFile>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/app_qml_plugins.h"

using namespace brimla;
using namespace brimla::editor_testing;
using dashboard_testing::click_middle;

namespace {

// The share of pixels that differ clearly between two pictures of one size (a gauge drawn at a
// half-pixel offset differs only along its antialiased edges).
double differing_share(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 1.0;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            n += qAbs(p.red() - q.red()) > 60 || qAbs(p.green() - q.green()) > 60 || qAbs(p.blue() - q.blue()) > 60;
        }
    return double(n) / (a.width() * a.height());
}

// Pixels that are mostly green (the imported picture's colour).
int green_pixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.green() > 180 && c.red() < 80 && c.blue() < 80;
        }
    return n;
}

} // namespace

class TestAnalogEditorDashboard : public EditorDashboardCase<AnalogGauge, AnalogGaugeCustomizationLogic>
{
    Q_OBJECT

    QTemporaryDir m_files;

    // The chooser's answer for a file row, as the file chooser hands it to the editor.
    static void choose(AnalogGaugeEditorLogic *editor, const char *row_name, const QString &path, bool font = false)
    {
        QQuickItem *row = editor->findChild<QQuickItem *>(QString::fromLatin1(row_name));
        QVERIFY2(row, row_name);
        QMetaObject::invokeMethod(editor, font ? "font_chosen" : "image_chosen",
                                  Q_ARG(QVariant, QVariant::fromValue<QObject *>(row)),
                                  Q_ARG(QVariant, QVariant(QStringList{path})));
    }

    QString write_file(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_files.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QString green_png(const QString &name, QSize size = QSize(300, 300))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(QColor(0, 230, 0));
        const QString path = m_files.filePath(name);
        image.save(path, "PNG");
        return path;
    }

private slots:
    void initTestCase()
    {
        open_page("Analog", "Analog");
        QTRY_COMPARE_WITH_TIMEOUT(hosts().size(), 2, 8000);
        QTest::qWait(800);
    }

    void cleanupTestCase() { m_app.cleanup_test_case(); }

    // First opening: "Loading...", then the editor on the legacy look; a slider changes the
    // preview's pixels; SAVE stores the exact 38-key look and the gauge editor's SAVE gives the
    // page's gauge that look.
    void a_slider_changes_the_preview_and_save_stores_the_look()
    {
        ChannelAnalysisWidget *host = hosts()[0];
        AnalogGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        m_app.save_screenshots(QStringLiteral("analog_settings_tab"));
        click_middle(m_app.window(), ui_driver::find_named(m_app.window(), "analog_gauge_editor_button"));
        QTRY_VERIFY(shown_text("Loading..."));
        AnalogGaugeEditorLogic *editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((editor = view->editor()) && editor->isVisible() && editor->width() > 100, 8000);
        QTest::qWait(800);
        AnalogGauge *preview = editor->preview();
        QVERIFY(preview);
        QVERIFY(preview->legacy_mode());
        QVERIFY(editor->is_legacy_look(editor->get_gauge_visual_settings()));
        QCOMPARE(preview->channel_name(), QStringLiteral("Speed"));

        // The current-value row shows the value its slider gives the preview.
        QQuickItem *current = editor->findChild<QQuickItem *>("current_value_slider");
        QVERIFY(current);
        current->setProperty("value", 123.0);
        QTRY_COMPARE(editor->current_value(), 123.0);
        const QString shown = current->parentItem()->parentItem()->property("right_text").toString();
        QVERIFY2(shown.startsWith(QStringLiteral("123")), qPrintable(shown));
        QCOMPARE(shown, editor->current_value_text());

        const QImage before = grab(m_app.window(), preview);
        move_slider(editor, "sweep_width_row", 20);
        QTRY_COMPARE(preview->visual().sweep_line_properties.width_pct, 0.2);
        QTest::qWait(700);
        const QImage after = grab(m_app.window(), preview);
        m_app.save_screenshots(QStringLiteral("analog_editor"));
        QCOMPARE(after.size(), before.size());
        QVERIFY2(after != before, "the sweep width slider changed no pixel of the preview");

        // A white face, so the page's gauges show the look plainly.
        QVERIFY(editor->set_property("background_color", QVariantList{1.0, 1.0, 1.0, 1.0}));
        const QVariantMap look = editor->get_gauge_visual_settings();
        QCOMPARE(look.size(), 38);
        press_dialog_button("SAVE");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        const QVariantMap stored = view->gauge_config().map("visual_settings")->to_variant_map();
        QCOMPARE(stored, look);
        QCOMPARE(stored.value("sweep_line_properties").toList().value(3).toDouble(), 0.2);
        QVERIFY(view->preview_selected());

        BaseGauge *old_gauge = host->gauge();
        close_gauge_editor(host, "SAVE");
        QTRY_VERIFY(host->gauge() && host->gauge() != old_gauge);
        QCOMPARE(host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), look);
        auto *gauge = qobject_cast<AnalogGauge *>(host->gauge());
        QVERIFY(gauge && !gauge->legacy_mode());
        QCOMPARE(gauge->visual().sweep_line_properties.width_pct, 0.2);
    }

    // CANCEL after edits: the section and the gauge keep the saved look, the font cache gets no
    // pending font, and the preset saved next exports the saved look.
    void cancel_leaves_the_gauge_and_the_next_preset_unchanged()
    {
        ChannelAnalysisWidget *host = hosts()[0];
        const QVariantMap saved = host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map();
        QVERIFY(!saved.isEmpty());
        AnalogGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        AnalogGaugeEditorLogic *editor = open_editor(view);
        QVERIFY(editor);
        QCOMPARE(editor->get_gauge_visual_settings(), saved);

        FontsManager::set_temp_encoded_font(QString());
        choose(editor, "font_row", QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/Roboto-Bold.ttf"), true);
        QVERIFY(!editor->font_digest().isEmpty());
        move_slider(editor, "sweep_width_row", 5);
        QVERIFY(editor->set_property("needle_color", QVariantList{0.0, 1.0, 0.0, 1.0}));
        QTRY_COMPARE(editor->preview()->visual().sweep_line_properties.width_pct, 0.05);
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        QCOMPARE(view->gauge_config().map("visual_settings")->to_variant_map(), saved);
        QVERIFY(FontsManager::temp_encoded_font().isEmpty());
        // The tab's gauge is the preview since the SAVE; its preset is still the saved look.
        QCOMPARE(view->preset_to_save(), saved);

        BaseGauge *gauge = host->gauge();
        close_gauge_editor(host, "CANCEL");
        QCOMPARE(host->gauge(), gauge);
        QCOMPARE(host->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), saved);
    }

    // The image selectors: names by the text after their last dot, any case; files above 2 MB
    // and other extensions refused with a toast; an accepted picture shows in the preview.
    void image_import_accepts_and_refuses_files_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("padding"); // bytes added after the picture
        QTest::addColumn<QString>("toast");
        QTest::newRow("upper case") << "PHOTO.PNG" << 0 << "";
        QTest::newRow("two dots") << "gauge.bg.png" << 0 << "";
        QTest::newRow("2.5 MB") << "big.png" << int(2.5 * 1048576) << "Image size is too large, maximum should be 2MB";
        QTest::newRow("gif") << "photo.gif" << 0 << "Please select a png/jpg/jpeg file";
        QTest::newRow("no dot") << "photo" << 0 << "Please select a png/jpg/jpeg file";
    }
    void image_import_accepts_and_refuses_files()
    {
        QFETCH(QString, name);
        QFETCH(int, padding);
        QFETCH(QString, toast);
        ChannelAnalysisWidget *host = hosts()[1];
        AnalogGaugeCustomizationLogic *view = open_settings_tab(host);
        QVERIFY(view);
        AnalogGaugeEditorLogic *editor = open_editor(view);
        QVERIFY(editor);
        AnalogGauge *preview = editor->preview();
        // Every opening empties the selectors. The picture is tinted by a white face.
        QQuickItem *row = editor->findChild<QQuickItem *>("background_image_row");
        QVERIFY(row && row->property("file_path").toString().isEmpty());
        QVERIFY(editor->set_property("background_color", QVariantList{1.0, 1.0, 1.0, 1.0}));
        QVERIFY(editor->set_property("background_encoded_image", QString()));
        QTest::qWait(600);
        const int green_before = green_pixels(grab(m_app.window(), preview));

        QString path = green_png(name);
        if (padding > 0) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::Append));
            file.write(QByteArray(padding, '\0'));
        }
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        choose(editor, "background_image_row", path);
        if (toast.isEmpty()) {
            QCOMPARE(toasts.count(), 0);
            QCOMPARE(row->property("file_path").toString(), path);
            QVERIFY(!preview->visual().background_encoded_image.isEmpty());
            QTRY_VERIFY_WITH_TIMEOUT(green_pixels(grab(m_app.window(), preview)) > green_before + 1000, 3000);
        } else {
            QCOMPARE(toasts.count(), 1);
            QCOMPARE(toasts.first().first().toString(), toast);
            QVERIFY(row->property("file_path").toString().isEmpty());
            QVERIFY(preview->visual().background_encoded_image.isEmpty());
        }
        press_dialog_button("CANCEL");
        QTRY_VERIFY(!view->editor_dialog()->property("opened").toBool());
        close_gauge_editor(host, "CANCEL");
    }

    // The first gauge's look saved as a preset with the service ("Save" dialog, NEW, a name,
    // SAVE), then the preset as the service answers it imported onto the second gauge: both
    // gauges draw the same pixels.
    void a_preset_saved_and_imported_gives_the_same_pixels()
    {
        ChannelAnalysisWidget *first = hosts()[0];
        ChannelAnalysisWidget *second = hosts()[1];
        const auto saved = first->gauge_config().map("Settings")->map("visual_settings");
        QVERIFY2(saved, "the first gauge has a look of its own (saved by the first case)");
        const QVariantMap look = saved->to_variant_map();

        AnalogGaugeCustomizationLogic *view = open_settings_tab(first);
        QVERIFY(view);
        QVERIFY(view->brimla());
        auto &presets = m_app.dev().service.data().presets;
        const int presets_before = int(presets.size());
        QMetaObject::invokeMethod(view, "_save_preset");
        QQuickItem *new_button = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((new_button = ui_driver::find_named(m_app.window(), "new_button")), 8000);
        QTest::qWait(500);
        ui_driver::click(m_app.window(), new_button);
        QQuickItem *preset_editor = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((preset_editor = ui_driver::find_named(m_app.window(), "preset_editor")), 5000);
        preset_editor->setProperty("name", "Wide ticks");
        QTest::qWait(300);
        press_dialog_button("SAVE");
        QTRY_VERIFY_WITH_TIMEOUT(int(presets.size()) == presets_before + 1, 10000);
        const dev::DevPreset stored = presets.last();
        QCOMPARE(stored.type, QStringLiteral("analog_gauge"));
        QTRY_VERIFY(!ui_driver::find_named(m_app.window(), "preset_editor"));
        close_gauge_editor(first, "CANCEL");

        // The service's answer for the preset, as the browser hands it over.
        const BrimlaPreset shared =
            get_preset_from_json(m_app.dev().service.preset_json(stored).toVariantMap());
        AnalogGaugeCustomizationLogic *other = open_settings_tab(second);
        QVERIFY(other);
        QVERIFY(other->_import_shared_preset(QVariant::fromValue(shared)));
        BaseGauge *old_gauge = second->gauge();
        close_gauge_editor(second, "SAVE");
        QTRY_VERIFY(second->gauge() && second->gauge() != old_gauge);
        QCOMPARE(second->gauge_config().map("Settings")->map("visual_settings")->to_variant_map(), look);

        auto *a = qobject_cast<AnalogGauge *>(first->gauge());
        auto *b = qobject_cast<AnalogGauge *>(second->gauge());
        QVERIFY(a && b);
        QCOMPARE(b->visual(), a->visual());
        // A lap ticked: both gauges show its values.
        m_app.tick_lap(m_screen, 1);
        m_screen->set_laps_showing(false);
        QTest::qWait(1500);
        QCOMPARE(QSizeF(b->width(), b->height()), QSizeF(a->width(), a->height()));
        // The dial's square below the host's gear button.
        auto dial = [](const QImage &image) {
            const int side = image.height() - 60;
            return image.copy(QRect((image.width() - side) / 2, 60, side, side));
        };
        const QImage pa = dial(grab(m_app.window(), a)), pb = dial(grab(m_app.window(), b));
        QCOMPARE(pb.size(), pa.size());
        const double share = differing_share(pa, pb);
        QVERIFY2(share < 0.01, qPrintable(QString::number(share)));
        m_app.save_screenshots(QStringLiteral("analog_preset_imported"));
    }
};

QTEST_MAIN(TestAnalogEditorDashboard)
#include "tst_analog_editor_dashboard.moc"
