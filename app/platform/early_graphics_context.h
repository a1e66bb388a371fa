#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Declared as a window's first child, it starts making the window's graphics context on a
// worker thread (GraphicsContextAhead) as soon as the window exists, while the rest of the
// window and what its first frame shows are still being built. Desktops only, as the helper
// says; elsewhere it does nothing.
//
//     ApplicationWindow {
//         EarlyGraphicsContext {}
//         ...
//     }
class EarlyGraphicsContext : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

public:
    using QObject::QObject;

    // The engine calls it right after making the object, before the window's later children
    // are made; the window is its parent by then.
    void classBegin() override;
    void componentComplete() override {}
};

} // namespace brimla
