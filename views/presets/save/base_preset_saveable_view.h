#pragma once

#include "core/connection/brimla_service.h"
#include "service_client/brimla_records.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>

namespace brimla {

// The preview picture work of the preset save and manage views: the picture of the saved
// widget, or a picture file the user chose, turned into the JPEG that is uploaded with a
// preset. The views on it supply `mapping_type` and `brimla`.
class BasePresetSaveableView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(brimla::BrimlaService *brimla READ brimla WRITE set_brimla NOTIFY brimla_changed)
    Q_PROPERTY(QString mapping_type READ mapping_type WRITE set_mapping_type NOTIFY mapping_type_changed)
    Q_PROPERTY(QImage preview_image READ preview_image WRITE set_preview_image NOTIFY preview_image_changed)
    Q_PROPERTY(bool has_preview_image READ has_preview_image NOTIFY preview_image_changed)
    // The preview picture as a data address for an Image (empty without one).
    Q_PROPERTY(QString preview_source READ preview_source NOTIFY preview_image_changed)

public:
    static constexpr int PREVIEW_IMAGE_WIDTH = 1000;
    static constexpr int PREVIEW_IMAGE_QUALITY = 85;

    explicit BasePresetSaveableView(QQuickItem *parent = nullptr);

    BrimlaService *brimla() const { return m_brimla; }
    void set_brimla(BrimlaService *brimla);
    QString mapping_type() const { return m_mapping_type; }
    void set_mapping_type(const QString &mapping_type);
    QImage preview_image() const { return m_preview_image; }
    void set_preview_image(const QImage &image);
    bool has_preview_image() const { return !m_preview_image.isNull(); }
    QString preview_source() const { return m_preview_source; }

    // The preview as uploaded: RGB, PREVIEW_IMAGE_WIDTH wide (null without a preview).
    Q_INVOKABLE QImage create_preview_image() const;
    // The upload's file name and base64 JPEG text; both empty without a preview.
    struct PreviewFile
    {
        QString name;
        QString data;
        bool empty() const { return name.isEmpty(); }
    };
    PreviewFile create_preview_file() const;
    // Reads the picture file as the new preview. A file that cannot be read or decoded (or is
    // beyond the size bounds) leaves the preview as it was, toasts "Error loading preview
    // image: please ensure the image file is valid", logs a warning and answers false.
    Q_INVOKABLE bool update_preview_image(const QString &path);
    Q_INVOKABLE void clear_preview_image() { set_preview_image(QImage()); }

    // The preset data as plain JSON-shaped values (QML objects and shared maps unwrapped).
    static QVariant plain_preset_data(const QVariant &data);
    // A cloud preset as the lists hand it over: the record itself, or its map form (the
    // record's own field names, or the service's JSON). Nothing (no `uri`) for anything else.
    static BrimlaPreset preset_record(const QVariant &preset);

signals:
    void brimla_changed();
    void mapping_type_changed();
    void preview_image_changed();

protected:
    // The class name that starts every log line.
    virtual QString class_name() const { return QStringLiteral("BasePresetSaveableView"); }
    // The signed-in user's id, as text (empty when the facade does not know it yet).
    QString user_id() const;

private:
    QPointer<BrimlaService> m_brimla;
    QString m_mapping_type;
    QImage m_preview_image;
    QString m_preview_source;
};

} // namespace brimla
