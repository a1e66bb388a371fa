// The "PRESETS" button and its preset browser in a window: the menu's three rows (the save row
// greyed and inert with disable_save_preset), each acting 0.5 s after its release, the Import,
// Save and Manage dialogs, IMPORT handing over the local id or the cloud record, the browser
// following sign-ins only while its dialog is open, and what the browser reads of a preset.
#include "core/connection/brimla_service.h"
#include "core/quick/item_tree.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_records.h"
#include "uix/testing/render_harness.h"
#include "views/presets/browser/preset_browser_support.h"

#include <QDir>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

// The views sit in a QML module with its own plugin class. This reference pulls that plugin into
// the test program, so that "import Brimla.Views" in the QML text of init() resolves when the
// module is linked statically.
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla;
using brimla::testing::RenderHarness;

namespace {

// ME is the signed-in user and FRIEND the owner of another user's presets. They differ only in the
// last path segment, so the whole URI has to match for an owner to be the same.
const QString ME = QStringLiteral("https://service.example/api/v1/users/7");
const QString FRIEND = QStringLiteral("https://service.example/api/v1/users/8");

// Makes a signed-in client by hand: a made-up token and an account holding only the user's URI.
// Tests that give it different URIs get different tokens too, as the token text is built from the
// URI.
std::shared_ptr<BrimlaAPI> signed_in_as(const QString &user_uri)
{
    BrimlaToken token;
    token.token = QStringLiteral("token-of-") + user_uri;
    token.token_type = QStringLiteral("Bearer");
    auto api = std::make_shared<BrimlaAPI>(token);
    BrimlaAccount account;
    account.user_uri = user_uri;
    api->brimla_account = account;
    return api;
}

// A cloud preset travels as a BrimlaPreset inside the QVariant, while local_preset() gives a plain
// map, and the browser has to tell the two apart by that. The id runs into the addresses: id 1
// gives ".../previews/1.png", which the table of what_the_browser_reads_of_a_preset expects.
QVariant cloud_preset(qint64 id, const QString &user_uri, const QString &name = QStringLiteral("Night dial"))
{
    BrimlaPreset preset;
    preset.preset_id = id;
    preset.uri = QStringLiteral("https://service.example/api/v1/presets/%1").arg(id);
    preset.name = name;
    preset.notes = QStringLiteral("Red needle");
    preset.user_uri = user_uri;
    preset.rating = 4.5;
    preset.rating_count = 12;
    preset.preview_image_url = QStringLiteral("https://service.example/previews/%1.png").arg(id);
    preset.preset_data = QVariantMap{{"needle_color", QVariantList{1, 0, 0, 1}}};
    return QVariant::fromValue(preset);
}

// The map holds no rating, so the 5.0 that a local preset is later expected to show comes from the
// code reading it and not from this data.
QVariant local_preset(qint64 id)
{
    return QVariantMap{{"mapping_id", id}, {"name", "Classic"}, {"notes", "Shipped"}, {"local_image_path", "/tmp/p.png"}};
}

// The item's middle is mapped to scene coordinates because the item may sit deep inside a popup.
// QVERIFY returns from this helper only: a null item marks the test as failed, but the calling
// test goes on to its next line.
void click_middle(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(item);
    QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

} // namespace

// Runs the button as a user would and reads the outcome from its properties and signals. Time
// comes from m_clock, moved by advance(), so delays are crossed exactly and without real waiting.
// init() builds a fresh window for each data row, and the tests reach dialogs through the button's
// "dialog" property and rows through find_text().
class TestPresetsButton : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Logger::install(); }
    // Runs before each test and each data row. The manual clock has to be the default before the
    // button is made, so that nothing in the window starts out on real time. A QML error leaves
    // m_button null, and the harness's error text is then the failure message.
    void init()
    {
        Clock::set_default_clock(&m_clock);
        m_harness = std::make_unique<RenderHarness>(QSize(1200, 675));
        m_button = m_harness->show("import QtQuick\nimport Brimla.Views\n"
                                   "PresetsButton { x: 100; y: 60; width: 160; mapping_type: \"analog_gauge\";"
                                   " mapping_type_friendly: \"Analog Gauge\" }");
        QVERIFY2(m_button, qPrintable(m_harness->errors().join('\n')));
    }
    // The window goes first, while the manual clock is still the default one, so that items being
    // torn down never meet a different clock. m_button is not cleared here; init() sets it again
    // before the next test.
    void cleanup()
    {
        m_harness.reset();
        Clock::set_default_clock(nullptr);
    }

    void menu_rows_act_half_a_second_after_their_release_data()
    {
        QTest::addColumn<bool>("disable_save");
        QTest::newRow("save allowed") << false;
        QTest::newRow("save greyed") << true;
    }

    void menu_rows_act_half_a_second_after_their_release()
    {
        QFETCH(bool, disable_save);
        m_button->setProperty("disable_save_preset", disable_save);
        // The spy is connected before the menu opens, so an emission that came too early would be
        // counted as well.
        QSignalSpy save(m_button, SIGNAL(save_preset_requested()));
        open_menu();
        // The menu is freed after its row has acted. The QPointer then turns null, which lets the
        // last check of the menu test a closed menu without touching freed memory.
        QPointer<QObject> menu(m_button->property("menu").value<QObject *>());
        QVERIFY(menu);
        QCOMPARE(menu->property("width_mult").toInt(), 5);
        const QStringList texts{"Import Analog Gauge preset", "Save Analog Gauge preset", "Manage Analog Gauge presets"};
        for (const QString &text : texts) {
            QQuickItem *row = find_text(text);
            QVERIFY2(row, qPrintable(text));
            QCOMPARE(row->height(), 56.0);
            QCOMPARE(row->isEnabled(), !(disable_save && text.startsWith("Save")));
        }
        shot(disable_save ? "presets_menu_save_greyed.png" : "presets_menu.png");

        // The two advances lie on both sides of the half second: at 0.4 s nothing may have
        // happened yet and the menu is still up, at 0.6 s the signal has come once. For the greyed
        // row the count stays 0 at both points.
        click(find_text(texts[1]));
        advance(0.4);
        QCOMPARE(save.size(), 0);
        QVERIFY(menu->property("visible").toBool());
        advance(0.2);
        QCOMPARE(save.size(), disable_save ? 0 : 1);
        // A new menu for every press: the one closed is freed.
        QCOMPARE(menu && menu->property("visible").toBool(), disable_save);

        // The other rows still work with the save row greyed.
        if (disable_save) {
            // The ignored press left the menu open, so the manage row is found and clicked without
            // opening the menu again.
            click(find_text(texts[2]));
            advance(0.6);
            QObject *dialog = shown_dialog();
            QVERIFY(dialog);
            QCOMPARE(dialog->property("title").toString(), QStringLiteral("Manage Analog Gauge presets"));
        }
    }

    void import_dialog_opens_after_the_release_and_imports_data()
    {
        QTest::addColumn<bool>("cloud");
        QTest::addColumn<bool>("cancel");
        QTest::newRow("system preset") << false << false;
        QTest::newRow("cloud preset") << true << false;
        QTest::newRow("cancelled") << false << true;
    }

    // Goes the whole way from the menu to the import: menu row, Import dialog, detail dialog,
    // button. The system row expects one import_system_preset, the cloud row one
    // import_shared_preset and the cancelled row neither.
    void import_dialog_opens_after_the_release_and_imports()
    {
        QFETCH(bool, cloud);
        QFETCH(bool, cancel);
        BrimlaService service(signed_in_as(ME));
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&service));
        QSignalSpy system(m_button, SIGNAL(import_system_preset(QVariant)));
        QSignalSpy shared(m_button, SIGNAL(import_shared_preset(QVariant)));
        open_menu();
        click(find_text("Import Analog Gauge preset"));
        advance(0.4);
        QVERIFY(!shown_dialog());
        advance(0.2);
        QPointer<QObject> dialog(shown_dialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), QStringLiteral("Import"));
        QCOMPARE(dialog->property("requested_width").toDouble(), 500.0);
        QCOMPARE(dialog->property("requested_height").toDouble(), 600.0);
        // A menu already freed and one merely hidden both count as closed.
        QVERIFY(!m_button->property("menu").value<QObject *>() ||
                !m_button->property("menu").value<QObject *>()->property("visible").toBool());
        QQuickItem *browser = dialog->property("content").value<QQuickItem *>();
        QVERIFY(browser);
        QCOMPARE(browser->property("mapping_type").toString(), QStringLiteral("analog_gauge"));
        QCOMPARE(browser->property("brimla").value<QObject *>(), &service);
        shot("import_dialog.png");

        const QVariant preset = cloud ? cloud_preset(31, FRIEND) : local_preset(77);
        QVariant ignored;
        // Stands in for a press on a list row, so no filled list is needed. Functions written in
        // QML are called through the meta-object with QVariant arguments, which is why the preset
        // is passed as one.
        QVERIFY(QMetaObject::invokeMethod(browser, "_preset_selected", Q_RETURN_ARG(QVariant, ignored),
                                          Q_ARG(QVariant, preset)));
        advance(0.3);
        QPointer<QObject> detail(browser->property("detail_dialog").value<QObject *>());
        QVERIFY(detail);
        QCOMPARE(detail->property("title").toString(), cloud ? QStringLiteral("Night dial") : QStringLiteral("Classic"));
        click(find_text(cancel ? "CANCEL" : "IMPORT"));
        advance(0.3);
        // Waits until the detail dialog has been destroyed and not only hidden, as the QPointer
        // turns null only then.
        QTRY_VERIFY(!detail);
        QCOMPARE(system.size(), !cloud && !cancel ? 1 : 0);
        QCOMPARE(shared.size(), cloud && !cancel ? 1 : 0);
        // An empty spy is the right result in the cloud and cancelled rows, and first() must not
        // be called on an empty list. The id 77 shows that the local preset's mapping_id is handed
        // over, not its map.
        if (!system.isEmpty())
            QCOMPARE(system.first().first().toLongLong(), 77);
        if (!shared.isEmpty())
            QCOMPARE(shared.first().first().value<BrimlaPreset>().preset_id.toLongLong(), 31);
        // An import closes the Import dialog; CANCEL leaves it open.
        if (cancel)
            QVERIFY(dialog);
        else
            QTRY_VERIFY(!dialog);
    }

    // Changes the service twice: once with the dialog open, where the browser has to take it over
    // at once, and once after the dialog and the browser are gone, where it must neither fail nor
    // bring a dialog back.
    void sign_ins_reach_the_browser_only_while_its_dialog_is_open()
    {
        BrimlaService first(signed_in_as(ME));
        BrimlaService second(signed_in_as(ME));
        BrimlaService third(signed_in_as(FRIEND));
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&first));
        open_menu();
        click(find_text("Import Analog Gauge preset"));
        advance(0.6);
        QPointer<QObject> dialog(shown_dialog());
        QVERIFY(dialog);
        QPointer<QQuickItem> browser(dialog->property("content").value<QQuickItem *>());
        QVERIFY(browser);
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&second));
        QCOMPARE(browser->property("brimla").value<QObject *>(), &second);
        // A tab that has not been made yet reads as null and is passed over; one that exists must
        // have followed the browser to the second service.
        for (const char *tab : {"yours_tab", "shared_tab"})
            if (QObject *list = browser->property(tab).value<QObject *>())
                QCOMPARE(list->property("brimla").value<QObject *>(), &second);

        click(find_text("CLOSE"));
        advance(0.3);
        // Both have to be destroyed before the third service is set, otherwise the last step would
        // still run with a living browser.
        QTRY_VERIFY(!dialog);
        QTRY_VERIFY(!browser);
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&third));
        QVERIFY(!shown_dialog());
    }

    void save_and_manage_dialogs_are_titled_by_the_kind_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("title");
        QTest::newRow("save") << "save_preset" << "Save Analog Gauge";
        QTest::newRow("manage") << "_manage_presets" << "Manage Analog Gauge presets";
    }

    void save_and_manage_dialogs_are_titled_by_the_kind()
    {
        QFETCH(QString, operation);
        QFETCH(QString, title);
        BrimlaService service(signed_in_as(ME));
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&service));
        QVariant returned;
        const QVariantMap data{{"needle_color", QVariantList{1, 0, 0, 1}}};
        // The number of arguments has to match for the call to be found: save_preset takes the
        // data to save, _manage_presets takes none. Both are called directly, so the menu and its
        // delay play no part here.
        if (operation == "save_preset")
            QVERIFY(QMetaObject::invokeMethod(m_button, "save_preset", Q_RETURN_ARG(QVariant, returned), Q_ARG(QVariant, data)));
        else
            QVERIFY(QMetaObject::invokeMethod(m_button, "_manage_presets", Q_RETURN_ARG(QVariant, returned)));
        advance(0.3);
        QPointer<QObject> dialog(shown_dialog());
        QVERIFY(dialog);
        QCOMPARE(dialog->property("title").toString(), title);
        if (QQuickItem *view = dialog->property("content").value<QQuickItem *>()) {
            QCOMPARE(view->property("mapping_type").toString(), QStringLiteral("analog_gauge"));
            QCOMPARE(view->property("brimla").value<QObject *>(), &service);
            if (operation == "save_preset")
                QCOMPARE(view->property("preset_data").toMap(), data);
        }
        click(find_text("CLOSE"));
        advance(0.3);
        QTRY_VERIFY(!dialog);
    }

    // Calls the browser's two request functions directly with a preset of FRIEND. The rating
    // dialog has to be gone before the report part starts, because find_text() searches the whole
    // window and takes the last match.
    void rating_and_reporting_open_their_dialogs()
    {
        BrimlaService service(signed_in_as(ME));
        m_button->setProperty("brimla", QVariant::fromValue<QObject *>(&service));
        open_menu();
        click(find_text("Import Analog Gauge preset"));
        advance(0.6);
        QQuickItem *browser = shown_dialog()->property("content").value<QQuickItem *>();
        QVERIFY(browser);
        const QVariant preset = cloud_preset(31, FRIEND);

        // Rating: "Rate it", shown once although the browser opens it again.
        QVariant rating;
        QVERIFY(QMetaObject::invokeMethod(browser, "_rate_requested", Q_RETURN_ARG(QVariant, rating), Q_ARG(QVariant, preset)));
        advance(0.3);
        QPointer<QObject> rate(rating.value<QObject *>());
        QVERIFY(rate);
        QCOMPARE(rate->property("title").toString(), QStringLiteral("Rate it"));
        QCOMPARE(rate->property("visible").toBool(), true);
        click(find_text("CANCEL"));
        advance(0.3);
        QTRY_VERIFY(!rate);

        // Reporting: a menu on the pressed widget with the one red row, then the report dialog.
        QVariant made;
        // m_button serves as the pressed widget that the menu is attached to. The call returns the
        // menu itself, so it can be followed until it is freed.
        QVERIFY(QMetaObject::invokeMethod(browser, "_report_requested", Q_RETURN_ARG(QVariant, made),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject *>(m_button)), Q_ARG(QVariant, preset)));
        advance(0.3);
        QPointer<QObject> menu(made.value<QObject *>());
        QVERIFY(menu);
        QCOMPARE(menu->property("hor_growth").toString(), QStringLiteral("left"));
        QQuickItem *row = find_text("Report preset");
        QVERIFY(row);
        QCOMPARE(row->height(), 45.0);
        bool red = false;
        // Looks through the row's item tree for the red. An item without a colour property yields
        // an invalid QColor, which does not equal #F44336, so such items need no separate test.
        for (QQuickItem *item : tree_find_item_class(row, QQuickItem::staticMetaObject))
            red = red || item->property("color").value<QColor>() == QColor(QStringLiteral("#F44336"));
        QVERIFY(red);
        shot("report_menu.png");
        click(row);
        advance(0.3);
        QTRY_VERIFY(!menu);
        QObject *report = nullptr;
        // The report dialog is looked up by its title among the window's objects, and it has to be
        // visible, so that one lingering after being closed is not taken for it.
        for (QObject *child : root()->findChildren<QObject *>())
            if (child->property("title").toString() == QStringLiteral("Report preset") && child->property("visible").toBool())
                report = child;
        QVERIFY(report);
    }

    // The cloud name with tags must come through unchanged, as reading a preset does not escape
    // it. The mapping_id of the cloud row is not compared, since online presets are checked by
    // preset_id instead.
    void what_the_browser_reads_of_a_preset_data()
    {
        QTest::addColumn<QVariant>("preset");
        QTest::addColumn<bool>("online");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("image");
        QTest::addColumn<qint64>("mapping_id");
        QTest::newRow("cloud preset") << cloud_preset(1, ME, "<i>x</i>") << true << "<i>x</i>"
                                      << "https://service.example/previews/1.png" << qint64(0);
        QTest::newRow("local preset") << local_preset(4) << false << "Classic" << "/tmp/p.png" << qint64(4);
        // 1e300 is a valid double but far outside the range of qint64, so the id has to become 0
        // and not the result of an overflowing conversion. The text "abc" in the next row ends at
        // 0 as well.
        QTest::newRow("local id beyond a whole number")
            << QVariant(QVariantMap{{"mapping_id", 1e300}, {"name", "Big"}}) << false << "Big" << "" << qint64(0);
        QTest::newRow("local id no number")
            << QVariant(QVariantMap{{"mapping_id", "abc"}, {"name", "Text"}}) << false << "Text" << "" << qint64(0);
    }

    void what_the_browser_reads_of_a_preset()
    {
        QFETCH(QVariant, preset);
        QFETCH(bool, online);
        QFETCH(QString, name);
        QFETCH(QString, image);
        QFETCH(qint64, mapping_id);
        const QVariantMap fields = PresetBrowserSupport::preset_fields(preset);
        QCOMPARE(fields.value("online").toBool(), online);
        QCOMPARE(fields.value("name").toString(), name);
        QCOMPARE(fields.value("preview_image_path").toString(), image);
        if (online) {
            QCOMPARE(fields.value("preset_id").toLongLong(), 1);
            QCOMPARE(fields.value("rating").toDouble(), 4.5);
        } else {
            QCOMPARE(fields.value("mapping_id").toLongLong(), mapping_id);
            QCOMPARE(fields.value("rating").toDouble(), 5.0);
        }
    }

