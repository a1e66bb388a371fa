/*
 * Picks the most specific wording a failed answer offers, going from field errors through the
 * answer's own text keys to the API's general text.
 */
#include "views/signin/service_messages.h"

#include "service_client/brimla_api.h"

namespace brimla {

QString refusal_detail(const QVariant &result)
{
    if (result.typeId() != QMetaType::QVariantMap)
        return {};
    const QString errors = BrimlaAPI::extract_api_error(result);
    // This text counts as no field errors, so the keys below are tried in order; blank or non-text
    // values are passed over.
    if (errors != QLatin1String("Unknown error"))
        return errors;
    const QVariantMap answer = result.toMap();
    for (const char *key : {"error_description", "error", "message"}) {
        const QVariant value = answer.value(QString::fromLatin1(key));
        if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty())
            return value.toString().trimmed();
    }
    return {};
}

QString failure_text(const QVariant &result)
{
    const QString detail = refusal_detail(result);
    return detail.isEmpty() ? BrimlaAPI::extract_api_error(result) : detail;
}

} // namespace brimla
