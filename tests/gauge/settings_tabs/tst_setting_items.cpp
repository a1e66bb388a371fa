// The gauge settings panels' own items in a settings panel in a window: the thresholds, the
// number in a range and the channel override, each showing a short text of its value and editing
// it in its dialog as a user does.
#include "core/timing/clock.h"
#include "gauge/testing/gauge_testing.h"
#include "tests/gauge/editor/ui_driver.h"
#include "uix/settings/settings_config.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/text_fit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace brimla;
using namespace brimla::testing;

namespace {

// The aliases make the panel and its config readable as properties of the root, which is how the
// C++ helpers reach them. register_all() binds the type names used in a panel description to the
// components, so a new item type needs both a Component and a line there.
const char *SCENE = R"(
import QtQuick
import Brimla.Uix
import Brimla.Gauge
Item {
    id: scene
    anchors.fill: parent
    property alias panel: panel
    property alias config: config
    SettingsConfig { id: config }
    SettingsPanel { id: panel; anchors.fill: parent; config: config }
    Component { id: threshold; SettingOverviewThreshold {} }
    Component { id: spin; SpinValueSetting {} }
    Component { id: override_item; ChannelOverrideSetting {} }
    function register_all() {
        panel.register_type("warn_alert_editor", threshold)
        panel.register_type("spin_editor", spin)
        panel.register_type("channel_override_editor", override_item)
    }
}
)";

// Text that doesn't parse gives an empty object, whose values read as 0 and false, so a broken
// store shows up as a wrong value and not as a crash.
QJsonObject json_of(const QString &text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

} // namespace

// Each test builds a fresh window with show_item(), opens the item's dialog, works its buttons and
// reads the result back from the config. The harness and the scene are shared by the helpers, so
// these may be called only after show_item() has succeeded.
class TestSettingItems : public QObject
{
    Q_OBJECT

    ManualClock clock;
    // The harness is owned here, while the scene is a plain pointer to what it shows; cleanup()
    // drops both together.
    std::unique_ptr<RenderHarness> h;
    QQuickItem *scene = nullptr;

    QQuickWindow *window() { return h->window(); }
    SettingsConfig *config() { return scene->property("config").value<SettingsConfig *>(); }
    QObject *panel() { return scene->property("panel").value<QObject *>(); }

    // A panel of one item of the type with the extra description keys, its option holding value.
    QQuickItem *show_item(const QString &type, const QString &value, const QVariantMap &extra = {})
    {
        h = std::make_unique<RenderHarness>(QSize(900, 700));
        scene = h->show(SCENE);
        if (!scene) {
            qWarning() << h->errors();
            return nullptr;
        }
        // The value is in the config before the row is made, so the item finds it from the start
        // and needs no later change signal.
        config()->setdefault("prefs", "option", value);
        // The type names have to be registered before json_data is set, because the description
        // refers to them by name.
        QMetaObject::invokeMethod(scene, "register_all");
        QVariantMap entry{{"type", type}, {"title", "Option"}, {"desc", "An option"}, {"section", "prefs"},
                          {"key", "option"}};
        // On equal keys the extra description wins over the entries above, so a test can replace
        // one as well as add to them.
        entry.insert(extra);
        panel()->setProperty("json_data", QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject::fromVariantMap(entry)}).toJson()));
        (void)QTest::qWaitFor([this] { return panel()->property("rows").toList().size() == 1; }, 3000);
        QTest::qWait(50);
        // The result of the wait is ignored because the count is checked again here; a null return
        // lets the caller's QVERIFY fail in the test itself.
        if (panel()->property("rows").toList().size() != 1)
            return nullptr;
        return panel()->property("rows").toList().first().value<QQuickItem *>();
    }

    bool shows(const QString &text)
    {
        // Looks at the texts actually drawn in the window, not at a property, and needs the whole
        // string to match.
        for (const DrawnText &t : drawn_texts(window()->contentItem()))
            if (t.text == text)
                return true;
        return false;
    }

    // The item's dialog opened by a click on its row; its content.
    QQuickItem *open_dialog(QQuickItem *item)
    {
        ui_driver::click(window(), item);
        QQuickItem *editor = nullptr;
        // QTRY_VERIFY returns from its function without a value when it fails, which doesn't
        // compile in one that returns a pointer. The lambda gives it a void function; the failure
        // is recorded and the code below still runs.
        [&] { QTRY_VERIFY((editor = item->property("editor").value<QQuickItem *>()) && editor->isVisible()); }();
        // Gives the dialog time to settle, so that the clicks that follow land on its parts where
        // they finally are.
        QTest::qWait(300);
        return editor;
    }

    QQuickItem *part(QQuickItem *editor, const char *field, const char *button)
    {
        auto *f = editor->property(field).value<QQuickItem *>();
        // With a null button name the field itself is returned, as for the check box and for
        // reading the bounds of a field.
        return button ? f->property(button).value<QQuickItem *>() : f;
    }

    void press(const QString &text)
    {
        ui_driver::click(window(), ui_driver::find_button(window(), text));
        QTest::qWait(50);
    }

