/*
 * Runs file requests through the QML FileChooser singleton in a real window and checks which
 * dialog opens and what the callback receives. Answers are delivered on the manual clock, so a
 * test calls m_clock.advance(0) before reading them, while popups, list entries and focus follow
 * the real event loop and are awaited with QTRY macros. The service is one shared instance with
 * one current dialog, so cleanup() has to close whatever a test leaves open. Both the platform
 * dialog and the in-app chooser that replaces it are covered.
 */
#include "core/quick/item_tree.h"
#include "core/timing/clock.h"
#include "uix/file/file_chooser.h"
#include "uix/testing/render_harness.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace brimla;
using namespace brimla::uix;
using namespace brimla::testing;

namespace {

// Requests go through the QML singleton, as the editors' QML makes them; answers are recorded
// with the number of the request.
const char* SCENE = R"(
import QtQuick
import Brimla.Uix
Item {
    id: scene
    anchors.fill: parent
    property var answers: []
    function request(n, folder, filters, mode) {
        FileChooser.open_file_browser("Import Image", false, folder, filters,
                                      function(paths, confirmed) {
                                          scene.answers = scene.answers.concat([[n, paths, confirmed]])
                                      }, mode)
    }
    function button(d, text) {
        for (const b of d.buttons) if (b.text === text) return b
        return null
    }
}
)";

// Gives the item's middle in scene coordinates, which are what the mouse functions expect for the
// window. An item that has not been laid out has no size and would give its corner instead, so
// callers wait for a width above 0 where entries are created late.
QPoint center_of(const QQuickItem* item)
{
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

}  // namespace

class TestFileChooser : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    // Shared by all tests and filled once by initTestCase(); the folder is deleted together with
    // the test object.
    QTemporaryDir m_dir;
    // Created in init() and deleted in cleanup(), so each test gets a fresh window. m_root comes
    // from its show() and is set again each time.
    RenderHarness* m_h = nullptr;
    QQuickItem* m_root = nullptr;

    // The default filter is a single entry, a list with a label first and its patterns after it.
    // Arguments travel as QVariant because untyped parameters of a QML function have that type for
    // invokeMethod.
    void request(int n, const QVariantList& filters = {QStringList{"image", "*.png", "*.jpg", "*.jpeg"}},
                 const QString& mode = QStringLiteral("open"))
    {
        QMetaObject::invokeMethod(m_root, "request", Q_ARG(QVariant, n), Q_ARG(QVariant, m_dir.path()),
                                  Q_ARG(QVariant, filters), Q_ARG(QVariant, mode));
    }
    // Each entry is [n, paths, confirmed] in order of arrival, not in order of request. The in-app
    // browser test stores bare path lists instead.
    QVariantList answers() { return m_root->property("answers").toList(); }
    QObject* dialog() { return FileChooserService::instance().current_dialog(); }
    QQuickItem* find(const QString& name)
    {
        // Searches from the window's content item rather than from m_root, so that items placed
        // outside the scene's root, such as popups, are found too.
        return tree_find_item(m_h->window()->contentItem(), "objectName", name);
    }
    void click(const QPoint& p) { QTest::mouseClick(m_h->window(), Qt::LeftButton, {}, p); }
    // The search runs in QML because it walks the dialog's buttons list there. The result is null
    // if no button has this text.
    QQuickItem* dialog_button(const QString& text)
    {
        QVariant b;
        QMetaObject::invokeMethod(m_root, "button", Q_RETURN_ARG(QVariant, b),
                                  Q_ARG(QVariant, QVariant::fromValue(dialog())), Q_ARG(QVariant, text));
        return qobject_cast<QQuickItem*>(b.value<QObject*>());
    }

    // Clicks the entry of a file in the open dialog.
    void choose_in_dialog(const QUrl& file)
    {
        QQuickItem* entry = nullptr;
        // The entry appears some time after the dialog opens, so the lookup is repeated until it
        // exists and has a width to click on.
        QTRY_VERIFY((entry = tree_find_item(m_h->window()->contentItem(), "file", file)) && entry->width() > 0);
        click(center_of(entry));
        QTRY_COMPARE(dialog()->property("selectedFile").toUrl(), file);
    }