private:
    // Moves the clock in frames of 1/60 s, so 0.3 s is 18 steps and animations pass through their
    // middle states. The 20 ms of real waiting then let the event loop deliver posted events and
    // deferred deletions.
    void advance(double seconds)
    {
        m_clock.advance_in_steps(seconds, 1.0 / 60);
        QTest::qWait(20);
    }
    // The 0.3 s let the menu finish opening before a row is clicked. The delay of a row counts
    // from its own release, so this time does not shorten it.
    void open_menu()
    {
        click(m_button);
        advance(0.3);
    }
    QQuickItem *root() const { return m_harness->window()->contentItem(); }
    // A row and the label inside it can carry the same text; asking for a release() signal picks
    // the pressable one. Hidden or zero-width items are passed over. Without a match the result is
    // null, which click() reports as a failure.
    QQuickItem *find_text(const QString &text) const
    {
        QQuickItem *found = nullptr;
        for (QQuickItem *item : tree_find_item_class(root(), QQuickItem::staticMetaObject))
            if (item->isVisible() && item->property("text").toString() == text && item->width() > 0
                && item->metaObject()->indexOfSignal("release()") >= 0)
                found = item; // the last made: the popup on top
        return found;
    }
    QObject *shown_dialog() const { return m_button->property("dialog").value<QObject *>(); }
    void click(QQuickItem *item) { click_middle(m_harness->window(), item); }
    // Writes pictures only when BRIMLA_SHOT_DIR names a directory, so an ordinary run leaves no
    // files.
    void shot(const char *name)
    {
        if (!qEnvironmentVariableIsEmpty("BRIMLA_SHOT_DIR"))
            m_harness->grab_window().save(QDir(qEnvironmentVariable("BRIMLA_SHOT_DIR")).filePath(QString::fromLatin1(name)));
    }

    // Declared before m_harness, so it is destroyed after it and outlives a window still open at
    // the end. The one clock serves all tests and is not set back between them, so delays have to
    // be measured as differences.
    ManualClock m_clock{100.0};
    std::unique_ptr<RenderHarness> m_harness;
    QQuickItem *m_button = nullptr;
};

// Supplies main() with the application object and runs the private slots. The moc output is
// included after it because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestPresetsButton)
#include "tst_presets_button.moc"
