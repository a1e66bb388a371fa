// The public profile editor, opened from the home tab of the running application against the
// dev service: the form filled from the user, links checked as they are typed, one update
// with everything, a refused update told with the service's reason and the edits kept, an
// oversized picture refused, and the link check itself.
#include "tests/app/devices/screens_support.h"
#include "app/profile/profile_editor_controller.h"
#include "uix/popup/toasts.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QtEndian>

#include "app/app_qml_plugins.h"

using namespace brimla;
using testing::click_item;
using testing::shown_button;

namespace {

QList<QQuickItem *> link_fields(QQuickItem *editor)
{
    QList<QQuickItem *> fields;
    QQuickItem *container = editor->property("links_container").value<QQuickItem *>();
    for (QQuickItem *child : container->childItems())
        if (child->objectName() == QLatin1String("link_field"))
            fields << child;
    return fields;
}

QStringList field_texts(QQuickItem *editor)
{
    QStringList texts;
    for (QQuickItem *field : link_fields(editor))
        texts << field->property("link_input").value<QQuickItem *>()->property("text").toString();
    return texts;
}

} // namespace

class TestProfileEditor : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // The editor of the signed-in racer, opened as the user opens it.
    QQuickItem *open_editor(testing::SignedInApp &app)
    {
        QQuickItem *home = app.home();
        if (!home)
            return nullptr;
        if (!QTest::qWaitFor([home] { return !home->property("user").isNull(); }, 10000))
            return nullptr;
        // The gear menu's "Edit profile" (its dialog is built half a second after the menu opens).
        click_item(app.window(), app.find("home_gear_button"));
        QQuickItem *row = nullptr;
        if (!QTest::qWaitFor([&] { return (row = app.find("menu_row_Edit_profile")) && row->isVisible()
                                          && home->property("profile_dialog").value<QObject *>(); }))
            return nullptr;
        click_item(app.window(), row);
        QQuickItem *editor = nullptr;
        if (!QTest::qWaitFor([&] { return (editor = app.find("profile_editor")) && editor->isVisible(); }))
            return nullptr;
        return editor;
    }

