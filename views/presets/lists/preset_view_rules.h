#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class BrimlaService;

// The rules every preset list, row, detail view and dialog shares, testable without a window.
// A preset reaches QML either as a cloud record (the service client's `BrimlaPreset` gadget) or
// as a local record: the map of a store preset (`mapping_id`, `name`, `notes`,
// `local_image_path`, `mapping`, `mapping_type`, ...), see local_preset_map().
namespace preset_views {

// Owner types of a preset.
inline const QString OWNER_USER = QStringLiteral("user");
inline const QString OWNER_SYSTEM = QStringLiteral("system");
inline const QString OWNER_OTHER = QStringLiteral("other");

bool is_online(const QVariant &preset);
// "user" when the cloud preset's author is the signed-in account (`user_uri` of the facade's
// account), "other" for any other cloud preset, "system" for a local one.
QString owner_type(const QVariant &preset, const QString &account_user_uri);
// The highlight of a dashboard page preset: the ratio icon and its "dash_aspect_ratio" (read
// from a cloud preset's `preset_data` or a local preset's `mapping`), as markup; empty without
// a ratio. The ratio is the preset's own text and is escaped.
QString highlight_text(const QVariant &preset);
// The two-line star markup: all stars in the empty colour, then the rated part over it.
QString generate_stars(double rating, int max_stars, const QColor &filled, const QColor &empty);
// The rating a touch at `touch_x` (from the widget's left edge) gives on stars `text_width`
// wide; `current` when the touch lies beyond the last star.
double rating_from_touch(double touch_x, double text_width, int max_stars, double current);
// "3.5  (12)": the rating, two spaces and the count in parentheses.
QString rating_text(const QVariant &rating, const QVariant &count);
// The address a picture of the service (a preview, an avatar) is loaded from: an http(s)
// address on the service's origin as given, a relative one resolved against that origin;
// anything else (another host, file:, qrc:, data:) gives an empty address, nothing loaded.
QUrl service_image_url(const QString &address, const QUrl &service_origin);
// The origin of the registered application's REST base address (empty when none).
QUrl service_origin();

} // namespace preset_views

// The owner types for QML: `PresetOwnerType.USER`, `.SYSTEM`, `.OTHER`.
class PresetOwnerType : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString USER READ user CONSTANT)
    Q_PROPERTY(QString SYSTEM READ system CONSTANT)
    Q_PROPERTY(QString OTHER READ other CONSTANT)

public:
    explicit PresetOwnerType(QObject *parent = nullptr) : QObject(parent) {}
    QString user() const { return preset_views::OWNER_USER; }
    QString system() const { return preset_views::OWNER_SYSTEM; }
    QString other() const { return preset_views::OWNER_OTHER; }
};

// The rules for QML: `PresetViewRules.get_preset_highlight_text(preset)` and the rest.
class PresetViewRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PresetViewRules(QObject *parent = nullptr);

    Q_INVOKABLE static QString get_preset_highlight_text(const QVariant &preset)
    {
        return preset_views::highlight_text(preset);
    }
    Q_INVOKABLE static bool is_online(const QVariant &preset) { return preset_views::is_online(preset); }
    // The owner type against the facade's signed-in account (a BrimlaService, or nothing).
    Q_INVOKABLE static QString owner_type(const QVariant &preset, QObject *brimla);
    Q_INVOKABLE static QString generate_stars(double rating, int max_stars, const QColor &filled,
                                              const QColor &empty)
    {
        return preset_views::generate_stars(rating, max_stars, filled, empty);
    }
    Q_INVOKABLE static double rating_from_touch(double touch_x, double text_width, int max_stars, double current)
    {
        return preset_views::rating_from_touch(touch_x, text_width, max_stars, current);
    }
    Q_INVOKABLE static QString rating_text(const QVariant &rating, const QVariant &count)
    {
        return preset_views::rating_text(rating, count);
    }
    // A picture of a cloud preset or an author: see service_image_url. A local preset's
    // picture (`online` false) is the store's file path and is loaded as a file.
    Q_INVOKABLE static QUrl image_source(const QString &address, bool online);
    // Rich text of markup that may use the icon font by its name "default_icon_font".
    Q_INVOKABLE static QString to_rich_text(const QString &markup);
    // The colour brightened by a percentage (the platform's adjust_brightness).
    Q_INVOKABLE static QColor brightened(const QColor &color, double percentage);
    // Markup-escaped text (names, notes) for a markup label.
    Q_INVOKABLE static QString escape(const QString &text);
};

// The signed-in account's user address of a facade (a BrimlaService), empty when not known.
QString account_user_uri(QObject *brimla);

} // namespace brimla
