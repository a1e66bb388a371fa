#pragma once
// Where dialogs and menus built from code go: the root item of the application's window.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class OverlayHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit OverlayHost(QObject* parent = nullptr) : QObject(parent) {}

    // The content item of the focused Qt Quick window, else of the first visible one.
    Q_INVOKABLE QQuickItem* root_item() const;
};

}  // namespace brimla::uix
