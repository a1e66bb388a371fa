#pragma once

#include "gauge/settings_tabs/settings_panel_view.h"

#include <QImage>

namespace brimla {

// The bitmap gauge's "Settings" tab: the picture (base64 text of a PNG, at most 1280 x 720) and
// whether its aspect ratio is kept. A new gauge starts with the blank circle.
class BitmapCustomizationLogic : public SettingsPanelCustomizationView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString bitmap_image_name READ bitmap_image_name NOTIFY bitmap_image_name_changed)
    Q_PROPERTY(QString bitmap_image_encoded READ bitmap_image_encoded NOTIFY bitmap_image_encoded_changed)
    // The preview as a data URL of a PNG fitted to the preview's size (empty when there is none).
    Q_PROPERTY(QString preview_source READ preview_source NOTIFY bitmap_image_encoded_changed)
    Q_PROPERTY(QSizeF preview_size READ preview_size WRITE set_preview_size NOTIFY bitmap_image_encoded_changed)

public:
    static constexpr double MAX_FILE_SIZE = 1; // MB
    static constexpr QSize THUMBNAIL_SIZE{1280, 720};

    using SettingsPanelCustomizationView::SettingsPanelCustomizationView;
    QString panel_title() const override { return QString(); }
    QString settings_key() const override { return QStringLiteral("bitmap"); }
    QString panel_section() const override { return QStringLiteral("bitmap_prefs"); }
    Defaults defaults() const override;
    QString description_file() const override { return QStringLiteral("resource/settings/bitmap_settings.json"); }
    bool accepts(const QString &option, const QString &text) const override;

    QString bitmap_image_name() const { return m_image_name; }
    QString bitmap_image_encoded() const { return m_encoded; }
    QString preview_source() const;
    QSizeF preview_size() const { return m_preview_size; }
    void set_preview_size(QSizeF size);

    // The picture as base64 text of a PNG, shrunk (Lanczos, aspect kept) into THUMBNAIL_SIZE when
    // it does not fit below it; the empty text for a picture that cannot be read.
    static QString encode_image(const QImage &image);
    static QString encode_file(const QString &path);
    // The blank circle below the resource folder.
    static QString blank_circle_path(const QString &base_dir);

    // The folder the chooser opens in.
    Q_INVOKABLE QString import_folder() const;
    // The chooser's answer.
    Q_INVOKABLE void image_selected(const QStringList &paths);

signals:
    void bitmap_image_name_changed();
    void bitmap_image_encoded_changed();

protected:
    void on_gauge_config() override;
    QString class_name() const override { return QStringLiteral("BitmapCustomizationView"); }

private:
    void store_image(const QString &encoded);

    QString m_image_name;
    QString m_encoded;
    QSizeF m_preview_size{250, 150};
};

} // namespace brimla
