#pragma once

// What the dashboard tests share: the dev service started in-process on a free port with
// the raw data of its laps, a signed-in connection to it, records read from its answers, and
// a pump that runs queued calls and the next frames of a manual clock until a condition holds.
#include "core/connection/brimla_connection.h"
#include "core/timing/clock.h"
#include "core/util/logger.h"
#include "service_client/brimla_api.h"
#include "service_client/brimla_records.h"
#include "service_client/brimla_request.h"
#include "tools/dev_service/dev_service.h"
#include "tools/dev_service/lap_stream.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

#include <functional>
#include <memory>

namespace brimla::dashboard_testing {

inline const QString APP_ID = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef");

// Runs queued calls and what is due on the clock now, until `done` holds or `timeout_ms` pass.
inline bool pump_until(ManualClock &clock, const std::function<bool()> &done, int timeout_ms = 15000)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.advance(0);
        if (done())
            return true;
        if (timer.elapsed() > timeout_ms)
            return false;
        QTest::qWait(2);
    }
}

// Runs queued calls and due callbacks for a while (for checks that something does not happen).
inline void pump_for(ManualClock &clock, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        clock.advance(0);
        QTest::qWait(2);
    }
}

// Whether the log history holds a line containing `text`.
inline int log_count(const QString &text)
{
    int n = 0;
    for (const QString &line : Logger::history())
        if (line.contains(text))
            ++n;
    return n;
}

// The dev service with lap streams of `lines` lines, signed in as its demo racer.
struct DevServiceFixture
{
    explicit DevServiceFixture(int lines = 5)
    {
        dev::LapStreamOptions options;
        options.max_lines = lines;
        dev::attach_lap_streams(service, options);
        port = service.listen();
        register_brimla_application(APP_ID, QString(), service.base_url());
        user_id = service.data().users.firstKey();
        token.token = service.issue_token(user_id);
        token.token_type = QStringLiteral("Bearer");
        connection = std::make_unique<BrimlaConnection>(token, std::make_shared<BrimlaAPI>(token), BrimlaAccount(),
                                                        nullptr);
    }
    ~DevServiceFixture() { unregister_brimla_application(); }

    BrimlaEventDevice eventdevice(qint64 id) const
    {
        return get_eventdevice_from_json(service.eventdevice_json(service.data().eventdevices.value(id)).toVariantMap());
    }
    BrimlaEvent event(qint64 id) const
    {
        return get_event_from_json(service.event_json(service.data().events.value(id)).toVariantMap());
    }
    QList<BrimlaLap> laps(qint64 eventdevice_id) const
    {
        QList<BrimlaLap> out;
        for (const dev::DevLap &lap : service.data().laps_of(eventdevice_id))
            out.append(get_lap_from_json(service.lap_json(lap).toVariantMap()));
        return out;
    }
    QString eventdevice_uri(qint64 id) const { return service.base_url() + QStringLiteral("/api/v1/eventdevices/%1").arg(id); }

    // Gives the event device laps up to `count` (numbers after its last one).
    void add_laps(qint64 eventdevice_id, int count)
    {
        QList<dev::DevLap> laps = service.data().laps_of(eventdevice_id);
        int number = 0;
        for (const dev::DevLap &lap : laps)
            number = qMax(number, lap.lap_number);
        qint64 next_id = 0;
        for (auto it = service.data().laps.cbegin(); it != service.data().laps.cend(); ++it)
            next_id = qMax(next_id, it.key());
        for (qsizetype i = laps.size(); i < count; ++i) {
            dev::DevLap lap;
            lap.id = ++next_id;
            lap.eventdevice_id = eventdevice_id;
            lap.lap_number = ++number;
            lap.end_time = QStringLiteral("2024-05-01T12:00:00Z");
            lap.lap_time = 1.5 + 0.01 * double(number % 7);
            service.data().laps.insert(lap.id, lap);
        }
    }

    // Requests of the raw data of laps, oldest first.
    QList<dev::DevRecordedRequest> lap_data_requests() const
    {
        QList<dev::DevRecordedRequest> out;
        for (const dev::DevRecordedRequest &request : service.requests())
            if (request.path.startsWith(QStringLiteral("/event/")))
                out.append(request);
        return out;
    }

    dev::DevService service;
    quint16 port = 0;
    qint64 user_id = 0;
    BrimlaToken token;
    std::unique_ptr<BrimlaConnection> connection;
};

} // namespace brimla::dashboard_testing
