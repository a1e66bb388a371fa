/*
 * Checks the typed e-mail form, posts the credentials and turns the answer into one of two
 * signals. submit() raises the busy flag, and each of its endings (success, failure answer,
 * exception) lowers it again before emitting. The failure text is built by failure_message(),
 * which falls back on failure_kind() when the result holds no usable words.
 */
#include "views/signin/login_controller.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_login.h"
#include "uix/image/fitted_image_provider.h"
#include "views/signin/service_messages.h"

#include <QRegularExpression>

namespace brimla {

LoginController::LoginController(QObject *parent) : QObject(parent) {}

QString LoginController::logo_url()
{
    return QStringLiteral("qrc:/qt/qml/Brimla/Views/signin/brimla_logo_400px.png");
}

void LoginController::prefetch_logo()
{
    FittedImageProvider::prefetch(logo_url());
}

QString LoginController::email_error(const QString &email)
{
    // "a@b" matches, while "a@b@c" does not because neither side may hold another "@". Being
    // static, the pattern is compiled once.
    static const QRegularExpression form(QStringLiteral("^[^@\\s]+@[^@\\s]+$"));
    if (email.isEmpty())
        return QStringLiteral("Email is required");
    return form.match(email).hasMatch() ? QString() : QStringLiteral("Email is not valid");
}

QString LoginController::failure_kind(const QString &kind, int status)
{
    // Both conditions count: a 401 that arrives under another kind is still reported as "error".
    if (kind == QLatin1String("failure") && (status == 400 || status == 401))
        return QStringLiteral("failure");
    return QStringLiteral("error");
}

QString LoginController::failure_message(const QString &kind, int status, const QVariant &result)
{
    QString detail;
    // Three sources in order: a refused connection is worded by the API, another transport error
    // brings its own message, and a refusal is searched for the service's words. Other results
    // leave the detail empty, which gives "Login Failed error".
    if (result.typeId() == qMetaTypeId<BrimlaTransportError>()) {
        const BrimlaTransportError error = result.value<BrimlaTransportError>();
        detail = error.connection_refused() ? BrimlaAPI::extract_api_error(result) : error.message;
    } else if (kind == QLatin1String("failure")) {
        detail = refusal_detail(result);
    }
    // Line breaks and runs of blanks become single spaces, so the message fits one status line,
    // and a detail of blanks counts as none.
    detail = detail.simplified();
    if (detail.isEmpty())
        return QStringLiteral("Login Failed ") + failure_kind(kind, status);
    return QStringLiteral("Login Failed: ") + detail;
}

void LoginController::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

bool LoginController::submit(const QString &username, const QString &password)
{
    if (m_busy)
        return false;
    // Raised before the post, so that a callback run during the call would still find the flag to
    // lower.
    set_busy(true);
    LoginPostArgs args;
    args.success_callback = guarded(this, [this](const BrimlaToken &token) {
        // Lowered before the signal, so a handler may submit again at once.
        set_busy(false);
        emit succeeded(token.token, token.token_type, QString::number(token.created));
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result,
                                                 const BrimlaRequestData &data) {
        // The request's data map holds the status, never the password.
        const QString result_text = result.userType() == qMetaTypeId<BrimlaTransportError>()
                                        ? result.value<BrimlaTransportError>().message
                                        : to_log_text(result);
        log_warning("LoginScreen: Login failed {} : {} : {}", kind, result_text,
                    format("{status: {}}", data.status));
        set_busy(false);
        emit failed(failure_message(kind, data.status, result));
    });
    try {
        make_login_post(username, password, std::move(args));
    } catch (const std::exception &e) {
        log_warning("LoginScreen: Login failed {} : {} : {}", "error", e.what(), "{}");
        set_busy(false);
        emit failed(QStringLiteral("Login Failed error"));
    }
    // True also after an exception: the call was accepted and `failed` has already told its
    // outcome.
    return true;
}

} // namespace brimla
