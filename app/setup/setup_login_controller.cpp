/*
 * Sends one login request and reports the outcome through signals. The busy flag goes up in submit
 * and comes down before succeeded or failed is emitted, on an answer as well as on an exception
 * while posting, so a handler of either signal can submit again at once.
 */
#include "app/setup/setup_login_controller.h"

#include "app/main_frame/app_main_frame.h"
#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_login.h"

#include <exception>

namespace brimla {

SetupLoginController::SetupLoginController(QObject *parent) : QObject(parent) {}

void SetupLoginController::set_frame(AppMainFrame *frame)
{
    if (m_frame == frame)
        return;
    m_frame = frame;
    emit frame_changed();
}

void SetupLoginController::set_busy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busy_changed();
}

bool SetupLoginController::submit(const QString &email, const QString &password)
{
    if (m_busy)
        return false;
    set_busy(true);
    LoginPostArgs args;
    args.success_callback = guarded(this, [this](const BrimlaToken &token) {
        set_busy(false);
        // The frame is looked up when the answer comes, not when the request is sent. One
        // destroyed meanwhile reads as null through the QPointer, and succeeded is emitted all the
        // same.
        if (m_frame)
            m_frame->store_sign_in(token.token, token.token_type, QString::number(token.created));
        else
            log_warning("LoginScreen: No main frame to store the sign-in in");
        emit succeeded();
    });
    args.failure_callback = guarded(this, [this](const QString &kind, const QVariant &result,
                                                 const BrimlaRequestData &data) {
        // The request is named by its status only: its form holds the password and its
        // headers the application's identity.
        const QString result_text = result.userType() == qMetaTypeId<BrimlaTransportError>()
                                        ? result.value<BrimlaTransportError>().message
                                        : to_log_text(result);
        log_warning("LoginScreen: Login failed: {} {} {}", kind, result_text, format("{status: {}}", data.status));
        set_busy(false);
        emit failed();
    });
    try {
        make_login_post(email, password, std::move(args));
    } catch (const std::exception &e) {
        // An exception while posting ends like a failed request. submit still returns true,
        // because false only means that another sign-in was running.
        log_warning("LoginScreen: Login failed: {} {} {}", "error", e.what(), "{}");
        set_busy(false);
        emit failed();
    }
    return true;
}

} // namespace brimla
