#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QHttpServerRequest;
class QHttpServerResponse;

namespace brimla::dev {

class DevService;

// The service's public catalogues as the dev service serves them: the venues
// ("/api/v1/venues") and the system presets ("/api/v1/mappings") with their
// preview images. It starts with the tracks and presets that the application
// installs as defaults (built from the same files as the default archives), and
// can be changed and made to fail so that tests can drive the stores.
class DevCatalogue : public QObject
{
    Q_OBJECT

public:
    explicit DevCatalogue(QObject *parent = nullptr);

    // Serves the catalogues on the service: its routes take precedence over the
    // service's own venue routes, requests are recorded with the service's, and
    // the service's venues (which its events point to) become these tracks.
    void attach(DevService &service);

    // The records served, full form, in catalogue order.
    QList<QJsonObject> venues() const;
    QList<QJsonObject> mappings() const;
    // Adds or replaces a record (matched by "id"); added records go last.
    void put_venue(const QJsonObject &venue);
    void put_mapping(const QJsonObject &mapping);
    void remove_venue(const QString &id);
    // Sets "updated" of a venue or preset, as the service does when it changes.
    void touch_venue(const QString &id, const QString &updated);
    void touch_mapping(qint64 id, const QString &updated);
    // Replaces the bytes answered for a preset's preview image; empty bytes make
    // the image address answer 404.
    void set_preview_image(qint64 id, const QByteArray &bytes);

    // Page size of list answers when the request asks for more (0: as asked).
    void set_max_page_size(int size) { m_max_page_size = size; }
    // Answers the next `count` requests whose path starts with the prefix with
    // the status (503 by default) instead of the record.
    void fail_next(int count, const QString &path_prefix = QString(), int status = 503);
    // Leaves the list member out of the list page with this index (0 first).
    void break_list_page(int index) { m_broken_page = index; }
    // Lets the venue list claim another total than it holds (-1: the true one).
    void set_claimed_total(int total) { m_claimed_total = total; }

private:
    QHttpServerResponse answer(const QHttpServerRequest &request);
    QHttpServerResponse list_page(const QHttpServerRequest &request, const QString &kind);
    QHttpServerResponse single_record(const QHttpServerRequest &request, const QString &kind, const QString &id);
    QHttpServerResponse preview_image(const QString &file);
    QJsonObject with_addresses(QJsonObject record, const QString &kind, const QString &base) const;
    QJsonObject short_form(const QJsonObject &record, const QString &kind) const;
    void load_defaults();
    void sync_service_venues();

    QList<QJsonObject> m_venues;
    QList<QJsonObject> m_mappings;
    QHash<qint64, QByteArray> m_images;
    DevService *m_service = nullptr;
    int m_max_page_size = 0;
    int m_fail_count = 0;
    QString m_fail_prefix;
    int m_fail_status = 503;
    int m_broken_page = -1;
    int m_claimed_total = -1;
};

} // namespace brimla::dev
