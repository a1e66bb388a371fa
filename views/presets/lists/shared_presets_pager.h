#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class BrimlaService;

// The page reads of a cloud preset list (SharedPresetsView draws it): the first page through
// the facade's presets group (`list` for all shared presets, `list_my` for the user's own),
// the next ones at the page's next address. Every read carries the generation of the reload
// that asked for it; answers of an earlier one are dropped, so a slow page of an old search
// never reaches the list.
//
// Rows are maps of the row's properties (`preset`, `preset_owner_type`, `name`,
// `highlight_text`, `notes`, `rating`, `rating_count`, `preview_image_path`).
class SharedPresetsPager : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *brimla READ brimla WRITE set_brimla NOTIFY brimla_changed)
    Q_PROPERTY(bool public_list READ public_list WRITE set_public_list NOTIFY public_list_changed)
    Q_PROPERTY(QString mapping_type READ mapping_type WRITE set_mapping_type NOTIFY mapping_type_changed)
    Q_PROPERTY(int per_page READ per_page WRITE set_per_page NOTIFY per_page_changed)
    Q_PROPERTY(QString next_uri READ next_uri NOTIFY next_uri_changed)
    Q_PROPERTY(bool busy READ busy NOTIFY busy_changed)

public:
    static constexpr int PER_PAGE_QUERY = 10;

    explicit SharedPresetsPager(QObject *parent = nullptr);

    QObject *brimla() const;
    void set_brimla(QObject *brimla);
    bool public_list() const { return m_public; }
    void set_public_list(bool on);
    QString mapping_type() const { return m_mapping_type; }
    void set_mapping_type(const QString &type);
    int per_page() const { return m_per_page; }
    void set_per_page(int per_page);
    QString next_uri() const { return m_next_uri; }
    bool busy() const { return m_busy; }

    // A new generation and its first page, with the search text (empty: no search value).
    // False when nothing was asked (no facade or no kind).
    Q_INVOKABLE bool reload(const QString &search);
    // The next page of this generation; false when none is known or a read is out.
    Q_INVOKABLE bool load_more();

signals:
    void brimla_changed();
    void public_list_changed();
    void mapping_type_changed();
    void per_page_changed();
    void next_uri_changed();
    void busy_changed();
    void page_loaded(const QVariantList &rows, bool first_page);
    void page_failed(const QString &kind, bool first_page);

private:
    bool request(const QString &endpoint, bool first_page);
    void set_busy(bool busy);
    void set_next_uri(const QString &uri);

    QPointer<BrimlaService> m_brimla;
    bool m_public = false;
    QString m_mapping_type;
    int m_per_page = PER_PAGE_QUERY;
    QString m_search;
    QString m_next_uri;
    int m_generation = 0;
    bool m_busy = false;
};

} // namespace brimla
