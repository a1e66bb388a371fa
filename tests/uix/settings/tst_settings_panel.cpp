// The settings panel built from a JSON description in a window: its rows and what they show, each
// kind's edit as a user makes it (the switch, the number and text dialogs, the options list), the
// exact text stored in the configuration object and the change callback, and a registered item type.
#include "core/timing/clock.h"
#include "tests/gauge/editor/ui_driver.h"
#include "uix/settings/settings_config.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/text_fit.h"

#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// The scene stands in for an application: it owns the configuration object, and its callback
// appends [section, key, value] to changes. concat() assigns a new array, so the property itself
// changes on each call. The custom item joins value and unit, so "3" with "bar" shows as "3 bar",
// and a release on it stores the fixed text "custom".
const char *SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    anchors.fill: parent
    property alias panel: panel
    property alias config: config
    property var changes: []
    SettingsConfig { id: config }
    SettingsPanel {
        id: panel
        objectName: "panel"
        anchors.fill: parent
        config: config
        change_callback: function(section, key, value) { scene.changes = scene.changes.concat([[section, key, value]]) }
    }
    Component {
        id: custom
        SettingItem {
            property string unit: ""
            shown_value: value + " " + unit
            onRelease: set_value("custom")
        }
    }
    function register_custom() { panel.register_type("custom_editor", custom) }
}
)";

// Six entries give six rows, which build() waits for. The title entry has no section or key; the
// other five are bound to keys in "prefs". "unit" is a key of the custom type alone and must reach
// the property of that name.
const char *DESCRIPTION = R"([
  {"type": "title", "title": "Sensors"},
  {"type": "bool", "title": "Engine", "desc": "Show the engine temperature", "section": "prefs", "key": "engine_en"},
  {"type": "numeric", "title": "Zones", "desc": "Zones across the tyre", "section": "prefs", "key": "zones"},
  {"type": "string", "title": "Prefix", "desc": "Channel prefix", "section": "prefs", "key": "prefix"},
  {"type": "options", "title": "Camera", "desc": "Camera to show", "section": "prefs", "key": "camera",
   "options": ["Camera 1", "Camera 2"]},
  {"type": "custom_editor", "title": "Custom", "section": "prefs", "key": "custom", "unit": "bar"}
])";

} // namespace

// Each test calls build() first, which makes a new harness and scene, then acts through the window
// and compares the stored text, the recorded callbacks and the drawn texts. The helpers read scene
// and h, so they may be used only between build() and cleanup().
class TestSettingsPanel : public QObject
{
    Q_OBJECT

    ManualClock clock;
    std::unique_ptr<RenderHarness> h;
    // Belongs to the scene shown by h, so it is cleared together with h and never deleted here.
    QQuickItem *scene = nullptr;

    QQuickWindow *window() { return h->window(); }
    SettingsConfig *config() { return scene->property("config").value<SettingsConfig *>(); }
    QObject *panel() { return scene->property("panel").value<QObject *>(); }

    // Finds the first row with this title, or null if there is none. Most callers use the result
    // unchecked, so the title must match one in DESCRIPTION exactly.
    QQuickItem *row(const QString &title)
    {
        for (const QVariant &r : panel()->property("rows").toList())
            if (auto *item = r.value<QQuickItem *>(); item && item->property("title").toString() == title)
                return item;
        return nullptr;
    }

    // Collects the strings drawn in the window, so that tests compare what a user sees and not
    // just what a row's properties hold.
    QStringList texts()
    {
        QStringList out;
        for (const DrawnText &t : drawn_texts(window()->contentItem()))
            out << t.text;
        return out;
    }

    // One [section, key, value] list for each callback, oldest first. Its size also shows whether
    // an edit called back more than once or not at all.
    QVariantList changes() { return scene->property("changes").toList(); }

    // Fills the configuration and registers the custom type before the JSON is assigned, so that
    // both are in place when the rows are made from it. Keys left out of values get no default,
    // yet all six rows are still expected.
    void build(const QMap<QString, QString> &values)
    {
        h = std::make_unique<RenderHarness>(QSize(700, 600));
        scene = h->show(SCENE);
        QVERIFY2(scene, qPrintable(h->errors().join('\n')));
        config()->adddefaultsection("prefs");
        for (auto it = values.begin(); it != values.end(); ++it)
            config()->setdefault("prefs", it.key(), it.value());
        QMetaObject::invokeMethod(scene, "register_custom");
        panel()->setProperty("json_data", QString::fromUtf8(DESCRIPTION));
        QTRY_COMPARE(panel()->property("rows").toList().size(), 6);
        QTest::qWait(50);
    }

