// Every QML type of Brimla.Views loads in a shown window without an error or a warning.
#include "uix/testing/qml_smoke.h"

#include <QQuickStyle>
#include <QtTest>
#include <QtQml/qqmlextensionplugin.h>

// The plugin is linked in statically, so it needs a reference here; without one the engine could
// not find Brimla.Views at run time.
Q_IMPORT_QML_PLUGIN(Brimla_ViewsPlugin)

using namespace brimla::testing;

class TestViewsSmoke : public QObject
{
    Q_OBJECT

private slots:
    // The style must be set before the first Qt Quick Controls type loads, and initTestCase runs
    // once ahead of the tests.
    void initTestCase() { QQuickStyle::setStyle("Material"); }

    void every_component_loads_without_a_warning()
    {
        const QStringList types = qml_module_types(QStringLiteral("Brimla.Views"));
        // A short or empty type list would let the load below pass while testing little, so these
        // eight names must be present first.
        for (const char *expected : {"LoginDialog", "LoginField", "IconLoginButton", "BrimlaIcon",
                                     "BrimlaUpgradeView", "UpgradeDialog", "AlertScreen", "PopupAlertView"})
            QVERIFY2(types.contains(QLatin1String(expected)), qPrintable(types.join(", ")));
        // Property text for four of the types, keyed by type name. UpgradeDialog also gets a timer
        // that calls open() after 1 ms, so that opening is covered as well as creation.
        const QMap<QString, QString> bodies{
            {"LoginDialog", "web_uri: 'https://web.example'; web_host: 'web.example'"},
            {"LoginField", "error_text: 'Email is required'; show_length: true; text: 'eve@brimla.dev'"},
            {"BrimlaUpgradeView", "width: 300; height: 200; message: 'Level up'"},
            {"UpgradeDialog", "id: d; message: 'Level up'; web_uri: 'https://web.example'\n"
                              "Timer { interval: 1; running: true; onTriggered: d.open() }"}};
        const QStringList problems = smoke_load_types(QStringLiteral("Brimla.Views"), types, bodies);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void the_sign_in_dialog_opens_without_a_warning()
    {
        // The dialog starts hidden, and the timer calls show_login() once the event loop runs.
        const QStringList problems = smoke_load_types(
            QStringLiteral("Brimla.Views"), {"LoginDialog"},
            {{"LoginDialog", "id: d; visible: false\n"
                            "Timer { interval: 1; running: true; onTriggered: d.show_login() }"}});
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }
};

QTEST_MAIN(TestViewsSmoke)
#include "tst_views_smoke.moc"
