#pragma once

#include "core/settings/system_settings.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>

namespace brimla {

// The preset editor's values and its choice of a preview picture (PresetEditor.qml stands on
// it). `preview_image_url` is a file path or web address shown as the preview; `preview_image`
// an in-memory picture, shown in its place when there is one.
class PresetEditorLogic : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE set_name NOTIFY name_changed)
    Q_PROPERTY(QString notes READ notes WRITE set_notes NOTIFY notes_changed)
    Q_PROPERTY(bool private_ READ is_private WRITE set_private NOTIFY private_changed)
    Q_PROPERTY(QString preview_image_url READ preview_image_url WRITE set_preview_image_url NOTIFY preview_image_url_changed)
    Q_PROPERTY(QString preview_image READ preview_image WRITE set_preview_image NOTIFY preview_image_changed)
    // The running application's settings: the chooser's start folder is kept in them.
    Q_PROPERTY(brimla::SystemSettings *settings READ settings WRITE set_settings NOTIFY settings_changed)

public:
    static constexpr int MAX_NAME_LENGTH = 50;
    static constexpr int MAX_NOTES_LENGTH = 1024;

    explicit PresetEditorLogic(QQuickItem *parent = nullptr);

    QString name() const { return m_name; }
    void set_name(const QString &name);
    QString notes() const { return m_notes; }
    void set_notes(const QString &notes);
    bool is_private() const { return m_private; }
    void set_private(bool value);
    QString preview_image_url() const { return m_preview_image_url; }
    void set_preview_image_url(const QString &url);
    // The in-memory preview as a data address ("" for none).
    QString preview_image() const { return m_preview_image; }
    void set_preview_image(const QString &source);
    SystemSettings *settings() const { return m_settings; }
    void set_settings(SystemSettings *settings);

    // The folder the image chooser opens in: "preset_file_dir" of the preferences.
    Q_INVOKABLE QString start_folder() const;
    // The chooser's answer: "Please select a file to open" without a file, "Please select a
    // png/jpg/jpeg file" for another kind (the text after the name's last dot, any case);
    // otherwise the folder is remembered, the file becomes the shown preview and
    // `preview_image_selected` fires.
    Q_INVOKABLE void image_selected(const QStringList &paths);
    // 500 when the window is taller than wide, else 350.
    Q_INVOKABLE static double get_preferred_height(double window_width, double window_height);

signals:
    void name_changed();
    void notes_changed();
    void private_changed();
    void preview_image_url_changed();
    void preview_image_changed();
    void settings_changed();
    void preview_image_selected(const QString &path);

private:
    QString m_name;
    QString m_notes;
    bool m_private = false;
    QString m_preview_image_url;
    QString m_preview_image;
    QPointer<SystemSettings> m_settings;
};

} // namespace brimla
