#pragma once

#include <QString>
#include <QVariant>

namespace brimla {

// The service's own words in a refused request's JSON answer: its field errors as
// BrimlaAPI::extract_api_error writes them ("title: can't be blank"), else its description or
// error text ("The provided authorization grant is invalid", "not found"); empty when the
// answer holds none or is no JSON map.
QString refusal_detail(const QVariant &result);

// The line a user reads about a failed request: the refusal's detail, else what
// extract_api_error makes of the result ("Connection Refused", a plain-text answer,
// "Unknown error").
QString failure_text(const QVariant &result);

} // namespace brimla
