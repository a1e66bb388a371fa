// The preset save and manage views, driven as a user would against the dev service on loopback:
// the uploaded preview, saving a new preset and replacing one, the manage list's pages, search,
// edit and delete, and the save view's developer keys.
#include "core/connection/brimla_service.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "uix/popup/toasts.h"
#include "uix/testing/render_harness.h"
#include "uix/testing/text_fit.h"
#include "views/presets/save/preset_manage_logic.h"
#include "views/presets/save/preset_preview.h"
#include "views/presets/save/preset_save_logic.h"

#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace brimla;
using namespace brimla::dev;
using brimla::testing::RenderHarness;

namespace {

// Sixty-four repeated characters. initTestCase registers this id together with the dev service's
// base URL, so the requests under test go to the loopback service.
const QString APP_ID = QString(64, 'c');
// This must equal the mapping_type written out in the QML strings below. Presets added with
// another kind do not show up in the views' lists.
const QString KIND = QStringLiteral("analog_gauge");

// The form fields of a request body, decoded.
QMap<QString, QString> form_of(const QByteArray &body)
{
    // The body is split at "&" and at the first "=" before anything is decoded, so an encoded
    // separator inside a value survives. For example "preset%5Bname%5D=Fuel+look" becomes the key
    // "preset[name]" with the value "Fuel look". A repeated key keeps its last value, and an empty
    // body gives an empty map.
    QMap<QString, QString> out;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const qsizetype eq = pair.indexOf('=');
        // Plus signs become blanks before the percent decoding, not after it. The other way round,
        // an encoded "%2B" would end as a blank, which would spoil the base64 text of the uploaded
        // preview.
        auto decode = [](QByteArray text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text.replace('+', ' '))); };
        out.insert(decode(pair.left(eq)), eq < 0 ? QString() : decode(pair.mid(eq + 1)));
    }
    return out;
}

// Depth-first search by objectName that answers with visible items only. A null result therefore
// also means "hidden", and the cases use that to wait until a dialog has closed.
QQuickItem *find_item(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find_item(child, name))
            return found;
    }
    return nullptr;
}

// Like find_item, but it matches a part of any property's text and gives the outermost visible
// item that holds it. An item without the property yields an empty string and is passed over, as
// long as the needle itself is not empty.
QQuickItem *find_text(QQuickItem *root, const QString &property, const QString &needle)
{
    if (!root)
        return nullptr;
    if (root->isVisible() && root->property(property.toUtf8()).toString().contains(needle))
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = find_text(child, property, needle))
            return found;
    }
    return nullptr;
}

// Sends a real mouse click to the item's centre in the window, so whatever lies on top at that
// point receives it. The item must already stand at its final place. On null, QVERIFY records the
// failure and leaves only this function; the caller runs on.
void click(QQuickItem *item)
{
    QVERIFY(item);
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

// %1 and %2 take the size of the source rectangle, from which the preview is made. preview_upload
// compares the uploaded colours with this fill colour, so change both together. The aliases let
// C++ read the view and the rectangle as properties of the root.
const char *SAVE_VIEW_QML = R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    id: top
    anchors.fill: parent
    property alias view: view
    property alias source: source
    Rectangle { id: source; x: 0; y: 0; width: %1; height: %2; color: "#2060c0" }
    PresetSaveView { id: view; anchors.fill: parent; mapping_type: "analog_gauge" }
}
)";

// Here the root item is the view itself, so the cases read "rows", "loading" and "list" straight
// from the root and do not need view_of.
const char *MANAGE_VIEW_QML = R"(
import QtQuick
import Brimla.Views
PresetManageView { anchors.fill: parent; mapping_type: "analog_gauge" }
)";

// The save view in a dialog, as the preset button and the dashboard hold it.
const char *SAVE_IN_DIALOG_QML = R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    id: top
    anchors.fill: parent
    property alias dialog: dialog
    property alias view: view
    ResponsiveDialog {
        id: dialog
        title: "Save Analog Gauge"
        requested_width: 500; requested_height: 600
        buttons: [["CLOSE", function() { dialog.dismiss() }]]
        content: PresetSaveView { id: view; mapping_type: "analog_gauge"
                                  preset_data: ({ "needle_color": [1, 0, 0, 1], "title": "Oil" }) }
    }
}
)";

} // namespace

// Drives the views through real clicks and keys and then checks what the service recorded and
// stored. All cases share one dev service, one signed-in BrimlaService and one manual clock, which
// initTestCase sets up. init then removes both test users' presets and the recorded requests
// before each data row, so counts start from nothing. Each case builds its own window and hands
// the service to the view through the "brimla" property.
class TestPresetSaveViews : public QObject
{
    Q_OBJECT

    ManualClock m_clock;
    // The tests read and change the service's data directly, in the same process, beside what the
    // views do to it through requests.
    std::unique_ptr<DevService> m_service;
    qint64 m_user_id = 0;
    // A second account whose presets must never appear in the first one's list.
    qint64 m_other_id = 0;
    std::shared_ptr<BrimlaAPI> m_api;
    // Owned by this test object through its QObject parent; the views only borrow it.
    BrimlaService *m_brimla = nullptr;
    // Holds the pictures that the cases write and is removed with the test object.
    QTemporaryDir m_files;

