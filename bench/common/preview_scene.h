#pragma once

// A preview's QML scene made and put into its window, filling it as the window is resized.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

namespace bench_preview {

// Null, with the errors logged, when the scene does not load. `url` names the scene in errors
// and is where its relative imports are resolved.
inline QQuickItem *load_scene_filling(QQmlEngine &engine, QQuickWindow &window, const QByteArray &scene,
                                      const QUrl &url)
{
    QQmlComponent component(&engine);
    component.setData(scene, url);
    auto *root = qobject_cast<QQuickItem *>(component.create());
    if (!root) {
        qCritical("%s", qPrintable(component.errorString()));
        return nullptr;
    }
    root->setParentItem(window.contentItem());
    root->setSize(window.size());
    QObject::connect(&window, &QQuickWindow::widthChanged, root, [root, &window] { root->setSize(window.size()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, root, [root, &window] { root->setSize(window.size()); });
    return root;
}

} // namespace bench_preview
