#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// Makes a view of an alert action by the exact class name of the action, from the view's QML
// type: `create_editor(action, parent)` of AlertActionEditorFactory and `create_preview(action,
// parent)` of AlertActionPreviewFactory answer a new item, a child of `parent`, with its
// `alertaction` set. Asking for a class without a row is an error (thrown into the calling QML).
class AlertActionViewFactory : public QObject
{
    Q_OBJECT

public:
    using Table = QString (*)(const QString &class_name);

    AlertActionViewFactory(Table table, const char *name, QObject *parent = nullptr);

protected:
    QQuickItem *create(QObject *action, QQuickItem *parent);

private:
    Table m_table;
    const char *m_name;
    QHash<QString, QQmlComponent *> m_components;
};

class AlertActionEditorFactory : public AlertActionViewFactory
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AlertActionEditorFactory(QObject *parent = nullptr);
    Q_INVOKABLE QQuickItem *create_editor(QObject *action, QQuickItem *parent) { return create(action, parent); }
    // The tile chooser of the actions offered for adding: an ItemSelectorView with one entry per
    // offered action ({title, image_source, class_name}; the class name is the entry's key).
    Q_INVOKABLE QQuickItem *create_selector(const QVariantList &offered, QQuickItem *parent);
};

class AlertActionPreviewFactory : public AlertActionViewFactory
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AlertActionPreviewFactory(QObject *parent = nullptr);
    Q_INVOKABLE QQuickItem *create_preview(QObject *action, QQuickItem *parent) { return create(action, parent); }
};

} // namespace brimla
