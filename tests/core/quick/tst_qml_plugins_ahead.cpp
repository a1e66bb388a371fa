// QML modules' plugins opened ahead, in a process of its own: whether a plugin is open is
// what the tests look at, and nothing else may have opened it before.
#include "core/quick/qml_plugins_ahead.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPluginLoader>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

using namespace brimla;

namespace {
bool is_open(const QString &file)
{
    return QPluginLoader(file).isLoaded();
}
} // namespace

class TestQmlPluginsAhead : public QObject
{
    Q_OBJECT

private slots:
    // An import folder of the environment may hold other copies than the installed ones:
    // nothing is opened then.
    void nothing_with_an_import_folder_in_the_environment()
    {
        const QString file = QmlPluginsAhead::plugin_file(QStringLiteral("QtQuick.Layouts"));
        QVERIFY(!file.isEmpty());
        qputenv("QML_IMPORT_PATH", QDir::tempPath().toUtf8());
        {
            QmlPluginsAhead ahead({QStringLiteral("QtQuick.Layouts")});
            QVERIFY(!ahead.started());
            ahead.wait();
            QCOMPARE(ahead.opened(), 0);
        }
        qunsetenv("QML_IMPORT_PATH");
        QVERIFY(!is_open(file));
    }

    // The plugin its qmldir names is found in the Qt installation's QML folder and opened on
    // the worker; modules that are not installed are passed over. An engine importing the
    // module afterwards registers its types and uses them as always.
    void opens_the_installed_modules_plugins()
    {
        const QString file = QmlPluginsAhead::plugin_file(QStringLiteral("QtQuick.Layouts"));
        QVERIFY(QFileInfo(file).isFile());
        QVERIFY2(QFileInfo(file).fileName().contains(QStringLiteral("qquicklayoutsplugin")), qPrintable(file));
        QVERIFY(QmlPluginsAhead::plugin_file(QStringLiteral("No.Such.Module")).isEmpty());
        QVERIFY(!is_open(file));

        QmlPluginsAhead ahead({QStringLiteral("No.Such.Module"), QStringLiteral("QtQuick.Layouts")});
        QVERIFY(ahead.started());
        ahead.wait();
        QCOMPARE(ahead.opened(), 1);
        QVERIFY(is_open(file));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Layouts\nRowLayout { spacing: 7 }\n", QUrl());
        std::unique_ptr<QObject> layout(component.create());
        QVERIFY2(layout, qPrintable(component.errorString()));
        QCOMPARE(layout->property("spacing").toReal(), 7.0);
    }
};

QTEST_MAIN(TestQmlPluginsAhead)
#include "tst_qml_plugins_ahead.moc"
