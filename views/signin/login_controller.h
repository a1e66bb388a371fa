#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace brimla {

// The password sign-in behind the sign-in dialog: one request at a time.
class LoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)
public:
    explicit LoginController(QObject *parent = nullptr);
    ~LoginController() override;

    bool busy() const { return m_busy; }

    // Posts the texts as typed (empty ones too). While a sign-in runs a second
    // submit is refused (answers false).
    Q_INVOKABLE bool submit(const QString &username, const QString &password);

    // The kind shown for a failed sign-in: "failure" when the service refused the
    // credentials (400 or 401), "error" for every other failure.
    static QString failure_kind(const QString &kind, int status);

signals:
    void busy_changed();
    // A successful sign-in: the token, its type and its creation time as text.
    void succeeded(const QString &token, const QString &token_type, const QString &created);
    void failed(const QString &kind);

private:
    void set_busy(bool busy);

    bool m_busy = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace brimla
