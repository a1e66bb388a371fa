#pragma once

// What the preview windows share (gauge_preview, its linear and histogram views, and
// dashboard_data_preview): a QML scene shown in a window of its own size, fed step by step, and
// grabbed into a file on request.
#include "bench/common/preview_scene.h"
#include "uix/qml_engine.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <initializer_list>

namespace brimla::preview {

// Makes the scene (`name`: the file name its errors are reported under) and puts its root into
// the window, which takes the root's size. Null, with the errors logged, when it does not load.
inline QQuickItem *load_scene(QQmlEngine &engine, QQuickWindow &window, const QByteArray &scene, const QString &name)
{
    QQmlComponent component(&engine);
    component.setData(scene, QUrl(QStringLiteral("qrc:/") + name));
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qCritical("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    root->setParentItem(window.contentItem());
    window.resize(int(root->width()), int(root->height()));
    return root;
}

// One gauge of a row scene: its object name and size.
struct RowCell
{
    const char *name;
    int width;
    int height;
};

// A scene of `size` on the previews' dark background: gauges of the QML type `type` (of
// Brimla.Gauge) side by side, 20 apart, in a row at its centre.
inline QByteArray row_scene(QSize size, const char *type, std::initializer_list<RowCell> cells)
{
    QString qml = QStringLiteral("import QtQuick\nimport Brimla.Gauge\nRectangle {\n    width: %1; height: %2\n"
                                 "    color: \"#151515\"\n    Row {\n        anchors.centerIn: parent\n"
                                 "        spacing: 20\n")
                      .arg(size.width())
                      .arg(size.height());
    for (const RowCell &cell : cells)
        qml += QStringLiteral("        %1 { objectName: \"%2\"; width: %3; height: %4 }\n")
                   .arg(QLatin1String(type), QLatin1String(cell.name))
                   .arg(cell.width)
                   .arg(cell.height);
    qml += QStringLiteral("    }\n}\n");
    return qml.toUtf8();
}

using bench_preview::grab_later;

// Shows the window and feeds it one step every 20 ms, the first step after `first_step`, until
// it is closed; with a grab file, grabs the window 1.5 s in and quits.
inline int run_fed(QGuiApplication &app, QQuickWindow &window, const std::function<void(int)> &feed_step,
                   int first_step, const QString &grab_file)
{
    int step = first_step;
    QTimer feed;
    QObject::connect(&feed, &QTimer::timeout, [&] { feed_step(++step); });
    feed.start(20);
    window.show();
    if (!grab_file.isEmpty())
        grab_later(app, window, 1500, grab_file);
    return app.exec();
}

} // namespace brimla::preview