    // The dialog's text field typed anew, then OK.
    void type_in_dialog(const QString &text)
    {
        QQuickItem *field = nullptr;
        // The macro evaluates the assignment again until it yields a field, so field is set once
        // the wait succeeds.
        QTRY_VERIFY((field = ui_driver::find_named(window(), "setting_text_field")));
        QTest::qWait(100);
        ui_driver::click(window(), field);
        // Select all and delete clear the old value first. With an empty text the loop below sends
        // no key, which leaves the field emptied.
        QTest::keyClick(window(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_Delete);
        // Characters are sent through toLatin1(), so the text must stay within Latin-1.
        for (const QChar c : text)
            QTest::keyClick(window(), c.toLatin1());
        ui_driver::click(window(), ui_driver::find_button(window(), "OK"));
        QTest::qWait(50);
    }

private slots:
    // Set once, before any test builds a harness, and cleared after the last one while the clock
    // member still exists.
    void initTestCase() { Clock::set_default_clock(&clock); }
    void cleanupTestCase() { Clock::set_default_clock(nullptr); }
    // Runs after every test and every data row, even a failed one, so no window or recorded change
    // carries over to the next.
    void cleanup()
    {
        h.reset();
        scene = nullptr;
    }

    // Each row shows its title, description and value; the switch that is on shows the accent.
    void rows_show_titles_descriptions_and_values()
    {
        build({{"engine_en", "1"}, {"zones", "4"}, {"prefix", "TireTmp"}, {"camera", "Camera 2"}, {"custom", "3"}});
        const QStringList shown = texts();
        for (const char *text : {"Sensors", "Engine", "Show the engine temperature", "Zones", "Zones across the tyre",
                                 "4", "Prefix", "TireTmp", "Camera", "Camera 2", "Custom", "3 bar"})
            QVERIFY2(shown.contains(QString::fromUtf8(text)), text);
        // Rows stand one below the other, in the description's order.
        QVERIFY(row("Engine")->y() > row("Sensors")->y());
        // Camera must begin at or below the bottom edge of Prefix, with one pixel of slack.
        QVERIFY(row("Camera")->y() > row("Prefix")->y() + row("Prefix")->height() - 1);

        // Counts both accent shades inside the switch's own rectangle, so red drawn elsewhere in
        // the window does not affect the result.
        const auto switch_pixels = [this] {
            QQuickItem *control = row("Engine")->findChild<QQuickItem *>("setting_switch");
            const QImage shot = h->grab_window();
            return RenderHarness::count_color(shot, QColor("#f44336"), 60, RenderHarness::item_rect(control))
                   + RenderHarness::count_color(shot, QColor("#ef9a9a"), 40, RenderHarness::item_rect(control));
        };
        const int on = switch_pixels();
        QVERIFY2(on > 30, qPrintable(QString::number(on)));
        // The value is changed in the configuration object and not through the row, so load_value
        // is invoked to bring the row up to date. The wait lets the switch finish changing before
        // its pixels are counted again.
        config()->set("prefs", "engine_en", "0");
        QMetaObject::invokeMethod(row("Engine"), "load_value");
        QTest::qWait(300);
        QCOMPARE(switch_pixels(), 0);
    }

    // A release on the switch row or on the switch stores "1" or "0" and calls back.
    void the_switch_stores_one_or_zero()
    {
        build({{"engine_en", "0"}});
        ui_driver::click(window(), row("Engine")->findChild<QQuickItem *>("setting_switch"));
        QTRY_COMPARE(config()->get("prefs", "engine_en"), QString("1"));
        QCOMPARE(changes(), (QVariantList{QVariantList{"prefs", "engine_en", "1"}}));
        // This click lands on the row at (40, 20), converted to scene coordinates because the
        // mouse event is sent to the window.
        QTest::mouseClick(window(), Qt::LeftButton, {}, row("Engine")->mapToScene(QPointF(40, 20)).toPoint());
        QTRY_COMPARE(config()->get("prefs", "engine_en"), QString("0"));
        // Two clicks must give exactly two callbacks, so neither click may be reported twice.
        QCOMPARE(changes().size(), 2);
        QCOMPARE(changes().last(), QVariant(QVariantList{"prefs", "engine_en", "0"}));
    }

    void the_number_dialog_stores_digits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("whole") << "12" << "12" << true;
        QTest::newRow("decimal") << "2.50" << "2.5" << true;
        QTest::newRow("whole written as decimal") << "3.0" << "3" << true;
        QTest::newRow("emptied") << "" << "" << true;
        // The "4" stored here is the value set before the dialog opens: a refused text leaves it
        // unchanged.
        QTest::newRow("no number") << "4x" << "4" << false;
    }

