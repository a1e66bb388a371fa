/*
 * Answers HTTP requests for venue and mapping records and for mapping preview images from lists
 * held in memory. The constructor fills them with defaults, and attach() then ties them to a
 * service, whose routes all lead to answer(); that applies any planned failure and picks the list,
 * the single record or the image by the path. Addresses are added to a copy of a record for each
 * answer. Each method here that changes the venues also copies them to the service's data through
 * sync_service_venues(), which does nothing before attach().
 */
#include "tools/dev_service/dev_catalogue.h"

#include "tools/dev_service/dev_service.h"

#include <QDir>
#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonDocument>
#include <QUrlQuery>

#include <algorithm>


// Stays outside the namespace because Q_INIT_RESOURCE declares a function that has to be global.
// It must run before the ":/dev_catalogue" paths are read.
static void init_catalogue_resources()
{
    Q_INIT_RESOURCE(dev_catalogue);
}

namespace brimla::dev {

namespace {

const QString VENUES = QStringLiteral("venues");
const QString MAPPINGS = QStringLiteral("mappings");

// A file that can't be opened is logged and gives an empty object; one that doesn't hold a JSON
// object gives an empty one without a message.
QJsonObject read_object(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "DevCatalogue: Could not read" << path;
        return {};
    }
    return QJsonDocument::fromJson(f.readAll()).object();
}

// Lets ids be compared whichever way the JSON holds them: the number 12 and the text "12" both
// give "12". A record without an id gives empty text.
QString id_text(const QJsonObject &record)
{
    const QJsonValue id = record.value(QLatin1String("id"));
    return id.isDouble() ? QString::number(id.toInteger()) : id.toString();
}

QHttpServerResponse json_answer(const QJsonObject &object, QHttpServerResponse::StatusCode status
                                                              = QHttpServerResponse::StatusCode::Ok)
{
    return QHttpServerResponse(QByteArrayLiteral("application/json"),
                               QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

QHttpServerResponse error_answer(int status, const QString &message)
{
    return json_answer(QJsonObject{{QStringLiteral("error"), message}},
                       static_cast<QHttpServerResponse::StatusCode>(status));
}

} // namespace

DevCatalogue::DevCatalogue(QObject *parent) : QObject(parent)
{
    load_defaults();
}

void DevCatalogue::load_defaults()
{
    init_catalogue_resources();
    m_venues = dev_default_tracks();
    const QDir presets(QStringLiteral(":/dev_catalogue/mappings"));
    // Sorting by file name fixes the order of the mappings, and with it what each page of the list
    // holds.
    for (const QString &name : presets.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject mapping = read_object(presets.filePath(name));
        m_mappings.append(mapping);
        // The picture is named after the record's id, not after its JSON file: id 7 looks for
        // 7.png. A mapping without one is still listed, only without an image address.
        QFile image(presets.filePath(id_text(mapping) + QStringLiteral(".png")));
        if (image.open(QIODevice::ReadOnly))
            m_images.insert(mapping.value(QLatin1String("id")).toInteger(), image.readAll());
    }
}

// The routes keep a pointer to this object, so it must live as long as the server can call them.
// The service is stored first, as the closing sync needs it to hand over the venues loaded by the
// constructor.
void DevCatalogue::attach(DevService &service)
{
    m_service = &service;
    QHttpServer &http = service.http();
    auto handler = [this](const QHttpServerRequest &request) { return answer(request); };
    // The matched argument is dropped, since answer() takes the path apart itself.
    auto with_arg = [handler](const QString &, const QHttpServerRequest &request) { return handler(request); };
    http.route(QStringLiteral("/api/v1/venues"), handler);
    http.route(QStringLiteral("/api/v1/venues/<arg>"), with_arg);
    http.route(QStringLiteral("/api/v1/mappings"), handler);
    http.route(QStringLiteral("/api/v1/mappings/<arg>"), with_arg);
    http.route(QStringLiteral("/images/mappings/<arg>"), with_arg);
    sync_service_venues();
}

// Builds a new map and replaces the service's one, so removed venues disappear there too, as does
// anything put into that map by other means.
void DevCatalogue::sync_service_venues()
{
    if (!m_service)
        return;
    QMap<qint64, DevVenue> venues;
    for (const QJsonObject &r : std::as_const(m_venues)) {
        bool ok = false;
        // The service keys its venues by number, so a record whose id isn't a whole number is
        // still served here but not handed over.
        id_text(r).toLongLong(&ok);
        if (ok) {
            const DevVenue venue = venue_from_track(r);
            venues.insert(venue.id, venue);
        }
    }
    m_service->data().venues = venues;
}

QHttpServerResponse DevCatalogue::answer(const QHttpServerRequest &request)
{
    const QString path = request.url().path();
    // Recorded before any check, so requests that are refused or made to fail are in the record as
    // well.
    if (m_service)
        m_service->record(request);
    qInfo().noquote() << "DevCatalogue: GET" << request.url().toString();
    if (request.method() != QHttpServerRequest::Method::Get)
        return error_answer(405, QStringLiteral("Method not allowed"));
    // After fail_next(2, "/api/v1/venues", 503) the next two GET requests under that path get 503
    // and the third is served. Other paths and other methods don't use up the count.
    if (m_fail_count > 0 && path.startsWith(m_fail_prefix)) {
        --m_fail_count;
        return error_answer(m_fail_status, QStringLiteral("Service unavailable"));
    }
    // "/api/v1/venues/12" becomes api, v1, venues, 12. An image path has three parts like a list
    // path, so it must be tested first, or its file name would be taken for the kind.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // images/mappings/<file>
    if (parts.size() == 3 && parts.at(0) == QLatin1String("images"))
        return preview_image(parts.at(2));
    // api/v1/<kind>[/<id>]
    const QString kind = parts.value(2);
    if (parts.size() == 3)
        return list_page(request, kind);
    if (parts.size() == 4)
        return single_record(request, kind, parts.at(3));
    return error_answer(404, QStringLiteral("Not found"));
}

// Works on its own copy, so the stored record keeps no address. The base is the host and port the
// client used, which makes the links reachable for that client.
QJsonObject DevCatalogue::with_addresses(QJsonObject record, const QString &kind, const QString &base) const
{
    const QString id = id_text(record);
    record.insert(QStringLiteral("URI"), base + QStringLiteral("/api/v1/") + kind + QLatin1Char('/') + id);
    // A venue record always names the list of the events held there, as the service's own
    // venue answers do.
    if (kind == VENUES)
        record.insert(QStringLiteral("events_uri"), base + QStringLiteral("/api/v1/venues/") + id + QStringLiteral("/events"));
    if (kind == MAPPINGS && m_images.contains(record.value(QLatin1String("id")).toInteger()))
        record.insert(QStringLiteral("image_url"), base + QStringLiteral("/images/mappings/") + id + QStringLiteral(".png"));
    return record;
}

// Expects a record that has been through with_addresses(), or the addresses will be missing. Keys
// the record lacks are left out rather than sent as null.
QJsonObject DevCatalogue::short_form(const QJsonObject &record, const QString &kind) const
{
    QJsonObject s;
    const QStringList keys = kind == VENUES
        ? QStringList{"id", "URI", "events_uri", "name", "configuration", "country_code", "length", "created", "updated"}
        : QStringList{"id", "URI", "name", "mapping_type", "mapping_type_id", "created", "updated"};
    for (const QString &key : keys)
        if (record.contains(key))
            s.insert(key, record.value(key));
    return s;
}

// Sends the records from start on, in short form unless expand is set. A start past the end is no
// error: it gives an empty page without nextURI.
QHttpServerResponse DevCatalogue::list_page(const QHttpServerRequest &request, const QString &kind)
{
    if (kind != VENUES && kind != MAPPINGS)
        return error_answer(404, QStringLiteral("Not found"));
    const QUrlQuery query = request.query();
    bool ok = true;
    const int start = query.hasQueryItem(QStringLiteral("start")) ? query.queryItemValue(QStringLiteral("start")).toInt(&ok) : 0;
    if (!ok || start < 0)
        return error_answer(400, QStringLiteral("Bad start"));
    int per_page = query.hasQueryItem(QStringLiteral("per_page"))
        ? query.queryItemValue(QStringLiteral("per_page")).toInt(&ok) : 20;
    if (!ok || per_page <= 0)
        return error_answer(400, QStringLiteral("Bad per_page"));
    // The next address repeats the size asked for, while start moves on by the size sent. With 45
    // records, 50 asked for and a cap of 20, the pages start at 0, 20 and 40, and the last has no
    // nextURI.
    const int asked = per_page;
    if (m_max_page_size > 0)
        per_page = qMin(per_page, m_max_page_size);
    const QString expand = query.queryItemValue(QStringLiteral("expand"));
    const bool full = expand == QLatin1String("1") || expand.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;

    const QList<QJsonObject> &records = kind == VENUES ? m_venues : m_mappings;
    const QUrl url = request.url();
    const QString base = url.scheme() + QStringLiteral("://") + url.authority();
    QJsonArray page;
    for (int i = start; i < records.size() && i < start + per_page; ++i)
        page.append(full ? with_addresses(records.at(i), kind, base) : short_form(with_addresses(records.at(i), kind, base), kind));

    // A claimed total changes only this number and only for venues; nextURI still follows the real
    // number of records.
    QJsonObject answer{{QStringLiteral("total"), m_claimed_total >= 0 && kind == VENUES ? m_claimed_total : int(records.size())}};
    // Counted in pages of the capped size: start 40 with 20 a page is page 2. The broken page
    // lacks its array altogether, and a negative m_broken_page matches no page.
    const int page_index = per_page > 0 ? start / per_page : 0;
    if (page_index != m_broken_page)
        answer.insert(kind, page);
    if (start + per_page < records.size()) {
        QString next = base + url.path() + QStringLiteral("?start=%1&per_page=%2").arg(start + per_page).arg(asked);
        if (full)
            next += QStringLiteral("&expand=1");
        answer.insert(QStringLiteral("nextURI"), next);
    }
    return json_answer(answer);
}

// Compares ids as text, so "012" doesn't find 12. The record is wrapped under the singular name of
// its kind.
QHttpServerResponse DevCatalogue::single_record(const QHttpServerRequest &request, const QString &kind, const QString &id)
{
    if (kind != VENUES && kind != MAPPINGS)
        return error_answer(404, QStringLiteral("Not found"));
    const QList<QJsonObject> &records = kind == VENUES ? m_venues : m_mappings;
    const QUrl url = request.url();
    const QString base = url.scheme() + QStringLiteral("://") + url.authority();
    for (const QJsonObject &r : records)
        if (id_text(r) == id)
            return json_answer(QJsonObject{{kind == VENUES ? QStringLiteral("venue") : QStringLiteral("mapping"),
                                            with_addresses(r, kind, base)}});
    return error_answer(404, QStringLiteral("Not found"));
}

// Takes the id from the file name, "7.png" giving 7. A name that isn't a number, an unknown id and
// an image stored without bytes all answer 404.
QHttpServerResponse DevCatalogue::preview_image(const QString &file)
{
    bool ok = false;
    const qint64 id = QString(file).remove(QStringLiteral(".png")).toLongLong(&ok);
    const QByteArray bytes = ok ? m_images.value(id) : QByteArray();
    if (bytes.isEmpty())
        return error_answer(404, QStringLiteral("Not found"));
    return QHttpServerResponse(QByteArrayLiteral("image/png"), bytes);
}

QList<QJsonObject> DevCatalogue::venues() const { return m_venues; }
QList<QJsonObject> DevCatalogue::mappings() const { return m_mappings; }

namespace {
// Replaces the whole record with the same id where it stands, without merging fields, so the page
// order is kept. A new id goes to the end.
void put_record(QList<QJsonObject> &records, const QJsonObject &record)
{
    for (QJsonObject &r : records)
        if (id_text(r) == id_text(record)) {
            r = record;
            return;
        }
    records.append(record);
}
} // namespace

void DevCatalogue::put_venue(const QJsonObject &venue)
{
    put_record(m_venues, venue);
    sync_service_venues();
}
// Needs no sync, as only venues are copied to the service.
void DevCatalogue::put_mapping(const QJsonObject &mapping) { put_record(m_mappings, mapping); }

// An unknown id leaves the list as it is.
void DevCatalogue::remove_venue(const QString &id)
{
    m_venues.removeIf([&id](const QJsonObject &r) { return id_text(r) == id; });
    sync_service_venues();
}

void DevCatalogue::touch_venue(const QString &id, const QString &updated)
{
    for (QJsonObject &r : m_venues)
        if (id_text(r) == id)
            r.insert(QStringLiteral("updated"), updated);
    sync_service_venues();
}

// Matches the id as a number, the same way the images are keyed, whereas touch_venue() compares
// text.
void DevCatalogue::touch_mapping(qint64 id, const QString &updated)
{
    for (QJsonObject &r : m_mappings)
        if (r.value(QLatin1String("id")).toInteger() == id)
            r.insert(QStringLiteral("updated"), updated);
}

void DevCatalogue::set_preview_image(qint64 id, const QByteArray &bytes)
{
    m_images.insert(id, bytes);
}

// Replaces any earlier plan, and a count of 0 cancels it.
void DevCatalogue::fail_next(int count, const QString &path_prefix, int status)
{
    m_fail_count = count;
    m_fail_prefix = path_prefix;
    m_fail_status = status;
}

} // namespace brimla::dev
