/*
 * Signs a user in with name and password and turns the service's JSON answer into a token.
 * make_login_post builds the form body and headers and passes login_success_handler to the shared
 * request maker; the handler reads the answer through get_token_from_json and delivers the token
 * to the caller's callback. The identifier, secret and base URL come from the registered
 * application.
 */
#include "service_client/brimla_login.h"

#include "service_client/brimla_records.h"

namespace brimla {

BrimlaHeaders get_json_header()
{
    const BrimlaApplication &app = require_brimla_app();
    // The service expects the identifier and secret as plain text here, not Base64.
    return {
        {"Content-Type", "application/x-www-form-urlencoded"},
        {"Authorization", "Basic " + app.app_id.toUtf8() + ':' + app.app_secret.toUtf8()},
        {"Accept", "application/json"},
    };
}

BrimlaToken get_token_from_json(const QVariant &json)
{
    const JsonObjectReader reader(json, QStringLiteral("token"));
    BrimlaToken token;
    // A key holding null passes here and becomes empty text; only a missing key raises.
    token.token = reader.required(QStringLiteral("access_token")).toString();
    token.token_type = reader.required(QStringLiteral("token_type")).toString();
    token.created = reader.required_whole(QStringLiteral("created_at"));
    return token;
}

void login_success_handler(BrimlaHttpRequest *, const QVariant &results, BrimlaRequestData &data)
{
    // Read before the callback is looked up, so a malformed answer raises even when the caller
    // gave no success callback.
    const BrimlaToken token = get_token_from_json(results);
    if (const auto *callback = success_callback_of<BrimlaTokenCallback>(data))
        deliver(data, callback, token);
}

BrimlaHttpRequest *make_login_post(const QString &username, const QString &password, LoginPostArgs args)
{
    const BrimlaApplication &app = require_brimla_app();
    BrimlaRequestArgs request;
    request.method = QStringLiteral("POST");
    request.success_callback = std::move(args.success_callback);
    request.failure_callback = std::move(args.failure_callback);
    request.progress_callback = std::move(args.progress_callback);
    request.redirect_callback = std::move(args.redirect_callback);
    request.body = BrimlaPairs{
        {QStringLiteral("grant_type"), QStringLiteral("password")},
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
    };
    // These headers announce a form body, which matches the pairs above; only the answer is asked
    // for as JSON.
    request.header = get_json_header();
    return make_request_custom_success(app.brimla_url + QStringLiteral("/oauth/token"), login_success_handler,
                                       std::move(request));
}

} // namespace brimla
