#pragma once

#include "service_client/brimla_request.h"

namespace brimla {

// The access token of the signed-in user.
struct BrimlaToken
{
    Q_GADGET
    Q_PROPERTY(QString token MEMBER token)
    Q_PROPERTY(QString token_type MEMBER token_type)
    Q_PROPERTY(qint64 created MEMBER created)

public:
    QString token;
    QString token_type;
    qint64 created = 0;
};

using BrimlaTokenCallback = std::function<void(const BrimlaToken &token)>;

struct LoginPostArgs
{
    BrimlaTokenCallback success_callback{};
    BrimlaFailureCallback failure_callback{};
    BrimlaProgressCallback progress_callback{};
    BrimlaRedirectCallback redirect_callback{};
};

// Headers of the sign-in request.
BrimlaHeaders get_json_header();
BrimlaToken get_token_from_json(const QVariant &json);
void login_success_handler(BrimlaHttpRequest *request, const QVariant &results, BrimlaRequestData &data);
// Password grant at "/oauth/token" of the registered base URL.
BrimlaHttpRequest *make_login_post(const QString &username, const QString &password, LoginPostArgs args = {});

} // namespace brimla

Q_DECLARE_METATYPE(brimla::BrimlaToken)
