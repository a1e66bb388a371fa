/*
 * Finds the QML components a module lists in its qmldir and test-loads them one at a time. Each
 * type gets a fresh engine and window through RenderHarness, so one type's state cannot affect the
 * next. Load errors and caught warnings end up in one list, prefixed with the type's name.
 */
#include "uix/testing/qml_smoke.h"

#include "uix/testing/render_harness.h"
#include "uix/testing/warning_catcher.h"

#include <QFile>
#include <QtTest>

namespace brimla::testing {

void import_qml_plugins();

QStringList qml_module_types(const QString& uri)
{
    import_qml_plugins();
    // replace() works in place, hence the copy of uri; "Brimla.Uix" becomes
    // :/qt/qml/Brimla/Uix/qmldir.
    QFile qmldir(QStringLiteral(":/qt/qml/%1/qmldir").arg(QString(uri).replace(QLatin1Char('.'), QLatin1Char('/'))));
    if (!qmldir.open(QIODevice::ReadOnly))
        return {};
    QStringList types;
    for (const QString& line : QString::fromUtf8(qmldir.readAll()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        // "LabelButton 1.0 button/LabelButton.qml" passes. A singleton line has four parts, and an
        // internal one starts with a lower-case word. The size test must come first, since a blank
        // line yields one empty part with no first character.
        if (parts.size() == 3 && parts[2].endsWith(QLatin1String(".qml")) && parts[0].at(0).isUpper())
            types << parts[0];
    }
    return types;
}

QStringList smoke_load_types(const QString& uri, const QStringList& types, const QMap<QString, QString>& bodies,
                             const QStringList& extra_imports)
{
    QStringList problems;
    for (const QString& type : types) {
        // Declared outside the harness's block so that it is still there while the window and
        // engine are torn down, and is read only afterwards.
        WarningCatcher catcher;
        {
            RenderHarness harness;
            QString qml = QStringLiteral("import QtQuick\nimport %1\n").arg(uri);
            for (const QString& imp : extra_imports)
                qml += QStringLiteral("import %1\n").arg(imp);
            qml += QStringLiteral("Item { width: 300; height: 200\n %1 { %2 }\n}\n").arg(type, bodies.value(type));
            QQuickItem* root = harness.show(qml.toUtf8());
            if (!root)
                problems << type + QStringLiteral(": ") + harness.errors().join(QStringLiteral("; "));
            for (int i = 0; i < 3; ++i)
                QTest::qWait(20);
            harness.grab_window();
        }
        for (const QString& w : catcher.warnings())
            problems << type + QStringLiteral(": ") + w;
    }
    return problems;
}

} // namespace brimla::testing
