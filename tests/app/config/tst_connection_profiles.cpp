/*
 * Tests how connection settings are put together from ini files and environment variables, and
 * which resulting addresses are accepted. The tests that load profiles pass a list of files and an
 * explicit environment to ConnectionProfiles::load, then compare the selected profile and the web
 * and catalogue addresses drawn from it. Acceptance is read from the two check functions, which
 * return an empty string for a good set and a message otherwise. No connection is opened, and
 * files written by a test live in its own temporary folder, so the tests share no state and can
 * run in any order.
 */
#include "app/config/connection_params.h"

#include <QTemporaryDir>
#include <QTest>

using namespace brimla;

namespace {
// The file is flushed and closed when `f` goes out of scope, so a load right after the call reads
// the whole text. A failed QVERIFY here marks the test as failed but returns only from this
// helper; the calling test carries on.
void write_file(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}
} // namespace

class TestConnectionProfiles : public QObject
{
    Q_OBJECT
private slots:
    void shipped_defaults()
    {
        // The defaults shipped with the application: production first, the two
        // development profiles on loopback (REST 3000, WebSocket 9090).
        const auto profiles = ConnectionProfiles::load(
            {ConnectionProfiles::defaults_file(BRIMLA_BASE_DIR)}, QProcessEnvironment());
        // With no files but the defaults and an empty environment, variables set on the machine
        // running the test cannot change the selection.
        QCOMPARE(profiles.selected_name(), QStringLiteral("production"));
        const auto prod = profiles.selected();
        QVERIFY(prod.api_uri.startsWith("https://"));
        QVERIFY(prod.websocket_uri.startsWith("wss://"));
        QCOMPARE(prod.app_secret, QString());
        for (const char *name : {"development1", "development2"}) {
            const auto dev = profiles.profile(name);
            // QUrl::port() gives -1 when an address names no port, so the shipped addresses have
            // to spell theirs out.
            QCOMPARE(QUrl(dev.api_uri).port(), 3000);
            QCOMPARE(QUrl(dev.websocket_uri).port(), 9090);
            QVERIFY(is_loopback_host(QUrl(dev.api_uri).host()));
            QCOMPARE(dev.app_id.size(), 64);
            QCOMPARE(check_connection_params(dev), QString());
        }
        QCOMPARE(check_connection_params(prod), QString());
        QVERIFY(profiles.profile("development1").app_id != profiles.profile("development2").app_id);
        // The web pages and the catalogues are the production host's.
        QCOMPARE(QUrl(profiles.web_uri()).host(), QUrl(prod.api_uri).host());
        // Compared as whole strings, so the catalogue address must equal the REST base exactly,
        // whereas the web address above only has to share its host.
        QCOMPARE(profiles.catalogue_uri(), prod.api_uri);
        QCOMPARE(profiles.check_service_addresses(), QString());
    }