private slots:
    void initTestCase()
    {
        gauge_testing::import_gauge_plugins();
        // The clock is a member of this test object and is installed by address, so
        // cleanupTestCase() takes it out again before the object goes away.
        Clock::set_default_clock(&clock);
    }
    void cleanupTestCase() { Clock::set_default_clock(nullptr); }
    // Runs after every test row, also after a failed one, so no window or scene pointer is carried
    // into the next row.
    void cleanup()
    {
        h.reset();
        scene = nullptr;
    }

    void items_show_a_short_text_of_their_value_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("thresholds inverted") << "warn_alert_editor" << R"({"warn": 10, "alert": 5, "inverted": true})"
                                             << "10,5 (Inverted)";
        // The space after the numbers belongs to the label: the suffix "(Inverted)" is empty here,
        // but the space before it stays.
        QTest::newRow("thresholds") << "warn_alert_editor" << R"({"warn":210, "alert":230, "inverted":false})"
                                    << "210,230 ";
        QTest::newRow("spin") << "spin_editor" << "4" << "4";
        // Whole numbers lose their decimals, so 20.0 is shown as 20 while 45.5 keeps its half.
        QTest::newRow("override") << "channel_override_editor" << R"({"min_value": 20.0, "max_value": 45.5})"
                                  << "20 - 45.5";
    }

    void items_show_a_short_text_of_their_value()
    {
        QFETCH(QString, type);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QQuickItem *item = show_item(type, value);
        QVERIFY(item);
        QCOMPARE(item->property("label_value").toString(), shown);
        // The label property must match exactly, but the drawn text may come with or without the
        // trailing space.
        QVERIFY2(shows(shown.trimmed()) || shows(shown), qPrintable(shown));
    }

    // The dialog starts at the stored thresholds (0, 0, not inverted when unreadable); OK stores
    // what it shows.
    void the_thresholds_dialog_edits_and_stores_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("warn");
        QTest::addColumn<double>("alert");
        QTest::addColumn<bool>("inverted");
        QTest::newRow("stored") << R"({"warn": 10, "alert": 5, "inverted": true})" << 10.0 << 5.0 << true;
        // Text that can't be read must still open a usable dialog, and OK then replaces it with
        // valid JSON.
        QTest::newRow("not JSON") << "warn=10" << 0.0 << 0.0 << false;
    }

    void the_thresholds_dialog_edits_and_stores()
    {
        QFETCH(QString, value);
        QFETCH(double, warn);
        QFETCH(double, alert);
        QFETCH(bool, inverted);
        QQuickItem *item = show_item("warn_alert_editor", value);
        QVERIFY(item);
        QQuickItem *editor = open_dialog(item);
        QVERIFY(editor);
        QCOMPARE(editor->property("mid_value").toDouble(), warn);
        QCOMPARE(editor->property("high_value").toDouble(), alert);
        QCOMPARE(editor->property("inverted").toBool(), inverted);
        // One step for warn and two for alert, so swapped fields would be noticed. From 10, 5,
        // inverted the store becomes 11, 7, not inverted; from unreadable text it becomes 1, 2,
        // inverted.
        ui_driver::click(window(), part(editor, "mid_field", "plus_button"));
        ui_driver::click(window(), part(editor, "high_field", "plus_button"));
        ui_driver::click(window(), part(editor, "high_field", "plus_button"));
        ui_driver::click(window(), part(editor, "inverted_check", nullptr));
        QTest::qWait(50);
        press("OK");
        const QJsonObject stored = json_of(config()->get("prefs", "option"));
        QCOMPARE(stored.value("warn").toDouble(), warn + 1);
        QCOMPARE(stored.value("alert").toDouble(), alert + 2);
        QCOMPARE(stored.value("inverted").toBool(), !inverted);
        // Built from the values before the edit, so the suffix is the opposite of the old flag:
        // "11,7 " for the first row and "1,2 (Inverted)" for the second.
        const QString shown = QStringLiteral("%1,%2 %3").arg(warn + 1).arg(alert + 2).arg(inverted ? "" : "(Inverted)");
        QCOMPARE(item->property("label_value").toString(), shown);
        QTRY_VERIFY(shows(shown.trimmed()) || shows(shown));
        // The item's editor property turns null once the dialog has closed; this is retried
        // because closing may take a while.
        QTRY_VERIFY(!item->property("editor").value<QQuickItem *>());
    }

    void the_spin_dialog_keeps_to_the_bounds_data()
    {
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("max");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::newRow("1 to 16") << "1" << "16" << 1.0 << 16.0;
        // Bounds arrive as strings. Neither "a" nor an empty text is a number, so the field falls
        // back to 0 and 100.
        QTest::newRow("no numbers") << "a" << "" << 0.0 << 100.0;
    }

    // The field moves within the item's bounds only; OK stores the whole number.
    void the_spin_dialog_keeps_to_the_bounds()
    {
        QFETCH(QString, min);
        QFETCH(QString, max);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        // Starts one below the upper bound, so a single step reaches it: 15 to 16 in the first
        // row, 99 to 100 in the second.
        QQuickItem *item = show_item("spin_editor", QString::number(highest - 1), {{"min_value", min}, {"max_value", max}});
        QVERIFY(item);
        QQuickItem *editor = open_dialog(item);
        QVERIFY(editor);
        QQuickItem *plus = part(editor, "field", "plus_button");
        QCOMPARE(part(editor, "field", nullptr)->property("min_value").toDouble(), lowest);
        QCOMPARE(part(editor, "field", nullptr)->property("max_value").toDouble(), highest);
        ui_driver::click(window(), plus);
        QTRY_COMPARE(editor->property("value").toDouble(), highest);
        QTRY_VERIFY(!plus->isEnabled());
        // The click on the disabled button is deliberate: the value has to stay at the bound.
        ui_driver::click(window(), plus);
        QTest::qWait(50);
        QCOMPARE(editor->property("value").toDouble(), highest);
        press("OK");
        // Compared as text, so "16" passes and "16.0" would not.
        QCOMPARE(config()->get("prefs", "option"), QString::number(highest));
        QTRY_VERIFY(shows(QString::number(highest)));
    }

    void the_override_dialog_stores_the_enabled_parts_data()
    {
        QTest::addColumn<bool>("colour");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        // In alphabetical order, because the stored keys are sorted before the comparison.
        const QStringList all{"autoselect_color", "base_color", "max_value", "min_value", "precision"};
        QTest::newRow("save") << true << false << all << 20.0 << 45.5;
        // Switching colour off removes both colour keys from the stored map, not just base_color.
        QTest::newRow("save without colour") << false << false << QStringList{"max_value", "min_value", "precision"}
                                             << 20.0 << 45.5;
        QTest::newRow("restore defaults") << true << true << all << 0.0 << 100.0;
    }

    // SAVE stores the map without the parts switched off; "Restore defaults" stores the item's
    // defaults and closes the dialog.
    void the_override_dialog_stores_the_enabled_parts()
    {
        QFETCH(bool, colour);
        QFETCH(bool, restore);
        QFETCH(QStringList, keys);
        QFETCH(double, min);
        QFETCH(double, max);
        QQuickItem *item = show_item("channel_override_editor", R"({"min_value": 20.0, "max_value": 45.5})",
                                     {{"enable_color", colour}, {"default_precision", 0}});
        QVERIFY(item);
        QQuickItem *editor = open_dialog(item);
        QVERIFY(editor);
        QCOMPARE(editor->property("min_value").toDouble(), 20.0);
        // The stored map has no precision, yet the dialog starts at 1 while the item's default is
        // 0. That difference lets the check further down tell a save, which stores 1, from a
        // restore, which stores 0.
        QCOMPARE(editor->property("precision").toDouble(), 1.0);
        // Restoring needs no SAVE afterwards: the button stores the defaults itself, here 0 to 100
        // in place of 20 to 45.5.
        if (restore)
            ui_driver::click(window(), editor->property("defaults_button").value<QQuickItem *>());
        else
            press("SAVE");
        const QJsonObject stored = json_of(config()->get("prefs", "option"));
        QStringList stored_keys = stored.keys();
        stored_keys.sort();
        QCOMPARE(stored_keys, keys);
        QCOMPARE(stored.value("min_value").toDouble(), min);
        QCOMPARE(stored.value("max_value").toDouble(), max);
        QCOMPARE(stored.value("precision").toDouble(), restore ? 0.0 : 1.0);
        QTRY_VERIFY(!item->property("editor").value<QQuickItem *>());
        // The row has to be redrawn from the new value: "20 - 45.5" after a save, "0 - 100" after
        // a restore.
        QTRY_VERIFY(shows(QStringLiteral("%1 - %2").arg(min).arg(max)));
    }

    // CANCEL leaves the stored value alone.
    void cancel_keeps_the_value()
    {
        const QString value = R"({"min_value": 20.0, "max_value": 45.5})";
        QQuickItem *item = show_item("channel_override_editor", value);
        QVERIFY(item);
        QQuickItem *editor = open_dialog(item);
        QVERIFY(editor);
        // Calls the dialog's own method by name, with no field clicked; a minimum of 30 must not
        // reach the config when the dialog is cancelled.
        QMetaObject::invokeMethod(editor, "apply_min_value", Q_ARG(double, 30.0));
        press("CANCEL");
        QTRY_VERIFY(!item->property("editor").value<QQuickItem *>());
        // The whole text is compared, so writing the same numbers back in another format, such as
        // 20 for 20.0, would fail too.
        QCOMPARE(config()->get("prefs", "option"), value);
    }
};

QTEST_MAIN(TestSettingItems)
#include "tst_setting_items.moc"