private slots:
    void initTestCase() { testing::init_app_test_case(); }

    void links_are_checked_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only_field");
        QTest::addColumn<bool>("valid");
        QTest::newRow("two words") << "example.com" << false << true;
        QTest::newRow("scheme") << "https://brimla.dev/u/racer" << false << true;
        QTest::newRow("dot at the end") << "example.com." << false << true;
        QTest::newRow("path and query") << "www.example.com/a_b~c?x=1" << false << true;
        QTest::newRow("one word") << "example" << false << false;
        QTest::newRow("scheme alone") << "http://" << false << false;
        QTest::newRow("scheme alone, only field") << "http://" << true << false;
        QTest::newRow("word and dot") << "example." << false << false;
        QTest::newRow("broken scheme") << "http:/example.com" << false << false;
        QTest::newRow("leading space") << " example.com" << false << false;
        QTest::newRow("empty, only field") << "" << true << true;
        QTest::newRow("empty among others") << "" << false << false;
        QTest::newRow("10 kB of words without a dot") << QString(10240, QLatin1Char('a')) << false << false;
        QTest::newRow("10 kB of word-dot pairs") << QString("a.").repeated(5120) << false << false;
        QTest::newRow("longest taken") << "a.b" + QString(2045, QLatin1Char('c')) << false << true;
    }
    void links_are_checked()
    {
        QFETCH(QString, text);
        QFETCH(bool, only_field);
        QFETCH(bool, valid);
        QCOMPARE(ProfileEditorController::link_error(text, only_field), valid ? QString() : QStringLiteral("Invalid url"));
    }

    // Filled from the user, edited, saved in one update; the screenshots at both sizes.
    void profile_saved_data()
    {
        QTest::addColumn<bool>("phone");
        QTest::newRow("1200x675") << false;
        QTest::newRow("500x888") << true;
    }
    void profile_saved()
    {
        QFETCH(bool, phone);
        testing::use_phone_window(phone);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QQuickItem *editor = open_editor(app);
        QVERIFY(editor);
        QCOMPARE(editor->property("username").toString(), QStringLiteral("racer"));
        QCOMPARE(editor->property("name").toString(), QStringLiteral("Dana Racer"));
        // The permalink field shows the public profile address followed by the user's permalink.
        const QString prefix = app.dev.service.base_url() + "/u/";
        QQuickItem *permalink = app.find("permalink_field");
        QCOMPARE(permalink->property("text").toString(), prefix + "racer");
        QCOMPARE(editor->property("permalink").toString(), QStringLiteral("racer"));
        QVERIFY(app.screenshot(QStringLiteral("profile_editor_%1").arg(phone ? "500x888" : "1200x675")));

        // The user's one link, in a field of its own.
        QCOMPARE(field_texts(editor), QStringList{"https://example.org/racer"});
        QQuickItem *first = link_fields(editor).first()->property("link_input").value<QQuickItem *>();
        first->setProperty("text", "example");
        QCOMPARE(link_fields(editor).first()->property("error_text").toString(), QStringLiteral("Invalid url"));
        first->setProperty("text", "brimla.dev/team");
        QCOMPARE(link_fields(editor).first()->property("error_text").toString(), QString());
        QVERIFY(QMetaObject::invokeMethod(editor, "_add_link", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, false)));
        QTRY_COMPARE(link_fields(editor).size(), 2);
        link_fields(editor).at(1)->property("link_input").value<QQuickItem *>()->setProperty("text", "https://example.com/x");
        QVERIFY(QMetaObject::invokeMethod(editor, "_add_link", Q_ARG(QVariant, QVariant()), Q_ARG(QVariant, false)));
        QTRY_COMPARE(link_fields(editor).size(), 3);
        link_fields(editor).at(2)->property("link_input").value<QQuickItem *>()->setProperty("text", "c.org");
        // Removing the second of three removes exactly that one; the rest are renumbered.
        QVERIFY(QMetaObject::invokeMethod(editor, "_remove_link", Q_ARG(QVariant, 1),
                                          Q_ARG(QVariant, QVariant::fromValue<QObject *>(link_fields(editor).at(1)))));
        QTRY_COMPARE(link_fields(editor).size(), 2);
        QCOMPARE(editor->property("links").toStringList(), QStringList({"brimla.dev/team", "c.org"}));
        QCOMPARE(link_fields(editor).at(1)->property("index").toInt(), 1);

        editor->setProperty("name", "Dana \"Fast\" Racer");
        permalink->setProperty("text", prefix + "dana-fast");
        QCOMPARE(editor->property("permalink").toString(), QStringLiteral("dana-fast"));
        app.dev.service.clear_requests();
        click_item(app.window(), shown_button(app.root(), "OK"));
        QTRY_VERIFY(!editor->isVisible());
        const dev::DevUser user = app.dev.service.data().users.value(1);
        QCOMPARE(user.name, QStringLiteral("Dana \"Fast\" Racer"));
        QCOMPARE(user.permalink, QStringLiteral("dana-fast"));
        QCOMPARE(user.links, QStringList({"brimla.dev/team", "c.org"}));
        // The home tab reads the saved profile again.
        QTRY_COMPARE(app.home()->property("user").value<BrimlaUser>().name, user.name);
        int puts = 0;
        for (const dev::DevRecordedRequest &request : app.dev.service.requests())
            puts += request.method == "PUT" ? 1 : 0;
        QCOMPARE(puts, 1);
        // Filled again for the next opening, the field shows the permalink just saved.
        QVERIFY(QMetaObject::invokeMethod(editor, "reset_popup_data"));
        QCOMPARE(permalink->property("text").toString(), prefix + "dana-fast");
    }

    // A save the service refuses says why in a toast; the dialog stays open with the edits.
    void a_refused_save_keeps_the_edits()
    {
        testing::SignedInApp app;
        QVERIFY(app.start());
        QQuickItem *editor = open_editor(app);
        QVERIFY(editor);
        editor->setProperty("name", "Dana Typed");
        editor->setProperty("description", "Typed here");
        link_fields(editor).first()->property("link_input").value<QQuickItem *>()->setProperty("text", "typed.example");
        // Pit Crew's public address already.
        app.find("permalink_field")->setProperty("text", app.dev.service.base_url() + "/u/pitcrew");
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        click_item(app.window(), shown_button(app.root(), "OK"));
        QTRY_COMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first().first().toString(), QStringLiteral("Error saving: permalink: has already been taken"));
        QTest::qWait(300);
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->property("name").toString(), QStringLiteral("Dana Typed"));
        QCOMPARE(editor->property("description").toString(), QStringLiteral("Typed here"));
        QCOMPARE(editor->property("permalink").toString(), QStringLiteral("pitcrew"));
        QCOMPARE(field_texts(editor), QStringList{"typed.example"});
        QCOMPARE(app.dev.service.data().users.value(1).name, QStringLiteral("Dana Racer"));
        // OK again once the address is free saves what is shown.
        app.find("permalink_field")->setProperty("text", app.dev.service.base_url() + "/u/dana-typed");
        click_item(app.window(), shown_button(app.root(), "OK"));
        QTRY_VERIFY(!editor->isVisible());
        QCOMPARE(app.dev.service.data().users.value(1).name, QStringLiteral("Dana Typed"));
        QCOMPARE(app.dev.service.data().users.value(1).links, QStringList{"typed.example"});
    }

    // A picture is refused with a message before it is decoded; the old one stays.
    void oversized_pictures_are_refused_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QImage(8, 8, QImage::Format_RGB32).save(&buffer, "PNG");
        // The header claims 60000 x 60000 pixels (its CRC left wrong: readers still read the size).
        qToBigEndian(quint32(60000), png.data() + 16);
        qToBigEndian(quint32(60000), png.data() + 20);
        QFile bomb(dir.filePath("bomb.png"));
        bomb.open(QIODevice::WriteOnly);
        bomb.write(png);
        bomb.close();
        QFile big(dir.filePath("big.jpg"));
        big.open(QIODevice::WriteOnly);
        big.resize(25 * 1048576LL + 1);
        big.close();
        QTest::newRow("bomb") << bomb.fileName() << QString();
        QTest::newRow("over 25 MB") << big.fileName() << QStringLiteral("Image size is too large, maximum should be 25MB");
    }
    void oversized_pictures_are_refused()
    {
        QFETCH(QString, file);
        QFETCH(QString, message);
        testing::SignedInApp app;
        QVERIFY(app.start());
        QQuickItem *editor = open_editor(app);
        QVERIFY(editor);
        const QString before = editor->property("avatar_image_url").toString();
        QSignalSpy toasts(&Toasts::instance(), &Toasts::toast_requested);
        QVERIFY(QMetaObject::invokeMethod(editor, "image_selected", Q_ARG(QVariant, "avatar"), Q_ARG(QVariant, QStringList{file})));
        QTRY_VERIFY(!toasts.isEmpty());
        if (!message.isEmpty())
            QCOMPARE(toasts.first().first().toString(), message);
        QTest::qWait(300);
        QCOMPARE(editor->property("avatar_image_url").toString(), before);
        QVERIFY(editor->property("avatar_image_encoded").isNull());
    }
};

QTEST_MAIN(TestProfileEditor)
#include "tst_profile_editor.moc"