    // Every address follows the profile the application runs with: the development
    // profiles' web pages and catalogues are the dev service's, on its port.
    void addresses_follow_the_selected_profile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::newRow("development1") << "development1";
        QTest::newRow("development2") << "development2";
    }
    void addresses_follow_the_selected_profile()
    {
        QFETCH(QString, profile);
        QProcessEnvironment env;
        env.insert("BRIMLA_PROFILE", profile);
        auto profiles = ConnectionProfiles::load({ConnectionProfiles::defaults_file(BRIMLA_BASE_DIR)}, env);
        QCOMPARE(profiles.web_uri(), QStringLiteral("http://127.0.0.1:3000"));
        QCOMPARE(profiles.web_host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(profiles.catalogue_uri(), QStringLiteral("http://127.0.0.1:3000"));
        QCOMPARE(profiles.check_service_addresses(), QString());
        // The REST base moved (the dev service on another port): the others move with it.
        env.insert("BRIMLA_API_URI", "http://127.0.0.1:4100");
        // The profiles are loaded anew because the changed environment reaches them only through
        // load. Only the REST address was overridden, yet both derived addresses move from port
        // 3000 to 4100.
        profiles = ConnectionProfiles::load({ConnectionProfiles::defaults_file(BRIMLA_BASE_DIR)}, env);
        QCOMPARE(profiles.web_uri(), QStringLiteral("http://127.0.0.1:4100"));
        QCOMPARE(profiles.catalogue_uri(), QStringLiteral("http://127.0.0.1:4100"));
    }

    void web_and_catalogue_addresses_data()
    {
        QTest::addColumn<QByteArray>("section"); // the production profile's section of a user file
        // An empty text in either environment column means the variable is left unset, not set to
        // nothing.
        QTest::addColumn<QString>("env_web");
        QTest::addColumn<QString>("env_catalogue");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("own keys") << QByteArray("web_uri=https://www.one.example\ncatalogue_uri=https://cat.one.example\n")
                                  << "" << "" << "https://www.one.example" << "https://cat.one.example" << true;
        // The file gives only a web address and the environment gives both, so this row shows a
        // variable beating a file key and also standing in for a missing one.
        QTest::newRow("environment wins") << QByteArray("web_uri=https://www.one.example\n") << "https://w.example"
                                          << "https://c.example" << "https://w.example" << "https://c.example" << true;
        QTest::newRow("plain web remote") << QByteArray("web_uri=http://www.one.example\n") << "" << ""
                                          << "http://www.one.example" << "https://one.example" << false;
        QTest::newRow("plain catalogue remote") << QByteArray("catalogue_uri=http://cat.one.example\n") << "" << ""
                                                << "https://one.example" << "http://cat.one.example" << false;
    }
    void web_and_catalogue_addresses()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, env_web);
        QFETCH(QString, env_catalogue);
        QFETCH(QString, web);
        QFETCH(QString, catalogue);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString user = dir.filePath("user.ini");
        // The row's text lands at the end of the [production] section, so it must hold plain keys
        // and no section heading of its own. With no [service] section and no BRIMLA_PROFILE,
        // production is the profile selected.
        write_file(user, "[production]\napp_id=aaa\napi_uri=https://one.example\nwebsocket_uri=wss://ws.one.example\n"
                             + section);
        QProcessEnvironment env;
        if (!env_web.isEmpty())
            env.insert("BRIMLA_WEB_URI", env_web);
        if (!env_catalogue.isEmpty())
            env.insert("BRIMLA_CATALOGUE_URI", env_catalogue);
        const auto profiles = ConnectionProfiles::load({user}, env);
        QCOMPARE(profiles.web_uri(), web);
        QCOMPARE(profiles.catalogue_uri(), catalogue);
        QCOMPARE(profiles.check_service_addresses().isEmpty(), accepted);
    }

    void user_file_and_environment_override()
    {
        QTemporaryDir dir;
        const QString defaults = dir.filePath("defaults.ini");
        const QString user = dir.filePath("user.ini");
        write_file(defaults, "[production]\napp_id=aaa\napi_uri=https://one.example\n"
                             "websocket_uri=wss://ws.one.example\n");
        write_file(user, "[service]\nprofile=development2\n"
                         "[development2]\napi_uri=http://127.0.0.1:3000\nwebsocket_uri=ws://127.0.0.1:9090\n"
                         "app_id=bbb\nweb_uri=https://web.example\n");
        auto profiles = ConnectionProfiles::load({defaults, user}, QProcessEnvironment());
        QCOMPARE(profiles.selected_name(), QStringLiteral("development2"));
        QCOMPARE(profiles.selected().app_id, QStringLiteral("bbb"));
        // Reading the second file keeps the profiles of the first: production is found only in
        // defaults.ini.
        QCOMPARE(profiles.profile("production").app_id, QStringLiteral("aaa"));
        QCOMPARE(profiles.web_uri(), QStringLiteral("https://web.example"));

        QProcessEnvironment env;
        // The variable beats the profile=development2 line of the user file. Neither file has a
        // development1 section, so the values checked below come from the environment alone.
        env.insert("BRIMLA_PROFILE", "development1");
        env.insert("BRIMLA_API_URI", "http://[::1]:4000");
        env.insert("BRIMLA_WEBSOCKET_URI", "ws://[::1]:4001");
        env.insert("BRIMLA_APP_ID", "ccc");
        profiles = ConnectionProfiles::load({defaults, user}, env);
        QCOMPARE(profiles.selected_name(), QStringLiteral("development1"));
        QCOMPARE(profiles.selected().api_uri, QStringLiteral("http://[::1]:4000"));
        QCOMPARE(profiles.selected().app_id, QStringLiteral("ccc"));
        QCOMPARE(check_connection_params(profiles.selected()), QString());

        // A profile name that is not known falls back to production, not to the development2 named
        // in the user file.
        env.insert("BRIMLA_PROFILE", "staging");
        profiles = ConnectionProfiles::load({defaults, user}, env);
        QCOMPARE(profiles.selected_name(), QStringLiteral("production"));
    }

    void plain_transport_only_to_loopback_data()
    {
        QTest::addColumn<QString>("api");
        QTest::addColumn<QString>("ws");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("tls anywhere") << "https://api.example" << "wss://live.example" << true;
        QTest::newRow("plain loopback v4") << "http://127.0.0.1:3000" << "ws://127.0.0.1:9090" << true;
        QTest::newRow("plain loopback v6") << "http://[::1]:3000" << "ws://[::1]:9090" << true;
        QTest::newRow("plain localhost") << "http://localhost:3000" << "ws://localhost:9090" << true;
        // This row and the next each make one address plain and keep the other on TLS, so the
        // refusal can be traced to a single slot.
        QTest::newRow("plain http remote") << "http://api.example" << "wss://live.example" << false;
        QTest::newRow("plain ws remote") << "https://api.example" << "ws://live.example" << false;
        // A private network address is not loopback, so plain HTTP to it is refused.
        QTest::newRow("plain http lan") << "http://192.168.1.5:3000" << "ws://127.0.0.1:9090" << false;
        QTest::newRow("other scheme") << "ftp://127.0.0.1" << "ws://127.0.0.1:9090" << false;
        // TLS alone is not enough: the scheme must also suit the slot, and wss is refused as a
        // REST address.
        QTest::newRow("ws in rest slot") << "wss://api.example" << "wss://live.example" << false;
        QTest::newRow("empty") << "" << "" << false;
        // The REST address must be a bare base; a path is refused even over https.
        QTest::newRow("path in base") << "https://api.example/v1" << "wss://live.example" << false;
    }
    void plain_transport_only_to_loopback()
    {
        QFETCH(QString, api);
        QFETCH(QString, ws);
        QFETCH(bool, accepted);
        // The id is filled in and the same for every row, so the outcome depends on the two
        // addresses alone.
        ConnectionParams p{"id", "", api, ws};
        QCOMPARE(check_connection_params(p).isEmpty(), accepted);
    }
};

// Nothing here needs a window, so the tests run on a QCoreApplication without a display.
QTEST_GUILESS_MAIN(TestConnectionProfiles)
#include "tst_connection_profiles.moc"
