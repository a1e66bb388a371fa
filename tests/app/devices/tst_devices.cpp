// The "MY DEVICES" list of the home tab in the running application against the dev service:
// a device added, edited with a picture and deleted through the list's dialogs; its private
// flag sent as 1 or 0 and shown again; the streaming key masked, revealed, copied and taken
// back out of the clipboard; a reconnect that lists the devices once; and the checks a picked
// picture passes before it is decoded.
#include "tests/app/devices/screens_support.h"
#include "app/devices/device_list_controller.h"
#include "app/profile/picture_picker.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_data.h"
#include "uix/popup/toasts.h"
#include "uix/text/markup.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QtEndian>
#include <QTextDocument>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::click_item;
using testing::shown_button;

namespace {

// A null list gives no rows, so the helpers below can be polled while the list item is still being
// looked up.
QVariantList rows_of(QQuickItem *list)
{
    return list ? list->property("row_data").toList() : QVariantList();
}

// Keeps the order of the rows, so comparing the result with a QStringList checks the order of the
// list as well as its content. A name listed twice appears twice.
QStringList names_of(QQuickItem *list)
{
    QStringList names;
    for (const QVariant &row : rows_of(list))
        names << row.toMap().value("eventdevice").value<BrimlaDevice>().name.toString();
    return names;
}

// Returns the first row with that name. Without a match it returns a default-constructed device
// and reports nothing, so a test waits until names_of() contains the name before it looks up a
// device it has just added or renamed.
BrimlaDevice device_named(QQuickItem *list, const QString &name)
{
    for (const QVariant &row : rows_of(list)) {
        const BrimlaDevice device = row.toMap().value("eventdevice").value<BrimlaDevice>();
        if (device.name.toString() == name)
            return device;
    }
    return {};
}

// The values of a field in a form-encoded request body, in their order.
QStringList form_values(const QByteArray &body, const QString &field)
{
    QStringList values;
    // The body is split on the raw & and = before anything is decoded, so an encoded separator
    // inside a value cannot cut the pair in two.
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // The plus signs become spaces before the percent decoding; the other way round, a real
        // plus sent as %2B would turn into a space too. The part is taken by value because
        // replace() edits it in place.
        const auto decoded = [](QByteArray part) { return QUrl::fromPercentEncoding(part.replace('+', ' ')); };
        // Without an equals sign eq is -1, and left(-1) returns the whole pair: "flag" counts as a
        // field with an empty value. Repeated fields each add an entry, which lets a test see that
        // a field was sent exactly once.
        if (decoded(pair.left(eq)) == field)
            values << (eq < 0 ? QString() : decoded(pair.mid(eq + 1)));
    }
    return values;
}

// A PNG of the size given, half transparent.
QString write_png(const QString &path, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // The alpha of 120 gives the encoder a transparency it has to get rid of.
    image.fill(QColor(200, 30, 30, 120));
    // The format is named here and not taken from the path, so photo.jpeg, photo.gif and the file
    // without an extension all hold PNG data.
    image.save(path, "PNG");
    return path;
}