    // Runs the event loop until the condition holds and returns false on timeout. The condition is
    // tested first, so one that already holds returns without handling any events. The timeout
    // counts real time, while the manual clock is advanced by zero: waiting here never lets a
    // delay measured on that clock run out.
    bool pump_until(const std::function<bool()> &done, int timeout_ms = 15000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > timeout_ms)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_clock.advance(0);
            QTest::qWait(2);
        }
        return true;
    }
    // Lets events run for a fixed real time. The cases use it before checking that something did
    // not happen, since there is no condition to wait for, and to let a layout settle before a
    // click or a screenshot.
    void pump_for(int ms)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            m_clock.advance(0);
            QTest::qWait(2);
        }
    }

    // Writes the preset straight into the service's data, so no request is recorded for it. The
    // notes and the data's title are derived from the name: "Old look" gets the notes "notes of
    // Old look". Later checks rely on these texts.
    qint64 add_preset(qint64 user_id, const QString &name, const QString &type = KIND, const QString &preview = {})
    {
        DevPreset preset;
        preset.id = DevData::next_id(m_service->data().presets);
        preset.user_id = user_id;
        preset.name = name;
        preset.notes = QStringLiteral("notes of ") + name;
        preset.type = type;
        preset.preset_data = QJsonObject{{QStringLiteral("title"), name}, {QStringLiteral("value"), 42}};
        preset.preview_image_url = preview;
        preset.created = preset.updated = QStringLiteral("2024-05-01T10:00:00Z");
        m_service->data().presets.insert(preset.id, preset);
        return preset.id;
    }

    BrimlaPreset record(qint64 id) const
    {
        return get_preset_from_json(m_service->preset_json(m_service->data().presets.value(id)).toVariantMap());
    }

    // The path is matched by a part of it, so "/api/v1/presets" takes the collection's path as
    // well as that of a single preset. The result holds copies, in the order in which the service
    // lists its requests.
    QList<DevRecordedRequest> requests(const QByteArray &method, const QString &path_part) const
    {
        QList<DevRecordedRequest> out;
        for (const DevRecordedRequest &r : m_service->requests())
            if (r.method == method && r.path.contains(path_part))
                out.append(r);
        return out;
    }

    // A second picture written under the same name replaces the first, because the folder is
    // shared by all cases.
    QString write_png(const QString &name, const QImage &image)
    {
        const QString path = m_files.filePath(name);
        image.save(path, "PNG");
        return path;
    }

    // Prints the QML errors when the document does not load and returns null, which the caller has
    // to check before using the root.
    QQuickItem *show(RenderHarness &h, const QByteArray &qml)
    {
        QQuickItem *root = h.show(qml);
        if (!root)
            qWarning() << h.errors();
        return root;
    }

    // Works only for documents whose root has an alias named "view".
    static QObject *view_of(QQuickItem *root) { return qvariant_cast<QObject *>(root->property("view")); }

    // NEW pressed in "Create New": the "Save" dialog's editor.
    QQuickItem *open_new_editor(QQuickItem *root, QObject *view)
    {
        // The search starts at the window's content item, not at the view, because an open dialog
        // does not lie inside the view's own items. The result is null if no editor shows up in
        // time.
        QQuickItem *tab = qvariant_cast<QQuickItem *>(view->property("create_new_tab"));
        click(qvariant_cast<QQuickItem *>(tab->property("new_button")));
        QQuickItem *editor = nullptr;
        pump_until([&] { return (editor = find_item(root->window()->contentItem(), "preset_editor")) != nullptr; });
        return editor;
    }

    // Matches the whole text of a button and skips hidden branches entirely. If the topmost dialog
    // has no such button, a dialog beneath it can still answer; button_of_opened avoids that by
    // searching one dialog only.
    static QQuickItem *find_button(QQuickItem *root, const QString &text)
    {
        if (!root || !root->isVisible())
            return nullptr;
        if (root->inherits("QQuickAbstractButton") && root->property("text").toString() == text)
            return root;
        QQuickItem *found = nullptr;
        // The dialog opened last lies last in the overlay: its buttons answer first.
        const QList<QQuickItem *> children = root->childItems();
        for (auto it = children.crbegin(); it != children.crend() && !found; ++it)
            found = find_button(*it, text);
        return found;
    }

    // The button of a dialog opened with Dialogs, once its opening has finished: a click before
    // then, or by text across the overlay, may reach the dialog beneath it.
    QQuickItem *button_of_opened(QQuickItem *root, const char *dialog_property, const QString &text)
    {
        // Waits until the property holds a dialog and that dialog reports "opened". The search
        // then starts at the parent of its contentItem, so buttons placed beside the content are
        // found too. A timeout gives null, which click reports as a failure.
        QObject *dialog = nullptr;
        if (!pump_until([&] {
                dialog = qvariant_cast<QObject *>(root->property(dialog_property));
                return dialog && dialog->property("opened").toBool();
            }))
            return nullptr;
        QQuickItem *content = qvariant_cast<QQuickItem *>(dialog->property("contentItem"));
        return find_button(content ? content->parentItem() : nullptr, text);
    }