private slots:
    void initTestCase()
    {
        QDir(m_dir.path()).mkpath("laps");
        // Against the image filter dial.png must be listed and notes.txt must not. Opening the
        // files for writing is enough to create them empty.
        for (const char* name : {"dial.png", "notes.txt"}) {
            QFile f(m_dir.filePath(name));
            f.open(QIODevice::WriteOnly);
        }
    }
    void init()
    {
        Clock::set_default_clock(&m_clock);
        // Set before every test because the service outlives them and one test points it at a
        // missing dialog.
        FileChooserService::instance().set_platform_dialog_url(
            QStringLiteral("qrc:/qt/qml/Brimla/Uix/file/PlatformFileDialog.qml"));
        m_h = new RenderHarness(QSize(1000, 700));
        m_root = m_h->show(SCENE);
        QVERIFY2(m_root, qPrintable(m_h->errors().join('\n')));
    }
    void cleanup()
    {
        // Only the platform dialog has a fileMode property and is closed with reject; the in-app
        // chooser is closed with dismiss.
        if (QObject* d = dialog())
            QMetaObject::invokeMethod(d, d->property("fileMode").isValid() ? "reject" : "dismiss");
        // Closing may have queued an answer whose callback uses the scene, so it is delivered
        // while the window still exists. Objects waiting in deleteLater() are then destroyed at
        // once, before the harness goes.
        m_clock.advance(0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_h;
        m_h = nullptr;
        Clock::set_default_clock(nullptr);
    }

    void the_platform_dialog_answers_on_the_main_loop()
    {
        request(1);
        QObject* d = dialog();
        QVERIFY(d);
        QVERIFY(FileChooserService::instance().file_thread_running());
        QCOMPARE(d->property("title").toString(), QStringLiteral("Import Image"));
        // The label and its patterns are joined in the form Qt's file dialogs take, "image (*.png
        // *.jpg *.jpeg)".
        QCOMPARE(d->property("nameFilters").toStringList(), QStringList{"image (*.png *.jpg *.jpeg)"});
        QCOMPARE(d->property("currentFolder").toUrl(), QUrl::fromLocalFile(m_dir.path()));
        // The user picks the file in the dialog and accepts it.
        choose_in_dialog(QUrl::fromLocalFile(m_dir.filePath("dial.png")));
        QMetaObject::invokeMethod(d, "accept");
        // Nothing reaches the caller before the main loop's next turn.
        QVERIFY(answers().isEmpty());
        QVERIFY(!FileChooserService::instance().file_thread_running());
        // Advancing by 0 runs what is already due without moving the time.
        m_clock.advance(0);
        QCOMPARE(answers().size(), 1);
        const QVariantList a = answers().first().toList();
        QCOMPARE(a.at(1).toStringList(), QStringList{m_dir.filePath("dial.png")});
        QVERIFY(!a.at(2).isValid());  // "open" mode: the paths alone
    }

    void a_request_while_the_dialog_is_open_gets_an_empty_answer()
    {
        request(1);
        QObject* first = dialog();
        QVERIFY(first);
        request(2);
        QCOMPARE(dialog(), first);  // one platform dialog
        m_clock.advance(0);
        // The refused request 2 is answered while request 1 still waits, which is why the request
        // number is recorded with each answer.
        QCOMPARE(answers().size(), 1);
        QCOMPARE(answers().first().toList().at(0).toInt(), 2);
        QCOMPARE(answers().first().toList().at(1).toStringList(), QStringList{});
        // Cancelling the open one answers it with an empty list too.
        QMetaObject::invokeMethod(first, "reject");
        m_clock.advance(0);
        QCOMPARE(answers().size(), 2);
        QCOMPARE(answers().last().toList().at(0).toInt(), 1);
        QCOMPARE(answers().last().toList().at(1).toStringList(), QStringList{});
        // And the next request opens a dialog again.
        request(3);
        QVERIFY(dialog());
        QVERIFY(dialog() != first);
    }

    void save_mode_reports_that_the_dialog_asked_about_overwriting()
    {
        // A plain pattern without a label is a valid filter as well.
        request(1, {"*.png"}, QStringLiteral("save"));
        QObject* d = dialog();
        QVERIFY(d);
        QCOMPARE(d->property("save_mode").toBool(), true);
        // dial.png already exists, so picking it is the case in which overwriting matters. The
        // third value of the answer must then be true.
        choose_in_dialog(QUrl::fromLocalFile(m_dir.filePath("dial.png")));
        QMetaObject::invokeMethod(d, "accept");
        m_clock.advance(0);
        QCOMPARE(answers().size(), 1);
        QCOMPARE(answers().first().toList().at(2).toBool(), true);
    }

    void without_a_platform_dialog_the_in_app_chooser_opens()
    {
        FileChooserService::instance().set_platform_dialog_url(QStringLiteral("qrc:/no/such/Dialog.qml"));
        // The expected warning has to be registered before the request that prints it, and the
        // test fails if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("FileChooser: The platform dialog is missing"));
        request(1);
        QVERIFY(!FileChooserService::instance().file_thread_running());
        m_clock.advance(0);
        QObject* d = dialog();
        QVERIFY(d);
        QTRY_VERIFY(d->property("opened").toBool());
        QQuickItem* name = find("name_field");
        QVERIFY(name);
        // The hint shows the patterns only; the label "image" is dropped.
        QCOMPARE(name->property("placeholderText").toString(), QStringLiteral("Filename: *.png,*.jpg,*.jpeg"));
        // Only the filter's files, the folders and the way up are listed.
        QTRY_VERIFY(find("icon_entry_dial.png"));
        QVERIFY(find("icon_entry_laps"));
        QVERIFY(!find("icon_entry_notes.txt"));
        // SELECT without a file does nothing.
        click(center_of(dialog_button("SELECT")));
        m_clock.advance(0);
        QVERIFY(answers().isEmpty());
        QVERIFY(d->property("opened").toBool());
        // A bare typed name joins the shown folder.
        click(center_of(name));
        // Key clicks go to the item with the active focus, so typing has to wait for the field.
        QTRY_VERIFY(name->hasActiveFocus());
        for (QChar c : QStringLiteral("lap.png"))
            QTest::keyClick(m_h->window(), c.toLatin1());
        click(center_of(dialog_button("SELECT")));
        m_clock.advance(0);
        QCOMPARE(answers().size(), 1);
        // No lap.png exists in the folder, so a typed name is accepted without a file behind it.
        QCOMPARE(answers().first().toList().at(1).toStringList(), QStringList{m_dir.filePath("lap.png")});
        QTRY_VERIFY(!dialog());
    }

    void the_in_app_browser_selects_opens_and_submits()
    {
        // Called directly from C++, and the callback replaces answers with one entry that is just
        // the path list. That is why the check at the end reads first() as the paths themselves.
        FileChooserService::instance().open_inapp_file_browser(
            QStringLiteral("Import Font"), m_dir.path(), QString(), {QStringLiteral("*.png")},
            [this](const QStringList& paths, bool) { m_root->setProperty("answers", QVariantList{paths}); });
        QObject* d = dialog();
        QVERIFY(d);
        QTRY_VERIFY(d->property("opened").toBool());
        QQuickItem* dial = nullptr;
        QTRY_VERIFY((dial = find("icon_entry_dial.png")) && dial->width() > 0);
        click(center_of(dial));
        // Selecting an entry puts its full path into the name field, not the bare name.
        QTRY_COMPARE(find("name_field")->property("text").toString(), m_dir.filePath("dial.png"));
        // A click on a folder shows it.
        click(center_of(find("icon_entry_laps")));
        QTRY_COMPARE(find("path_line")->property("text").toString(), m_dir.filePath("laps"));
        QQuickItem* up = nullptr;
        // laps is empty, so the way up is what there is to click.
        QTRY_VERIFY((up = find("icon_entry_../")) && up->width() > 0);
        click(center_of(up));
        QTRY_COMPARE(find("path_line")->property("text").toString(), QDir::cleanPath(m_dir.path()));
        // A double click on a file submits it.
        QTRY_VERIFY((dial = find("icon_entry_dial.png")) && dial->width() > 0);
        // dial was looked up again above, because the first pointer may belong to an entry that
        // went away when the folder changed. This single click only selects; together with the
        // double click there must still be exactly one answer.
        click(center_of(dial));
        QTest::mouseDClick(m_h->window(), Qt::LeftButton, {}, center_of(dial));
        m_clock.advance(0);
        QCOMPARE(answers().size(), 1);
        QCOMPARE(answers().first().toStringList(), QStringList{m_dir.filePath("dial.png")});
        QTRY_VERIFY(!dialog());
    }
};

QTEST_MAIN(TestFileChooser)
#include "tst_file_chooser.moc"
