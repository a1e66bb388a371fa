#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

namespace brimla {

// The base of every screen: the settings object and the events enter and exit,
// which the main frame fires as screens are shown and left. Subclasses override
// on_enter and on_exit; QML screens handle onEnter and onExit.
class ScreenBehavior : public QQuickItem
{
    Q_OBJECT
    Q_PROPERTY(QObject *settings READ settings WRITE set_settings NOTIFY settings_changed)

public:
    explicit ScreenBehavior(QQuickItem *parent = nullptr);

    QObject *settings() const { return m_settings; }
    void set_settings(QObject *settings);

    // Run the handler, then tell the listeners.
    Q_INVOKABLE void dispatch_enter();
    Q_INVOKABLE void dispatch_exit();

signals:
    void settings_changed();
    void enter();
    void exit();

protected:
    virtual void on_enter() {}
    virtual void on_exit() {}

private:
    QPointer<QObject> m_settings;
};

} // namespace brimla