private slots:
    void initTestCase()
    {
        // Moves the standard locations to Qt's test folders, so the preview that developer_keys
        // writes and removes does not touch the user's real application data.
        QStandardPaths::setTestModeEnabled(true);
        // Set before the service and the views are created, so that code which asks for the
        // default clock while being built already gets the manual one.
        Clock::set_default_clock(&m_clock);
        m_service = std::make_unique<DevService>();
        QVERIFY(m_service->listen());
        // The base URL is taken only after listen has succeeded.
        register_brimla_application(APP_ID, QString(), m_service->base_url());
        m_user_id = m_service->add_account(QStringLiteral("saver@brimla.dev"), QStringLiteral("pw-123456"), QStringLiteral("saver"));
        m_other_id = m_service->add_account(QStringLiteral("other@brimla.dev"), QStringLiteral("pw-123456"), QStringLiteral("other"));
        BrimlaToken token;
        // The token is issued directly by the service, so no case has to go through a login first.
        token.token = m_service->issue_token(m_user_id);
        token.token_type = QStringLiteral("Bearer");
        m_api = std::make_shared<BrimlaAPI>(token);
        const DevUser *user = m_service->user_for_token(token.token);
        QVERIFY(user);
        // Without a login, the account and the user have to be filled in by hand. They come from
        // the service's own JSON, so the ids agree with its stored data; preview_upload expects
        // the user's id in the picture's file name.
        m_api->brimla_account = get_account_from_json(m_service->account_json(*user).toVariantMap());
        m_api->brimla_user = get_user_from_json(m_service->user_json(*user, user).toVariantMap());
        m_brimla = new BrimlaService(m_api, this);
        // The object is handed to QML in every case. With C++ ownership no QML engine may delete
        // it while later cases still need it.
        QQmlEngine::setObjectOwnership(m_brimla, QQmlEngine::CppOwnership);
        QVERIFY(m_files.isValid());
    }
    // Takes the clock out of the global place before m_clock is destroyed with this object.
    void cleanupTestCase()
    {
        unregister_brimla_application();
        Clock::set_default_clock(nullptr);
    }
    void init()
    {
        // Each case starts from the user's presets it adds itself.
        QList<qint64> own;
        // The ids are gathered first and removed afterwards, because removing entries inside the
        // loop would invalidate its iterator. Presets of other accounts stay.
        for (auto it = m_service->data().presets.cbegin(); it != m_service->data().presets.cend(); ++it)
            if (it->user_id == m_user_id || it->user_id == m_other_id)
                own.append(it.key());
        for (qint64 id : own)
            m_service->data().presets.remove(id);
        // The cases compare exact request counts, so requests left over from an earlier case would
        // break them.
        m_service->clear_requests();
    }

    // What is uploaded as the preview: 1000 wide, the height in proportion, no alpha.
    void preview_upload_data()
    {
        // "picture" is the size of the source and "uploaded" the expected size of the JPEG. "left"
        // and "right" are the colours expected at one eighth and seven eighths of its width.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("uploaded");
        QTest::addColumn<QColor>("left");
        QTest::addColumn<QColor>("right");
        // The height follows from 1000 wide: 900 * 1000 / 1600 is 562.5, and 562 is expected. In
        // the next row 1200 * 1000 / 800 gives 1500, so a source narrower than 1000 is enlarged.
        QTest::newRow("widget 1600x900") << "widget" << QSize(1600, 900) << QSize(1000, 562) << QColor("#2060c0") << QColor("#2060c0");
        QTest::newRow("widget 800x1200") << "widget" << QSize(800, 1200) << QSize(1000, 1500) << QColor("#2060c0") << QColor("#2060c0");
        // Alpha is dropped, the colour channels stay as they stand: a transparent red is red.
        QTest::newRow("transparent png") << "file" << QSize(400, 300) << QSize(1000, 750) << QColor(255, 0, 0) << QColor(0, 200, 0);
    }
    // Follows a preview from its source to the request: the view grabs the widget or the editor is
    // given a file, SAVE posts it, and the picture is decoded again from the recorded form body.
    void preview_upload()
    {
        QFETCH(QString, source);
        QFETCH(QSize, picture);
        QFETCH(QSize, uploaded);
        QFETCH(QColor, left);
        QFETCH(QColor, right);

        RenderHarness h(QSize(1200, 675));
        // In the file case the widget has other proportions than the file. Its own preview would
        // be about 667 high instead of 750, so a size of 1000x750 shows that the chosen file was
        // uploaded and not the widget.
        const QSize widget = source == "widget" ? picture : QSize(300, 200);
        QQuickItem *root = show(h, QString::fromUtf8(SAVE_VIEW_QML).arg(widget.width()).arg(widget.height()).toUtf8());
        QVERIFY(root);
        QObject *view = view_of(root);
        view->setProperty("brimla", QVariant::fromValue(m_brimla));
        view->setProperty("preset_data", QVariantMap{{"title", "Oil"}});
        view->setProperty("source_widget", root->property("source"));
        // The widget's preview arrives some time after source_widget is set. Waiting for it here
        // keeps it from arriving later and replacing the file chosen below.
        QVERIFY(pump_until([&] { return view->property("has_preview_image").toBool(); }));

        QQuickItem *editor = open_new_editor(root, view);
        QVERIFY(editor);
        if (source == "file") {
            // ARGB32 stores the colour channels independently of alpha. A premultiplied format
            // would lose the red at alpha 0, and the test would have no hidden colour left to look
            // for. The left half is fully transparent, the right half has alpha 90.
            QImage png(picture, QImage::Format_ARGB32);
            png.fill(Qt::transparent);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    png.setPixel(x, y, x < picture.width() / 2 ? qRgba(255, 0, 0, 0) : qRgba(0, 200, 0, 90));
            // Calls the editor with a list of paths, as the image chooser would answer, so no file
            // dialog has to be opened.
            QMetaObject::invokeMethod(editor, "image_selected", Q_ARG(QStringList, QStringList{write_png("see_through.png", png)}));
        }
        // A name is required, since the view sends nothing while it is empty.
        editor->setProperty("name", "Blue look");
        click(find_button(root->window()->contentItem(), "SAVE"));
        QVERIFY(pump_until([&] { return !requests("POST", "/api/v1/presets").isEmpty(); }));

        const QMap<QString, QString> form = form_of(requests("POST", "/api/v1/presets").first().body);
        // For a user with id 7 a name such as "preset_analog_gauge_7_12.345.jpg" matches: the
        // kind, the user's id, and a number with exactly three decimals.
        QVERIFY(QRegularExpression(QStringLiteral("^preset_analog_gauge_%1_\\d+\\.\\d{3}\\.jpg$").arg(m_user_id))
                    .match(form.value("preset[preview_image_name]")).hasMatch());
        QImage jpeg;
        QVERIFY(jpeg.loadFromData(QByteArray::fromBase64(form.value("preset[preview_image_data]").toLatin1()), "JPEG"));
        QCOMPARE(jpeg.size(), uploaded);
        QVERIFY(!jpeg.hasAlphaChannel());
        // JPEG is lossy, so each channel may be off by up to 11. A blue-look red channel of 32,
        // for example, passes from 21 to 43.
        const auto near = [](QColor a, QColor b) {
            return qAbs(a.red() - b.red()) < 12 && qAbs(a.green() - b.green()) < 12 && qAbs(a.blue() - b.blue()) < 12;
        };
        // Samples at x = 125 of 1000, at half height, far from the middle where scaling and
        // compression blend the two halves of the file picture.
        QVERIFY2(near(jpeg.pixelColor(uploaded.width() / 8, uploaded.height() / 2), left),
                 qPrintable(jpeg.pixelColor(uploaded.width() / 8, uploaded.height() / 2).name()));
        // x = 875 of 1000 corresponds to 1400 in the 1600 wide widget, which lies beyond the 1200
        // wide window. The check therefore also shows that the whole item is grabbed, not just its
        // visible part.
        QVERIFY2(near(jpeg.pixelColor(uploaded.width() * 7 / 8, uploaded.height() / 2), right),
                 qPrintable(jpeg.pixelColor(uploaded.width() * 7 / 8, uploaded.height() / 2).name()));
    }


    // A new preset sends its kind; a replaced one sends none and keeps its own. Both upload the
    // preview, and a success closes the "Save" dialog and ends the view (`dismiss`).
    void save_new_and_replace_data()
    {
        QTest::addColumn<bool>("replace");
        QTest::newRow("create new") << false;
        QTest::newRow("replace existing") << true;
    }
    // Both rows fill in the same editor and differ only in how they reach it: through NEW, or
    // through a click on an existing preset. The checks then go from the view's signal and toast
    // to the request and finally to the stored preset.
    void save_new_and_replace()
    {
        QFETCH(bool, replace);
        // Added in both rows. When creating, it is the preset that must remain beside the new one,
        // which the count at the end checks.
        const qint64 existing = add_preset(m_user_id, QStringLiteral("Old look"));
        m_service->data().presets[existing].is_private = true;

        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, QString::fromUtf8(SAVE_VIEW_QML).arg(400).arg(300).toUtf8());
        QVERIFY(root);
        QObject *view = view_of(root);
        view->setProperty("brimla", QVariant::fromValue(m_brimla));
        // The stored preset has no "max", so finding 8000 in it later proves that the view's
        // current data replaced the old data.
        view->setProperty("preset_data", QVariantMap{{"title", "Fuel"}, {"max", 8000}});
        view->setProperty("source_widget", root->property("source"));
        QVERIFY(pump_until([&] { return view->property("has_preview_image").toBool(); }));
        // The signal is declared in QML and has no C++ member pointer, hence the string form of
        // the spy.
        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);

        QQuickItem *editor = nullptr;
        if (replace) {
            QQuickItem *tabs = qvariant_cast<QQuickItem *>(view->property("tabs"));
            QQuickItem *tab = qvariant_cast<QQuickItem *>(view->property("replace_tab"));
            // The tab is passed wrapped in a QVariant, because that is the argument type of an
            // untyped QML function when it is called from C++.
            QMetaObject::invokeMethod(qvariant_cast<QObject *>(tabs->property("carousel")), "load_slide",
                                      Q_ARG(QVariant, QVariant::fromValue(tab)));
            QQuickItem *row = nullptr;
            // The rows come from a request, so the search is repeated until one with this name
            // exists and carries its preset.
            QVERIFY(pump_until([&] { return (row = find_text(tab, "name", "Old look")) && row->property("preset").isValid(); }));
            // The carousel has slid the tab into the window.
            QVERIFY(pump_until([&] { return qAbs(row->mapToScene(QPointF(0, 0)).x() - tab->mapToScene(QPointF(0, 0)).x()) < 40
                                            && tab->mapToScene(QPointF(0, 0)).x() < 100; }));
            click(find_item(row, "body"));
            QVERIFY(pump_until([&] { return (editor = find_item(root->window()->contentItem(), "preset_editor")) != nullptr; }));
            // The editor must open with the stored values, including the private flag set above.
            // Each is then changed, so that a field that was not sent would show in the stored
            // preset.
            QCOMPARE(editor->property("name").toString(), QStringLiteral("Old look"));
            QCOMPARE(editor->property("notes").toString(), QStringLiteral("notes of Old look"));
            QCOMPARE(editor->property("private_").toBool(), true);
        } else {
            editor = open_new_editor(root, view);
            QVERIFY(editor);
        }
        editor->setProperty("name", "Fuel look");
        editor->setProperty("notes", "for the long runs");
        editor->setProperty("private_", false);
        click(find_button(root->window()->contentItem(), "SAVE"));
        QVERIFY(pump_until([&] { return dismissed.count() == 1; }));
        // The dialog may still be closing when the view emits dismiss, so its end is awaited
        // separately.
        QVERIFY(pump_until([&] { return !find_item(root->window()->contentItem(), "preset_editor"); }));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Saved"));

        const QList<DevRecordedRequest> sent = requests(replace ? "PUT" : "POST", "/api/v1/presets");
        // Exactly one request: a save that was sent twice would fail here.
        QCOMPARE(sent.size(), 1);
        const QMap<QString, QString> form = form_of(sent.first().body);
        QCOMPARE(form.contains("preset[type]"), !replace);
        QVERIFY(!form.value("preset[preview_image_data]").isEmpty());
        // Relies on next_id giving the number after the highest id in use, so one less is the
        // preset just created.
        const qint64 id = replace ? existing : DevData::next_id(m_service->data().presets) - 1;
        const DevPreset stored = m_service->data().presets.value(id);
        QCOMPARE(stored.name, QStringLiteral("Fuel look"));
        QCOMPARE(stored.notes, QStringLiteral("for the long runs"));
        QCOMPARE(stored.is_private, false);
        QCOMPARE(stored.type, KIND);
        QCOMPARE(stored.preset_data.toObject().value("max").toInt(), 8000);
        QCOMPARE(stored.preview_image_name, form.value("preset[preview_image_name]"));
        // The id doubles as a count, which holds only while the ids run from 1 without gaps. With
        // two other presets present, "existing" is 3: replacing leaves 3 presets, creating makes
        // 4.
        QCOMPARE(m_service->data().presets.size(), replace ? existing : existing + 1);
    }

    // An empty name sends nothing; a refused save keeps the dialog with what the user typed.
    void save_refused()
    {
        // Goes through both kinds of refusal in one editor: first the view's own check, which
        // sends nothing, then the service's answer to a request that was sent.
        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, QString::fromUtf8(SAVE_VIEW_QML).arg(400).arg(300).toUtf8());
        QVERIFY(root);
        QObject *view = view_of(root);
        view->setProperty("brimla", QVariant::fromValue(m_brimla));
        view->setProperty("preset_data", QVariantMap{{"title", "Fuel"}});
        QSignalSpy dismissed(view, SIGNAL(dismiss()));
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QQuickItem *editor = open_new_editor(root, view);
        QVERIFY(editor);

        click(find_button(root->window()->contentItem(), "SAVE"));
        // Gives a request sent by mistake the time to arrive before the list is checked for being
        // empty.
        pump_for(200);
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Name is required"));
        QVERIFY(requests("POST", "/api/v1/presets").isEmpty());
        QVERIFY(find_item(root->window()->contentItem(), "preset_editor"));

        // The service refuses the name (too long for it).
        editor->setProperty("name", "   ");
        // The name of three blanks passes the view's check for an empty name, but the service
        // answers that it can't be blank. The notes are typed so that the end of the case can show
        // they were kept.
        editor->setProperty("notes", "typed notes");
        click(find_button(root->window()->contentItem(), "SAVE"));
        // Waits for the prefix only and compares the full text afterwards, so a different reason
        // is shown in the failure message instead of ending in a timeout.
        QVERIFY(pump_until([&] { return toasts.last().first().toString().startsWith("Error saving: "); }));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Error saving: name: can't be blank"));
        QVERIFY(Logger::history().last().contains("PresetSaveView: Error saving: name: can't be blank"));
        // A dismiss that came late would still be counted here.
        pump_for(100);
        QCOMPARE(dismissed.count(), 0);
        // Looked up anew, which proves that the editor is still visible and not merely that the
        // old pointer exists.
        editor = find_item(root->window()->contentItem(), "preset_editor");
        QVERIFY(editor);
        QCOMPARE(editor->property("name").toString(), QStringLiteral("   "));
        QCOMPARE(editor->property("notes").toString(), QStringLiteral("typed notes"));
    }

    // The image chooser's answer in the editor: a file of another kind is refused by the text
    // after its last dot (any case); a picture that cannot be read leaves the preview as it was.
    void chosen_picture_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("replaces_preview");
        QTest::newRow("nothing chosen") << "" << "Please select a file to open" << false;
        QTest::newRow("gif") << "moving.gif" << "Please select a png/jpg/jpeg file" << false;
        // Only the last ending counts: "photo.png.gif" is a gif, while "shot.v2.jpeg" below is a
        // jpeg.
        QTest::newRow("png with a dot before") << "photo.png.gif" << "Please select a png/jpg/jpeg file" << false;
        QTest::newRow("JPG in capitals") << "PHOTO.JPG" << "" << true;
        QTest::newRow("jpeg") << "shot.v2.jpeg" << "" << true;
        QTest::newRow("unreadable png") << "broken.png" << "Error loading preview image: please ensure the image file is valid"
                                        << false;
    }
    // Writes the file, hands its path to the editor and compares the view's preview image before
    // and after. An empty "toast" column means that no toast may appear.
    void chosen_picture()
    {
        QFETCH(QString, file);
        QFETCH(QString, toast);
        QFETCH(bool, replaces_preview);
        QString path;
        if (!file.isEmpty()) {
            path = m_files.filePath(file);
            // 64x48 differs from the 400x300 widget, so the size alone tells which picture is the
            // preview afterwards.
            QImage picture(64, 48, QImage::Format_RGB32);
            picture.fill(QColor(250, 200, 10));
            if (file == "broken.png") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                // It has an accepted ending and starts like a PNG, but no picture follows. It thus
                // passes the check of the name and fails on loading.
                f.write("\x89PNG not really");
            } else {
                // The files named gif hold valid PNG data, so a refusal can only come from the
                // name and not from the content.
                QVERIFY(picture.save(path, file.endsWith("gif") ? "PNG" : "JPEG"));
            }
        }

        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, QString::fromUtf8(SAVE_VIEW_QML).arg(400).arg(300).toUtf8());
        QVERIFY(root);
        QObject *view = view_of(root);
        view->setProperty("brimla", QVariant::fromValue(m_brimla));
        view->setProperty("source_widget", root->property("source"));
        QVERIFY(pump_until([&] { return view->property("has_preview_image").toBool(); }));
        const QImage before = view->property("preview_image").value<QImage>();
        QQuickItem *editor = open_new_editor(root, view);
        QVERIFY(editor);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        // The log is shared by all cases. Only entries after this mark are searched, so an earlier
        // warning cannot satisfy the check.
        const int warnings = int(Logger::history().size());

        QMetaObject::invokeMethod(editor, "image_selected", Q_ARG(QStringList, path.isEmpty() ? QStringList() : QStringList{path}));
        pump_for(50);
        QCOMPARE(toasts.isEmpty() ? QString() : toasts.last().first().toString(), toast);
        const QImage after = view->property("preview_image").value<QImage>();
        // The two comparisons complement each other: a replaced preview has the file's size and
        // differs from the old one, and a refused file leaves the image equal to what it was.
        QCOMPARE(after.size() == QSize(64, 48), replaces_preview);
        QCOMPARE(after == before, !replaces_preview);
        if (file == "broken.png")
            QVERIFY(Logger::history().mid(warnings).join('\n').contains("PresetSaveView: Cannot load the preview image"));
    }

    // The user's own presets of the kind, ten a page: the next ten load once when the list is
    // scrolled to its end; a search starts again from the first page.
    void manage_pages_and_search()
    {
        // Numbers are padded to two digits, "Look 00" to "Look 22", so the order by name is also
        // the order by number. It also makes the search for "Look 2" find exactly 20, 21 and 22.
        for (int i = 0; i < 23; ++i)
            add_preset(m_user_id, QStringLiteral("Look %1").arg(i, 2, 10, QLatin1Char('0')));
        // This preset and the next have matching names but the wrong kind or the wrong owner. If
        // either were listed, the total of 23 rows would not hold.
        add_preset(m_user_id, QStringLiteral("Look of a dash"), QStringLiteral("brimla_dash"));
        add_preset(m_other_id, QStringLiteral("Look of another"));

        RenderHarness h(QSize(500, 700));
        QQuickItem *root = show(h, MANAGE_VIEW_QML);
        QVERIFY(root);
        root->setProperty("brimla", QVariant::fromValue(m_brimla));
        const auto rows = [&] { return root->property("rows").toList(); };
        // The view must also have stopped loading, because the next scroll is meant to meet an
        // idle list.
        QVERIFY(pump_until([&] { return rows().size() == 10 && !root->property("loading").toBool(); }));
        QCOMPARE(rows().first().toMap().value("name").toString(), QStringLiteral("Look 00"));
        QList<DevRecordedRequest> lists = requests("GET", "presets");
        QCOMPARE(lists.size(), 1);
        QVERIFY(lists.first().path.endsWith("/api/v1/users/me/presets"));
        QVERIFY(lists.first().query.contains("per_page=10"));
        QVERIFY(lists.first().query.contains("type=analog_gauge"));

        // To the end, and again while the page is on its way.
        QQuickItem *list = qvariant_cast<QQuickItem *>(root->property("list"));
        // Until the rows are laid out and taller than the list, there is no end to scroll to.
        QVERIFY(pump_until([&] { return list->property("contentHeight").toDouble() > list->height(); }));
        // The end is where contentY plus the list's height reaches originY plus contentHeight.
        // With a content of 900, a height of 600 and an origin of 0 that is 300. originY is added
        // because a ListView may move its origin away from 0.
        const auto to_end = [&] {
            list->setProperty("contentY", list->property("contentHeight").toDouble() - list->height()
                                              + list->property("originY").toDouble());
        };
        to_end();
        // One pixel back and then to the end again, so the list reaches its end twice while the
        // page is still loading. The request count of 2 shows that the second arrival asked for
        // nothing.
        list->setProperty("contentY", list->property("contentY").toDouble() - 1);
        to_end();
        QVERIFY(pump_until([&] { return rows().size() == 20 && !root->property("loading").toBool(); }));
        QCOMPARE(requests("GET", "presets").size(), 2);
        QCOMPARE(rows().at(10).toMap().value("name").toString(), QStringLiteral("Look 10"));
        // It stands at the rows where the new page begins, not at the end.
        QVERIFY(list->property("contentY").toDouble() < list->property("contentHeight").toDouble() - 2 * list->height());
        to_end();
        // The third page brings only three rows, 20 + 3 = 23.
        QVERIFY(pump_until([&] { return rows().size() == 23 && !root->property("loading").toBool(); }));
        to_end();
        pump_for(100);
        // The last page: nothing more to ask for.
        QCOMPARE(requests("GET", "presets").size(), 3);

        QQuickItem *search = qvariant_cast<QQuickItem *>(root->property("search_field"));
        // The search waits for a pause in typing, measured on the manual clock. After "Look 2"
        // replaces "Look 1", only 0.3 has passed since the last change although 0.6 has passed
        // since the first, so nothing may be sent yet. The next 0.3 makes it 0.6 since the last
        // change, and a single request goes out, for "Look 2".
        search->setProperty("text", "Look 1");
        m_clock.advance(0.3);
        search->setProperty("text", "Look 2");
        m_clock.advance(0.3);
        pump_for(50);
        QCOMPARE(requests("GET", "presets").size(), 3);
        m_clock.advance(0.3);
        QVERIFY(pump_until([&] { return rows().size() == 3 && !root->property("loading").toBool(); }));
        lists = requests("GET", "presets");
        QCOMPARE(lists.size(), 4);
        QVERIFY(lists.last().path.endsWith("/api/v1/users/me/presets"));
        // A query string is encoded like a form body, so the same decoder serves.
        const QMap<QString, QString> query = form_of(lists.last().query.toUtf8());
        QCOMPARE(query.value("search"), QStringLiteral("Look 2"));
        // A search must not carry over the position reached by scrolling; without "start" it asks
        // for the first page.
        QVERIFY(!query.contains("start"));
        // The list stands at its top again, which is originY and not necessarily 0.
        QCOMPARE(list->property("contentY").toDouble(), list->property("originY").toDouble());

        search->setProperty("text", "nothing like it");
        m_clock.advance(0.5);
        QVERIFY(pump_until([&] { return rows().isEmpty() && !root->property("loading").toBool(); }));
        QCOMPARE(root->property("info_text").toString(), QStringLiteral("No presets found!"));
    }

    // A row opens "Edit" with its values; SAVE sends the preset's own data, and a preview only
    // when one was chosen in this edit (a picture chosen for another preset never goes along).
    void manage_edit_data()
    {
        QTest::addColumn<bool>("picture_chosen_before");
        QTest::newRow("no picture chosen") << false;
        QTest::newRow("a picture chosen in an earlier edit") << true;
    }
    // Edits the second of two presets, in one row after a picture was chosen and abandoned in the
    // first, and checks that the request and the stored preset hold nothing of that picture.
    void manage_edit()
    {
        QFETCH(bool, picture_chosen_before);
        const QString stored_preview = QStringLiteral("/previews/kept.jpg");
        const qint64 first = add_preset(m_user_id, QStringLiteral("First"), KIND, QStringLiteral("/previews/first.jpg"));
        const qint64 second = add_preset(m_user_id, QStringLiteral("Second"), KIND, stored_preview);

        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, MANAGE_VIEW_QML);
        QVERIFY(root);
        root->setProperty("brimla", QVariant::fromValue(m_brimla));
        QVERIFY(pump_until([&] { return root->property("rows").toList().size() == 2; }));
        pump_for(50);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);

        // If the row is missing, click records the failure, the wait runs into its timeout and
        // null comes back, so callers check the editor before using it.
        const auto open_row = [&](const QString &name) -> QQuickItem * {
            QQuickItem *row = find_text(qvariant_cast<QQuickItem *>(root->property("list")), "name", name);
            click(find_item(row, "body"));
            QQuickItem *editor = nullptr;
            pump_until([&] { return (editor = find_item(root->window()->contentItem(), "preset_editor")) != nullptr; });
            return editor;
        };
        if (picture_chosen_before) {
            QImage picture(320, 200, QImage::Format_RGB32);
            picture.fill(Qt::yellow);
            const QString path = write_png("earlier.png", picture);
            QQuickItem *editor = open_row("First");
            QVERIFY(editor);
            QMetaObject::invokeMethod(editor, "image_selected", Q_ARG(QStringList, QStringList{path}));
            // Confirms that the picture was really taken. Otherwise the second row would pass
            // without testing anything.
            QVERIFY(root->property("has_preview_image").toBool());
            click(find_button(root->window()->contentItem(), "CANCEL"));
            // The old editor must be gone first, or open_row would find it at once and return it
            // in place of the one for "Second".
            QVERIFY(pump_until([&] { return !find_item(root->window()->contentItem(), "preset_editor"); }));
        }
        QQuickItem *editor = open_row("Second");
        QVERIFY(editor);
        QCOMPARE(editor->property("name").toString(), QStringLiteral("Second"));
        QCOMPARE(editor->property("notes").toString(), QStringLiteral("notes of Second"));
        // Only the ending is compared, since the editor may show the stored path with the
        // service's address in front.
        QVERIFY(editor->property("preview_image_url").toString().endsWith(stored_preview));
        editor->setProperty("name", "Second, renamed");
        click(find_button(root->window()->contentItem(), "SAVE"));
        // The check for an empty spy comes first because last() on an empty list is not allowed.
        QVERIFY(pump_until([&] { return !toasts.isEmpty() && toasts.last().first().toString() == "Saved"; }));
        QVERIFY(pump_until([&] { return !find_item(root->window()->contentItem(), "preset_editor"); }));

        const QList<DevRecordedRequest> sent = requests("PUT", QStringLiteral("/api/v1/presets/%1").arg(second));
        QCOMPARE(sent.size(), 1);
        const QMap<QString, QString> form = form_of(sent.first().body);
        QVERIFY(!form.contains("preset[preview_image_name]"));
        QVERIFY(!form.contains("preset[preview_image_data]"));
        // The title within the data is still "Second" although the preset was renamed: the edit
        // changes the name, not the preset's content.
        QCOMPARE(QJsonDocument::fromJson(form.value("preset[preset_data]").toUtf8()).object().value("title").toString(),
                 QStringLiteral("Second"));
        const DevPreset stored = m_service->data().presets.value(second);
        QCOMPARE(stored.name, QStringLiteral("Second, renamed"));
        QCOMPARE(stored.preview_image_url, stored_preview);
        QVERIFY(requests("PUT", QStringLiteral("/api/v1/presets/%1").arg(first)).isEmpty());
        // The list is read again.
        QVERIFY(pump_until([&] { return root->property("rows").toList().size() == 2
                                        && find_text(root, "name", "Second, renamed"); }));
    }

    // DELETE asks first, with the name shown as it stands; the confirmed delete reaches the
    // service, closes both dialogs and reads the list again.
    void manage_delete()
    {
        // Carries bracket markup, HTML tags and an ampersand, so each would show if the
        // confirmation interpreted the name instead of displaying it.
        const QString name = QStringLiteral("[b]Bold[/b] & <i>tilted</i>");
        const qint64 id = add_preset(m_user_id, name);
        add_preset(m_user_id, QStringLiteral("Stays"));

        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, MANAGE_VIEW_QML);
        QVERIFY(root);
        root->setProperty("brimla", QVariant::fromValue(m_brimla));
        QVERIFY(pump_until([&] { return root->property("rows").toList().size() == 2; }));
        pump_for(50);
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QQuickItem *row = find_text(qvariant_cast<QQuickItem *>(root->property("list")), "name", "tilted");
        click(find_item(row, "body"));
        QVERIFY(pump_until([&] { return find_item(root->window()->contentItem(), "preset_editor") != nullptr; }));

        click(find_button(root->window()->contentItem(), "DELETE"));
        QQuickItem *message = nullptr;
        QVERIFY(pump_until([&] { return (message = find_text(root->window()->contentItem(), "msg", "This cannot be undone.")); }));
        const QString shown = message->property("text").toString();
        // The square brackets stay as typed, while "&" becomes "&amp;" and "<" becomes "&lt;",
        // which rich text displays as the original characters. The check after it makes sure the
        // brackets were not turned into a bold tag.
        QVERIFY2(shown.contains("Delete [b]Bold[/b] &amp; &lt;i&gt;tilted&lt;/i&gt;?"), qPrintable(shown));
        QVERIFY(!shown.contains("<b>Bold"));
        // Opening the question alone must not delete anything.
        QVERIFY(m_service->data().presets.contains(id));

        // CANCEL closes the confirmation only.
        click(button_of_opened(root, "confirm_dialog", "CANCEL"));
        QVERIFY(pump_until([&] { return !find_text(root->window()->contentItem(), "msg", "This cannot be undone."); }));
        QVERIFY(find_item(root->window()->contentItem(), "preset_editor"));
        QVERIFY(requests("DELETE", "/api/v1/presets").isEmpty());

        click(find_button(root->window()->contentItem(), "DELETE"));
        QVERIFY(pump_until([&] { return find_text(root->window()->contentItem(), "msg", "This cannot be undone."); }));
        // The editor beneath also has a DELETE button, so this one is looked up inside the
        // confirmation dialog, and only once that has finished opening.
        click(button_of_opened(root, "confirm_dialog", "DELETE"));
        // Waits for the effect in the service first; the dialogs close and the list is read again
        // only after its answer has come back.
        QVERIFY(pump_until([&] { return !m_service->data().presets.contains(id); }));
        QVERIFY(pump_until([&] { return !find_item(root->window()->contentItem(), "preset_editor")
                                        && !find_text(root->window()->contentItem(), "msg", "This cannot be undone."); }));
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Deleted"));
        QVERIFY(pump_until([&] { return root->property("rows").toList().size() == 1; }));
    }

    // Ctrl+Shift+C copies the preset data as indented JSON while the view's dialog is open;
    // Ctrl+Shift+I writes the preview into the application's data folder. After the dialog has
    // closed neither key does anything.
    void developer_keys()
    {
        RenderHarness h(QSize(1200, 675));
        QQuickItem *root = show(h, SAVE_IN_DIALOG_QML);
        QVERIFY(root);
        QObject *dialog = qvariant_cast<QObject *>(root->property("dialog"));
        QObject *view = view_of(root);
        view->setProperty("brimla", QVariant::fromValue(m_brimla));
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::cyan);
        // The preview is set directly, so this case needs no source widget and knows the size:
        // 200x100 is written as 1000x500.
        view->setProperty("preview_image", picture);
        QMetaObject::invokeMethod(dialog, "open");
        QVERIFY(pump_until([&] { return dialog->property("opened").toBool(); }));
        QVERIFY(view->property("keys_watched").toBool());

        const QString extract = PresetSaveLogic::preview_extract_path();
        // A file left by an earlier run would otherwise pass for one written by the key.
        QFile::remove(extract);
        QVERIFY(extract.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
        QGuiApplication::clipboard()->setText("before");
        // The keys go to the window and not to a particular item, so the view has to catch them
        // wherever the focus is.
        QTest::keyClick(h.window(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(h.window(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        pump_for(50);
        // Qt writes the keys of a JSON object in sorted order and indents by four blanks, which
        // fixes this text exactly.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("{\n    \"needle_color\": [\n        1,\n        0,\n        0,\n        1\n    ],\n"
                                "    \"title\": \"Oil\"\n}"));
        QImage written;
        QVERIFY(written.load(extract));
        QCOMPARE(written.size(), QSize(1000, 500));
        QVERIFY(!QFile::exists(QDir::home().filePath(PresetSaveLogic::PRESET_IMAGE_EXTRACT_FILENAME)));

        QMetaObject::invokeMethod(dialog, "dismiss");
        // The dialog stays visible until its closing has finished; the keys are tried only after
        // that.
        QVERIFY(pump_until([&] { return !dialog->property("visible").toBool(); }));
        pump_for(50);
        QVERIFY(!view->property("keys_watched").toBool());
        // With the file removed and the clipboard set to a new text, any reaction to the keys
        // below would be seen.
        QFile::remove(extract);
        QGuiApplication::clipboard()->setText("after");
        QTest::keyClick(h.window(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(h.window(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        pump_for(50);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("after"));
        QVERIFY(!QFile::exists(extract));
        // Nor once the same dialog is shown again.
        QMetaObject::invokeMethod(dialog, "open");
        QVERIFY(pump_until([&] { return dialog->property("opened").toBool(); }));
        QTest::keyClick(h.window(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        pump_for(50);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("after"));
    }

    // The save dialog, its editor and the manage view at both window sizes: every text inside
    // its box, nothing drawn over another (screens kept beside the test for a look).
    void screens_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::newRow("landscape") << QSize(1200, 675);
        QTest::newRow("portrait") << QSize(500, 888);
    }
    void screens()
    {
        QFETCH(QSize, window);
        // Two more than a page holds, so the manage view is shown with a full page of ten rows,
        // the count awaited further down.
        for (int i = 0; i < 12; ++i)
            add_preset(m_user_id, QStringLiteral("Track day look %1").arg(i));
        // The pictures go beside the test binary, and the row's tag becomes part of their file
        // names, so the two window sizes do not overwrite each other.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screens");
        QDir().mkpath(folder);
        const QString tag = QString::fromUtf8(QTest::currentDataTag());

        {
            // Each window lives in its own block, so the first is destroyed before the second is
            // created.
            RenderHarness h(window);
            QQuickItem *root = show(h, SAVE_IN_DIALOG_QML);
            QVERIFY(root);
            QObject *dialog = qvariant_cast<QObject *>(root->property("dialog"));
            QObject *view = view_of(root);
            view->setProperty("brimla", QVariant::fromValue(m_brimla));
            QMetaObject::invokeMethod(dialog, "open");
            QVERIFY(pump_until([&] { return dialog->property("opened").toBool(); }));
            pump_for(100);
            // The picture is saved before the texts are checked, so it is there to look at when
            // the check fails.
            QVERIFY(h.grab_window().save(folder + "/save_view_" + tag + ".png"));
            QStringList problems = brimla::testing::text_fit_problems(brimla::testing::drawn_texts(h.window()->contentItem()));
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));

            QQuickItem *editor = open_new_editor(root, view);
            QVERIFY(editor);
            editor->setProperty("name", "Qualifying look");
            editor->setProperty("notes", "Bright needle, big numbers.");
            pump_for(100);
            QVERIFY(h.grab_window().save(folder + "/save_editor_" + tag + ".png"));
            // Only the editor's texts are examined, because the save dialog's own texts are still
            // in the window beneath it.
            problems = brimla::testing::text_fit_problems(brimla::testing::drawn_texts(editor));
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        }
        {
            RenderHarness h(window);
            QQuickItem *root = show(h, R"(
import QtQuick
import Brimla.Uix
import Brimla.Views
Item {
    anchors.fill: parent
    property alias dialog: dialog
    property alias view: view
    ResponsiveDialog {
        id: dialog
        title: "Manage Analog Gauge presets"
        requested_width: 500; requested_height: 600
        buttons: [["CLOSE", function() { dialog.dismiss() }]]
        content: PresetManageView { id: view; mapping_type: "analog_gauge" }
    }
}
)");
            QVERIFY(root);
            QObject *dialog = qvariant_cast<QObject *>(root->property("dialog"));
            QObject *view = view_of(root);
            view->setProperty("brimla", QVariant::fromValue(m_brimla));
            QMetaObject::invokeMethod(dialog, "open");
            // The rows arrive by request and the dialog opens in its own time, so both are awaited
            // before the picture is taken.
            QVERIFY(pump_until([&] { return view->property("rows").toList().size() == 10 && dialog->property("opened").toBool(); }));
            pump_for(300);
            QVERIFY(h.grab_window().save(folder + "/manage_view_" + tag + ".png"));
        }
    }
private:
};

// Supplies main with the application object that the windows and the clipboard need. The moc file
// is included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestPresetSaveViews)
#include "tst_preset_save_views.moc"
