#include "views/signin/login_controller.h"

#include "core/util/logger.h"
#include "service_client/brimla_login.h"

namespace brimla {

LoginController::LoginController(QObject *parent) : QObject(parent) {}

LoginController::~LoginController()
{
    *m_alive = false;
}

QString LoginController::failure_kind(const QString &kind, int status)
{
    if (kind == QLatin1String("failure") && (status == 400 || status == 401))
        return QStringLiteral("failure");
    return QStringLiteral("error");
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
    set_busy(true);
    const std::weak_ptr<bool> alive = m_alive;
    LoginPostArgs args;
    args.success_callback = [this, alive](const BrimlaToken &token) {
        if (!alive.lock() || !*alive.lock())
            return;
        set_busy(false);
        emit succeeded(token.token, token.token_type, QString::number(token.created));
    };
    args.failure_callback = [this, alive](const QString &kind, const QVariant &result,
                                          const BrimlaRequestData &data) {
        if (!alive.lock() || !*alive.lock())
            return;
        // The request's data map holds the status, never the password.
        QString result_text = result.userType() == qMetaTypeId<BrimlaTransportError>()
                                  ? result.value<BrimlaTransportError>().message
                                  : to_log_text(result);
        log_warning("LoginScreen: Login failed {} : {} : {}", kind, result_text,
                    format("{status: {}}", data.status));
        set_busy(false);
        emit failed(failure_kind(kind, data.status));
    };
    try {
        make_login_post(username, password, std::move(args));
    } catch (const std::exception &e) {
        log_warning("LoginScreen: Login failed {} : {} : {}", "error", e.what(), "{}");
        set_busy(false);
        emit failed(QStringLiteral("error"));
    }
    return true;
}

} // namespace brimla
