#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class AppMainFrame;

// The password sign-in of the wizard's login step: one request at a time; a success stores
// the sign-in in the key-store entries the main frame's login check reads (through the
// frame) and nowhere else. Owned by the wizard, so that an answer that comes after the
// step has been left is still stored.
class SetupLoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::AppMainFrame *frame READ frame WRITE set_frame NOTIFY frame_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)
public:
    explicit SetupLoginController(QObject *parent = nullptr);

    AppMainFrame *frame() const { return m_frame; }
    void set_frame(AppMainFrame *frame);
    bool busy() const { return m_busy; }

    // Posts the e-mail address and password; refused (false) while a sign-in runs.
    Q_INVOKABLE bool submit(const QString &email, const QString &password);

signals:
    void frame_changed();
    void busy_changed();
    void succeeded();
    // Every kind of failure ("failure", "error") looks the same to the user.
    void failed();

private:
    void set_busy(bool busy);

    QPointer<AppMainFrame> m_frame;
    bool m_busy = false;
};

} // namespace brimla
