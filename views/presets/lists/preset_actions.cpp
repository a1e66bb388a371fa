/*
 * Sends ratings, reports and author requests through the service's API and turns the answers into
 * toasts, log lines and signals. Ratings and reports share one request, told apart by a flag; the
 * author request has its own path. Each call needs a service with an API and returns false at once
 * without one. A true result only means that the request was handed over; the outcome follows in a
 * callback.
 */
#include "views/presets/lists/preset_actions.h"

#include "core/connection/brimla_service.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "uix/popup/toasts.h"

#include <exception>

namespace brimla {

PresetActions::PresetActions(QObject *parent) : QObject(parent) {}

QObject *PresetActions::brimla() const { return m_brimla; }

void PresetActions::set_brimla(QObject *brimla)
{
    // An object of another type casts to null and so clears the service, just as passing null
    // does.
    auto *service = qobject_cast<BrimlaService *>(brimla);
    if (m_brimla == service)
        return;
    m_brimla = service;
    emit brimla_changed();
}

bool PresetActions::rate(const QString &rateable_type, const QVariant &rateable_id, int rating)
{
    return create_rating(rateable_type, rateable_id, rating, false);
}

bool PresetActions::report(const QString &rateable_type, const QVariant &rateable_id)
{
    return create_rating(rateable_type, rateable_id, 0, true);
}

// The flag is captured by both callbacks, so they choose the matching texts and signals when the
// answer comes. The rating is passed on without a range check here.
bool PresetActions::create_rating(const QString &rateable_type, const QVariant &rateable_id, int rating, bool report)
{
    if (!m_brimla || !m_brimla->api())
        return false;
    const std::shared_ptr<BrimlaAPI> api = m_brimla->api();
    const QString failed = report ? QStringLiteral("Report failed: ") : QStringLiteral("Rating failed: ");
    // Success arrives as a redirect, not as a record, hence the redirect callback and no success
    // callback.
    auto on_done = guarded(this, [this, report](const BrimlaRedirect &) {
        if (report) {
            toast(QStringLiteral("Reported - Thank you for your attention"));
            emit reported();
        } else {
            toast(QStringLiteral("Rating submitted"));
            emit rated();
        }
    });
    auto on_failure = guarded(this, [this, report, failed](const QString &kind, const QVariant &, const BrimlaRequestData &) {
        log_error(QStringLiteral("{}{}"), failed, kind);
        toast(failed + kind);
        if (report)
            emit report_failed(kind);
        else
            emit rate_failed(kind);
    });
    try {
        api->ratings.create({.rateable_type = rateable_type,
                             .rateable_id = rateable_id,
                             .rating = rating,
                             .report = report ? QVariant(1) : QVariant(),
                             .failure_callback = on_failure,
                             .redirect_callback = on_done});
    } catch (const std::exception &refused) {
        // An exception from the call itself shows the kind "error" and is told to the caller by
        // the false result alone, with no failure signal.
        const QString kind = QStringLiteral("error");
        log_error(QStringLiteral("{}{} ({})"), failed, kind, QString::fromUtf8(refused.what()));
        toast(failed + kind);
        return false;
    }
    return true;
}

// An empty address or an absent service returns false without a signal, while an exception gives
// both author_failed("error") and false.
bool PresetActions::fetch_author(const QString &user_uri)
{
    if (!m_brimla || !m_brimla->api() || user_uri.isEmpty())
        return false;
    const std::shared_ptr<BrimlaAPI> api = m_brimla->api();
    auto on_user = guarded(this, [this](const BrimlaUser &user) { emit author_loaded(user.username, user.avatar_url); });
    auto on_failure = guarded(this, [this](const QString &kind, const QVariant &, const BrimlaRequestData &) {
        emit author_failed(kind);
    });
    try {
        api->users.get({.endpoint = user_uri, .expand = true, .success_callback = on_user, .failure_callback = on_failure});
    } catch (const std::exception &refused) {
        log_error(QStringLiteral("PresetDetailView: author not requested: {}"), QString::fromUtf8(refused.what()));
        emit author_failed(QStringLiteral("error"));
        return false;
    }
    return true;
}

} // namespace brimla
