#pragma once

// What every preview shares: its QML scene made and put into its window, filling it as the
// window is resized, and the window grabbed into a file on request ("--grab <file>").
#include <QCommandLineOption>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTimer>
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

// The "--grab <file>" option of every preview.
inline QCommandLineOption grab_option()
{
    return QCommandLineOption(QStringLiteral("grab"), QStringLiteral("Grab the window into <file> and quit."),
                              QStringLiteral("file"));
}

// Grabs the window into `file` after `delay_ms` and quits.
inline void grab_later(QGuiApplication &app, QQuickWindow &window, int delay_ms, const QString &file)
{
    QTimer::singleShot(delay_ms, &window, [&app, &window, file] {
        window.grabWindow().save(file);
        app.quit();
    });
}

} // namespace bench_preview
