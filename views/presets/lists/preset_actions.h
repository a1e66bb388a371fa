#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class BrimlaService;

// The service calls of the preset details and dialogs: rating and reporting a preset (the
// toasts "Rating submitted" / "Rating failed: <kind>", "Reported - Thank you for your
// attention" / "Report failed: <kind>") and reading a preset's author. Results come as signals
// on the main loop; answers after the owner is gone are dropped.
class PresetActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *brimla READ brimla WRITE set_brimla NOTIFY brimla_changed)

public:
    explicit PresetActions(QObject *parent = nullptr);

    QObject *brimla() const;
    void set_brimla(QObject *brimla);

    // The whole number of stars (1 to 5). False when nothing was sent (no facade).
    Q_INVOKABLE bool rate(const QString &rateable_type, const QVariant &rateable_id, int rating);
    // Rating 0 with report 1.
    Q_INVOKABLE bool report(const QString &rateable_type, const QVariant &rateable_id);
    // The user record at `user_uri`, expanded.
    Q_INVOKABLE bool fetch_author(const QString &user_uri);

signals:
    void brimla_changed();
    void rated();
    void rate_failed(const QString &kind);
    void reported();
    void report_failed(const QString &kind);
    void author_loaded(const QString &username, const QString &avatar_url);
    void author_failed(const QString &kind);

private:
    bool create_rating(const QString &rateable_type, const QVariant &rateable_id, int rating, bool report);

    QPointer<BrimlaService> m_brimla;
};

} // namespace brimla