    // OK in the number dialog stores the number's digits; an emptied field stores the empty text;
    // text that is no number is refused and the dialog stays.
    void the_number_dialog_stores_digits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, accepted);
        build({{"zones", "4"}});
        ui_driver::click(window(), row("Zones"));
        type_in_dialog(typed);
        QCOMPARE(config()->get("prefs", "zones"), stored);
        // A refused text must not reach the callback, so the expected list is empty. For "2.50" it
        // is one entry holding "2.5".
        const QVariantList expected = accepted ? QVariantList{QVariantList{"prefs", "zones", stored}} : QVariantList();
        QCOMPARE(changes(), expected);
        if (accepted) {
            QTRY_VERIFY(!ui_driver::find_named(window(), "setting_text_field"));
        } else {
            // Gives the dialog time to close, so that finding the field afterwards really shows
            // that it stayed open.
            QTest::qWait(300);
            QVERIFY(ui_driver::find_named(window(), "setting_text_field"));
        }
        // An empty value draws no text to look for, so the row's title is checked in its place.
        if (accepted)
            QTRY_VERIFY(texts().contains(stored.isEmpty() ? QString("Zones") : stored));
    }

    // The string dialog stores the text as typed; CANCEL keeps the old one.
    void the_text_dialog_stores_text_and_cancel_keeps_it()
    {
        build({{"prefix", "TireTmp"}});
        ui_driver::click(window(), row("Prefix"));
        type_in_dialog("Tyre");
        QCOMPARE(config()->get("prefs", "prefix"), QString("Tyre"));
        QTRY_VERIFY(!ui_driver::find_named(window(), "setting_text_field"));
        QTRY_VERIFY(texts().contains("Tyre"));
        ui_driver::click(window(), row("Prefix"));
        QTRY_VERIFY(ui_driver::find_named(window(), "setting_text_field"));
        QTest::qWait(100);
        ui_driver::click(window(), ui_driver::find_button(window(), "CANCEL"));
        QTRY_VERIFY(!ui_driver::find_named(window(), "setting_text_field"));
        QCOMPARE(config()->get("prefs", "prefix"), QString("Tyre"));
        // Only the OK edit called back; CANCEL added nothing.
        QCOMPARE(changes().size(), 1);
    }

    // The options dialog lists the options; a choice stores its text and closes the dialog.
    void an_option_chosen_is_stored()
    {
        build({{"camera", "Camera 1"}});
        ui_driver::click(window(), row("Camera"));
        QQuickItem *second = nullptr;
        // Waits for the list to open and keeps the button found, which is clicked below.
        QTRY_VERIFY((second = ui_driver::find_button(window(), "Camera 2")));
        QTest::qWait(100);
        ui_driver::click(window(), second);
        QCOMPARE(config()->get("prefs", "camera"), QString("Camera 2"));
        QCOMPARE(changes(), (QVariantList{QVariantList{"prefs", "camera", "Camera 2"}}));
        // The list offers both options, so either button missing is taken as the list having
        // closed.
        QTRY_VERIFY(!ui_driver::find_button(window(), "Camera 2") || !ui_driver::find_button(window(), "Camera 1"));
        QTRY_VERIFY(texts().contains("Camera 2"));
    }

    // A registered type gets the description's own keys and writes through the panel.
    void a_registered_type_takes_its_keys_and_writes()
    {
        build({{"custom", "3"}});
        QCOMPARE(row("Custom")->property("unit").toString(), QString("bar"));
        // The release calls set_value("custom"), which must update the store, the callback record
        // and the shown text. With the unit unchanged, the row then reads "custom bar".
        ui_driver::click(window(), row("Custom"));
        QCOMPARE(config()->get("prefs", "custom"), QString("custom"));
        QCOMPARE(changes(), (QVariantList{QVariantList{"prefs", "custom", "custom"}}));
        QTRY_VERIFY(texts().contains("custom bar"));
    }
};

QTEST_MAIN(TestSettingsPanel)
#include "tst_settings_panel.moc"
