#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The password sign-in behind the sign-in dialog: one request at a time.
//
// It is a controller as every view has them (docs/app.md): made by its QML view and
// owned by it, it calls the service and hands the outcome back as signals on the main
// loop; an answer that arrives after the view has gone is dropped.
class LoginController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)
public:
    explicit LoginController(QObject *parent = nullptr);

    bool busy() const { return m_busy; }

    // Posts the texts as typed. While a sign-in runs a second submit is refused
    // (answers false).
    Q_INVOKABLE bool submit(const QString &username, const QString &password);

    // Empty for an e-mail address of the right form (one "@" with text on both sides and
    // no blanks); else the field's message: "Email is required" for an empty text,
    // "Email is not valid" otherwise.
    Q_INVOKABLE static QString email_error(const QString &email);

    // The kind of a failed sign-in: "failure" when the service refused the
    // credentials (400 or 401), "error" for every other failure.
    static QString failure_kind(const QString &kind, int status);
    // The status line of a failed sign-in: "Login Failed: " and the service's own message
    // (a refusal's description, or why the service could not be reached); "Login Failed "
    // and the kind when there is no message.
    static QString failure_message(const QString &kind, int status, const QVariant &result);

    // The dialog's logo: the picture its Image asks the toolkit's "fitted" image provider for
    // (decoded once, handed out at each size the layout passes through).
    static QString logo_url();
    // Starts decoding the logo on a worker thread: a first start shows the dialog before
    // anything else, and its first frame need not wait for the picture.
    static void prefetch_logo();

signals:
    void busy_changed();
    // A successful sign-in: the token, its type and its creation time as text.
    void succeeded(const QString &token, const QString &token_type, const QString &created);
    // A failed one, with the status line's text.
    void failed(const QString &message);

private:
    void set_busy(bool busy);

    bool m_busy = false;
};

} // namespace brimla