// A valid small PNG whose header claims `width` x `height` (the chunk's CRC fixed up).
QString write_claiming_png(const QString &path, quint32 width, quint32 height)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The picture is really 8 x 8 and its pixel data stays that way; just the header is changed
    // below. The file remains tiny whatever size it claims.
    QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
    // In a PNG the width sits at byte 16 and the height at byte 20, both big-endian. The quint32
    // parameters matter: qToBigEndian writes as many bytes as its argument has, here four.
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    // The IHDR chunk's CRC covers its type and data (bytes 12 to 29).
    quint32 crc = 0xffffffffu;
    // CRC-32 worked out bit by bit. The expression 0u - (crc & 1u) is all ones when the low bit is
    // set and zero otherwise, so the polynomial is mixed in just for a set bit, without a branch.
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(bytes[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    // The final inversion belongs to the CRC, which is stored right after the 17 bytes it covers.
    // With the old CRC left in place, a reader could refuse the file as damaged and the claimed
    // dimensions would go untested.
    qToBigEndian(crc ^ 0xffffffffu, bytes.data() + 29);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A PNG padded with zeros to exactly `size` bytes.
QString write_padded_png(const QString &path, qint64 size)
{
    write_png(path, QSize(40, 30));
    QFile file(path);
    // ReadWrite keeps the PNG already in the file, where WriteOnly alone would empty it. The size
    // asked for has to be larger than the 40 x 30 picture, or resize() would cut the picture
    // instead of padding it.
    file.open(QIODevice::ReadWrite);
    file.resize(size);
    return path;
}

} // namespace

// Tests of the device list and of the picture checks. Those that need the application start their
// own with its own service, so devices added in one are not seen by the next. The temporary folder
// is shared by all of them and goes away with the object, so each picture needs a file name of its
// own.
class TestDevices : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void initTestCase() { testing::init_app_test_case(); }

    // Dialogs as a user meets them: add, edit with a picture, delete; a screenshot of the list
    // and of the dialog at both window sizes.
    void devices_added_edited_and_deleted_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200x675") << false;
        QTest::newRow("500x888") << true;
    }
    void devices_added_edited_and_deleted()
    {
        QFETCH(bool, phone);
        // Has to come before app.start(), because the window size is chosen while the application
        // starts.
        testing::use_phone_window(phone);
        testing::SignedInApp app;
        QVERIFY(app.start());
        const QString size = phone ? "500x888" : "1200x675";
        app.open_section("MY DEVICES");
        QQuickItem *list = nullptr;
        // The lookup is part of the polled expression, so the item may be created after the first
        // try.
        QTRY_VERIFY((list = app.find("my_devices_list")) && list->isVisible());
        QTRY_COMPARE(names_of(list), QStringList({"Miata MX-5", "Civic Type R", "Bench Logger"}));
        QVERIFY(app.screenshot("devices_list_" + size));

        // "Add device": an empty form without a streaming key.
        click_item(app.window(), app.find("add_device_button"));
        QQuickItem *editor = nullptr;
        // The same editor item serves the add and both edits, so the pointer is kept and from here
        // on just its visibility is awaited.
        QTRY_VERIFY((editor = app.find("device_editor")) && editor->isVisible());
        QVERIFY(!app.find("streaming_key_line")->isVisible());
        editor->setProperty("device_name", "Track <b>Toy</b>");
        click_item(app.window(), shown_button(app.root(), "SAVE"));
        QTRY_VERIFY(!editor->isVisible());
        QTRY_VERIFY(names_of(list).contains("Track <b>Toy</b>"));
        // Three devices were listed before, so four means the new one was added once.
        QCOMPARE(names_of(list).size(), 4);

        // Editing shows the key masked; the picture picked is sent shrunk, as a JPEG.
        const BrimlaDevice added = device_named(list, "Track <b>Toy</b>");
        // The argument is wrapped in a QVariant because that is the parameter type of an untyped
        // QML function; invokeMethod finds no match for a bare BrimlaDevice and returns false.
        QVERIFY(QMetaObject::invokeMethod(list, "open_edit_device_dialog", Q_ARG(QVariant, QVariant::fromValue(added))));
        QTRY_VERIFY(editor->isVisible());
        QQuickItem *key = app.find("streaming_key_label");
        QVERIFY(key->isVisible());
        const QString serial = added.serial.toString();
        // Every string contains the empty one, so without this line an empty serial would fail the
        // masking check below for a misleading reason.
        QVERIFY(!serial.isEmpty());
        QVERIFY(!key->property("text").toString().contains(serial));
        click_item(app.window(), app.find("reveal_key_button"));
        QTRY_COMPARE(key->property("text").toString(), "STREAMING KEY: " + serial);
        QVERIFY(app.screenshot("devices_editor_" + size));

        const QString picture = write_png(dir.filePath("big.png"), QSize(4000, 3000));
        // Hands the path straight to the editor's handler, so the test needs no system file
        // dialog.
        QVERIFY(QMetaObject::invokeMethod(editor, "image_selected", Q_ARG(QVariant, QStringList{picture})));
        QTRY_VERIFY(!editor->property("avatar_image_encoded").isNull());
        QCOMPARE(editor->property("avatar_name").toString(), QStringLiteral("big.png"));
        const QImage sent = QImage::fromData(QByteArray::fromBase64(editor->property("avatar_image_encoded").toString().toLatin1()), "JPG");
        // The longer side decides the scale: 4000 to 500 is one eighth, and 3000 / 8 = 375.
        QCOMPARE(sent.size(), QSize(500, 375));
        QVERIFY(!sent.hasAlphaChannel());
        editor->setProperty("device_name", "Track Toy");
        click_item(app.window(), shown_button(app.root(), "SAVE"));
        QTRY_VERIFY(!editor->isVisible());
        QTRY_VERIFY(names_of(list).contains("Track Toy"));
        // Looks into the service's own data, so a list that merely changed its own copy would not
        // pass. For an unknown id, value() gives a default device and the comparison of the name
        // fails.
        const dev::DevDevice stored = app.dev.service.data().devices.value(added.device_id.toLongLong());
        QCOMPARE(stored.name, QStringLiteral("Track Toy"));
        QVERIFY(stored.avatar_url.contains("big"));

        // An edit without a new picture sends no avatar fields.
        app.dev.service.clear_requests();
        const BrimlaDevice edited = device_named(list, "Track Toy");
        QVERIFY(QMetaObject::invokeMethod(list, "open_edit_device_dialog", Q_ARG(QVariant, QVariant::fromValue(edited))));
        QTRY_VERIFY(editor->isVisible());
        click_item(app.window(), shown_button(app.root(), "SAVE"));
        QTRY_VERIFY(!editor->isVisible());
        // Without this flag the test would pass with no PUT sent at all, since the loop would then
        // check nothing.
        bool put_seen = false;
        for (const dev::DevRecordedRequest &request : app.dev.service.requests())
            if (request.method == "PUT") {
                put_seen = true;
                // Searches the raw body, which works because percent encoding leaves letters as
                // they are. The device name must not contain the word itself.
                QVERIFY(!request.body.contains("avatar"));
            }
        QVERIFY(put_seen);

        // Deleting asks with the name as typed (escaped, never markup).
        QVERIFY(QMetaObject::invokeMethod(list, "open_delete_device_dialog", Q_ARG(QVariant, QVariant::fromValue(edited))));
        QQuickItem *message = nullptr;
        // Waits for the message without comparing its text; delete_confirmation_escapes_the_name()
        // does that.
        QTRY_VERIFY((message = app.find("device_delete_message")) && message->isVisible());
        click_item(app.window(), shown_button(app.root(), "OK"));
        QTRY_VERIFY(!app.dev.service.data().devices.contains(added.device_id.toLongLong()));
        QTRY_COMPARE(names_of(list).size(), 3);
    }

    // The name carries both square-bracket and angle-bracket tags and an ampersand because the
    // message is read twice, first by markup_to_rich_text() and then as HTML. A character left
    // unescaped for either reading would be missing from the plain text. No application is needed,
    // as delete_message() is static.
    void delete_confirmation_escapes_the_name()
    {
        BrimlaDevice device;
        device.name = QStringLiteral("[b]Team[/b] <i>&</i> co");
        // What the rich-text label shows is the name as typed.
        QTextDocument shown;
        shown.setHtml(markup_to_rich_text(UserDeviceListController::delete_message(QVariant::fromValue(device))));
        QCOMPARE(shown.toPlainText(), device.name.toString());
    }

    // A refused save keeps the dialog open and says why.
    void a_refused_add_keeps_the_dialog()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        app.open_section("MY DEVICES");
        QQuickItem *list = nullptr;
        // Waiting for the three rows puts the first load behind the test before it goes on.
        QTRY_VERIFY((list = app.find("my_devices_list")) && rows_of(list).size() == 3);
        // Attached after the sign-in, so toasts from the start are not counted, and before the
        // click, so none is missed.
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(app.window(), app.find("add_device_button"));
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = app.find("device_editor")) && editor->isVisible());
        click_item(app.window(), shown_button(app.root(), "SAVE"));
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.last().first().toString(), QStringLiteral("Error creating your device - name: can't be blank"));
        QVERIFY(editor->isVisible());
    }

    // The private flag goes to the service as 1 or 0, on the add and on edits, and the editor
    // opened again for the device shows it.
    void the_private_flag_is_sent_and_shown_again()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        app.open_section("MY DEVICES");
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find("my_devices_list")) && rows_of(list).size() == 3);
        const QString name = QStringLiteral("Hidden Logger");
        // Gathers the flag from every matching request, so comparing with a list of one value also
        // shows that the flag went out once and not twice.
        const auto sent_flags = [&app](const QByteArray &method) {
            QStringList flags;
            for (const dev::DevRecordedRequest &request : app.dev.service.requests())
                if (request.method == method && request.path.startsWith("/api/v1/devices"))
                    flags << form_values(request.body, "device[private]");
            return flags;
        };
        // A device that is not found reads as not private. The first step wants true, so a missing
        // device is noticed there.
        const auto stored_private = [&app, &name] {
            for (const dev::DevDevice &device : std::as_const(app.dev.service.data().devices))
                if (device.name == name)
                    return device.is_private;
            return false;
        };
        // Looks the device up again on each call, so the editor gets the list's current copy and
        // not one holding the flag of an earlier step.
        const auto open_edit = [&] {
            return QMetaObject::invokeMethod(list, "open_edit_device_dialog",
                                             Q_ARG(QVariant, QVariant::fromValue(device_named(list, name))));
        };

        // Ticked on the add, unticked on an edit, ticked again on the next.
        const QList<bool> wanted{true, false, true};
        // Step 0 adds: the box starts unticked, the click ticks it and "1" is sent by POST. Step 1
        // edits: it starts ticked and "0" goes by PUT. Step 2 starts unticked and sends "1" by
        // PUT.
        for (int step = 0; step < wanted.size(); ++step) {
            const bool adding = step == 0;
            if (adding)
                click_item(app.window(), app.find("add_device_button"));
            else
                QVERIFY(open_edit());
            QQuickItem *editor = nullptr;
            QTRY_VERIFY((editor = app.find("device_editor")) && editor->isVisible());
            if (adding)
                editor->setProperty("device_name", name);
            QQuickItem *box = app.find("private_device_box");
            // The box must start from what the previous step saved. At step 0 the && stops before
            // wanted[-1] is read.
            QCOMPARE(box->property("checked").toBool(), !adding && wanted[step - 1]);
            // One click toggles the box, so this relies on neighbouring values in the list of
            // wanted flags being different.
            click_item(app.window(), box);
            QTRY_COMPARE(editor->property("private_").toBool(), wanted[step]);
            // Cleared right before SAVE, so that sent_flags() sees the requests of this step
            // alone.
            app.dev.service.clear_requests();
            click_item(app.window(), shown_button(app.root(), "SAVE"));
            QTRY_VERIFY(!editor->isVisible());
            QCOMPARE(sent_flags(adding ? "POST" : "PUT"), QStringList{wanted[step] ? "1" : "0"});
            QCOMPARE(stored_private(), wanted[step]);

            // The list reads it back; the editor opened for the device shows it.
            QTRY_VERIFY(names_of(list).contains(name) && device_named(list, name).private_ == wanted[step]);
            QVERIFY(open_edit());
            QTRY_VERIFY(editor->isVisible());
            QCOMPARE(box->property("checked").toBool(), wanted[step]);
            QCOMPARE(editor->property("private_").toBool(), wanted[step]);
            click_item(app.window(), shown_button(app.root(), "CANCEL"));
            QTRY_VERIFY(!editor->isVisible());
        }
    }

    // The key copied is cleared after the delay, unless the user copied something else since.
    void copied_key_leaves_the_clipboard()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        app.open_section("MY DEVICES");
        QQuickItem *list = nullptr;
        QTRY_VERIFY((list = app.find("my_devices_list")) && rows_of(list).size() == 3);
        const BrimlaDevice device = device_named(list, "Miata MX-5");
        QVERIFY(QMetaObject::invokeMethod(list, "open_edit_device_dialog", Q_ARG(QVariant, QVariant::fromValue(device))));
        QQuickItem *editor = nullptr;
        QTRY_VERIFY((editor = app.find("device_editor")) && editor->isVisible());
        QObject *clipboard = editor->property("clipboard").value<QObject *>();
        QVERIFY(clipboard);
        // The real delay is checked before it is shortened to 0.3 s, so the test covers the
        // default without waiting for it.
        QCOMPARE(clipboard->property("clear_delay").toDouble(), 30.0);
        clipboard->setProperty("clear_delay", 0.3);

        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(app.window(), app.find("copy_key_button"));
        QCOMPARE(QGuiApplication::clipboard()->text(), device.serial.toString());
        QCOMPARE(app.find("copy_key_button")->property("icon").toString(), QStringLiteral("check"));
        QTRY_VERIFY(!toasts.isEmpty());
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Copied to clipboard"));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), QString());

        click_item(app.window(), app.find("copy_key_button"));
        QCOMPARE(QGuiApplication::clipboard()->text(), device.serial.toString());
        // Replaces the key before the 0.3 s are over, while the clearing is still pending.
        QGuiApplication::clipboard()->setText(QStringLiteral("the user's own text"));
        // There is no change to poll for when nothing should happen, so the test waits twice the
        // delay and then looks.
        QTest::qWait(600);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("the user's own text"));
    }

    // A second connection lists the devices once, also when the first one's page is still out.
    void a_new_connection_lists_the_devices_once()
    {
        dev::DevService service;
        QVERIFY(service.listen());
        register_brimla_application(QString(64, QLatin1Char('a')), QString(), service.base_url());
        // Each call issues a new token for the same user, so the two connections differ while the
        // devices behind them are the same three.
        const auto connect_as_racer = [&service] {
            BrimlaToken token{service.issue_token(1), QStringLiteral("Bearer"), 0};
            return std::make_unique<BrimlaConnection>(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount(), nullptr);
        };
        auto first = connect_as_racer();
        auto second = connect_as_racer();
        // Declared after both connections, so it is destroyed before them and the raw pointers it
        // was given stay valid for its whole life.
        UserDeviceListController list;
        list.set_brimla_connection(first.get());
        QTRY_COMPARE(list.user_devices_list().size(), 3);
        list.set_brimla_connection(second.get());
        QTRY_COMPARE(list.property("loading").toBool(), false);
        // A controller that appended the second answer to the first would hold six here.
        QCOMPARE(list.user_devices_list().size(), 3);
        // Reconnected before the first page arrived.
        list.set_brimla_connection(first.get());
        // No event loop runs between the two calls, so the first connection's answer cannot have
        // been handled when the second one is set.
        list.set_brimla_connection(second.get());
        QTRY_COMPARE(list.property("loading").toBool(), false);
        // Leaves time for a late answer to the first request, which would otherwise arrive after
        // the check.
        QTest::qWait(200);
        QCOMPARE(list.user_devices_list().size(), 3);
        QCOMPARE(list.rows().size(), 3);
        unregister_brimla_application();
    }

    // Files are checked before any pixel is decoded.
    void picked_files_are_checked_data()
    {
        // An empty refusal means the file is accepted.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("capital extension") << write_png(dir.filePath("photo.PNG"), QSize(30, 20)) << QString();
        QTest::newRow("dot in the name") << write_png(dir.filePath("my.photo.png"), QSize(30, 20)) << QString();
        QTest::newRow("jpeg") << write_png(dir.filePath("photo.jpeg"), QSize(30, 20)) << QString();
        QTest::newRow("other extension") << write_png(dir.filePath("photo.gif"), QSize(30, 20))
                                         << QStringLiteral("Only PNG and JPEG pictures can be used");
        QTest::newRow("no extension") << write_png(dir.filePath("photo"), QSize(30, 20))
                                      << QStringLiteral("Only PNG and JPEG pictures can be used");
        // The limit is inclusive: 25 x 1048576 = 26214400 bytes pass, and one more is refused.
        QTest::newRow("exactly 25 MB") << write_padded_png(dir.filePath("limit.png"), 25 * 1048576LL) << QString();
        QTest::newRow("one byte more") << write_padded_png(dir.filePath("over.png"), 25 * 1048576LL + 1)
                                       << QStringLiteral("Image size is too large, maximum should be 25MB");
        QTest::newRow("header claims 60000 x 60000") << write_claiming_png(dir.filePath("bomb.png"), 60000, 60000)
                                                     << QStringLiteral("Image dimensions are too large, at most 16384 x 16384 pixels");
        // Both sides are below 16384, yet the file is to be refused, so comparing the sides with
        // that limit is not enough to pass this row.
        QTest::newRow("header claims 16000 x 16000") << write_claiming_png(dir.filePath("bomb2.png"), 16000, 16000)
                                                     << QStringLiteral("Image dimensions are too large, at most 16384 x 16384 pixels");
        // The name has an accepted extension and the file is small, so the refusal has to come
        // from reading its content. It is closed before the check so that the text has reached the
        // disk.
        QFile text(dir.filePath("notes.png"));
        text.open(QIODevice::WriteOnly);
        text.write("not a picture");
        text.close();
        QTest::newRow("not a picture") << text.fileName() << QStringLiteral("The picture could not be read");
        QTest::newRow("missing") << dir.filePath("gone.png") << QStringLiteral("The picture could not be found");
    }
    void picked_files_are_checked()
    {
        QFETCH(QString, file);
        QFETCH(QString, refusal);
        QCOMPARE(PicturePicker::check_file(file), refusal);
    }

    void pictures_are_shrunk_to_their_box_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("sent");
        // The tighter side sets the scale. For the portrait row that is the height: 1000 / 2400
        // brings 1200 x 2400 to 500 x 1000. The last row fits its box already and must not be
        // enlarged.
        QTest::newRow("landscape avatar") << QSize(4000, 3000) << QSize(500, 500) << QSize(500, 375);
        QTest::newRow("portrait profile") << QSize(1200, 2400) << QSize(1000, 1000) << QSize(500, 1000);
        QTest::newRow("small stays") << QSize(300, 200) << QSize(500, 500) << QSize(300, 200);
    }
    void pictures_are_shrunk_to_their_box()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, box);
        QFETCH(QSize, sent);
        // The width keeps the rows' files apart in the shared folder, so two rows with equal
        // widths would overwrite each other's picture.
        const QString path = write_png(dir.filePath(QStringLiteral("shrink_%1.png").arg(picture.width())), picture);
        const QByteArray jpeg = QByteArray::fromBase64(PicturePicker::encode_file(path, box).toLatin1());
        // These three bytes open a JPEG, so a PNG passed through unchanged is caught before
        // decoding.
        QVERIFY(jpeg.startsWith("\xff\xd8\xff"));
        const QImage image = QImage::fromData(jpeg, "JPG");
        QCOMPARE(image.size(), sent);
        QVERIFY(!image.hasAlphaChannel());
    }
};

// The moc include below is needed because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestDevices)
#include "tst_devices.moc"
