#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace brimla {

// A preset record that cannot be built (no id, or an id that is not a whole number).
class PresetError : public std::runtime_error
{
public:
    explicit PresetError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString text() const { return QString::fromStdString(what()); }
};

// A system preset: a dashboard page configuration or the look of an analog,
// digital or linear gauge, published by the service. Texts that are "nothing"
// are null QStrings.
class Preset
{
public:
    qint64 mapping_id = 0;                // "id"
    QString uri;                          // "URI"
    QString name = QStringLiteral("");    // "name"
    QString notes;                        // "notes"
    QString created;                      // "created"
    QString updated;                      // "updated"
    QString more_info_url;                // "more_info_url"
    QString image_url;                    // "image_url"
    std::optional<QVariantMap> mapping;   // "mapping", the preset's content
    std::optional<qint64> mapping_type_id; // "mapping_type_id"
    QString mapping_type;                 // "mapping_type", the kind's key
    QString local_image_path;             // the downloaded preview image; not stored

    // Throws PresetError for a record without a whole-number id.
    static Preset from_dict(const QJsonObject &map);
    // Every stored key, nothing written as null.
    QJsonObject to_dict() const;

    // The preview's file name in the store by the image address: the id followed
    // by ".png" or ".jpg", or nothing for an address with neither.
    QString image_file_name() const;

    bool operator==(const Preset &other) const { return mapping_id == other.mapping_id; }
};

} // namespace brimla
