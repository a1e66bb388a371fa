#pragma once

#include "views/presets/save/base_preset_saveable_view.h"

#include <QPointer>
#include <QQuickItem>
#include <QVariant>

#include <QQuickWindow>

namespace brimla {

// The save view's logic (PresetSaveView.qml stands on it): what is saved (`preset_data`,
// `mapping_type`), the preset it replaces (`preset`, nothing for a new one), the default
// preview (the picture of `source_widget`), the save itself and the developer keys.
//
// Developer keys, watched on the window from construction until the dialog holding the view
// closes: Ctrl+Shift+C copies the preset data as JSON indented by 4 spaces to the clipboard;
// Ctrl+Shift+I writes the preview as "preset_image.jpg" into the application's data folder.
class PresetSaveLogic : public brimla::BasePresetSaveableView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant preset READ preset WRITE set_preset NOTIFY preset_changed)
    Q_PROPERTY(QVariant preset_data READ preset_data WRITE set_preset_data NOTIFY preset_data_changed)
    Q_PROPERTY(QQuickItem *source_widget READ source_widget WRITE set_source_widget NOTIFY source_widget_changed)
    // Whether the developer keys are still watched.
    Q_PROPERTY(bool keys_watched READ keys_watched NOTIFY keys_watched_changed)

public:
    static inline const QString PRESET_IMAGE_EXTRACT_FILENAME = QStringLiteral("preset_image.jpg");

    explicit PresetSaveLogic(QQuickItem *parent = nullptr);
    ~PresetSaveLogic() override;

    QVariant preset() const { return m_preset; }
    void set_preset(const QVariant &preset);
    QVariant preset_data() const { return m_preset_data; }
    void set_preset_data(const QVariant &data);
    QQuickItem *source_widget() const { return m_source_widget; }
    void set_source_widget(QQuickItem *widget);
    bool keys_watched() const { return m_watched_window != nullptr; }

    // Starts the save of the editor's values: a new preset (kind sent) without `preset`, else
    // an update of it (kind not sent). An empty name toasts "Name is required" and sends
    // nothing. Answers whether a request started. The outcome is `saved` or `save_failed`,
    // each with its toast and, on failure, an error log line.
    Q_INVOKABLE bool save(const QString &name, const QString &notes, bool private_);

    // The preset data as the clipboard gets it.
    Q_INVOKABLE QString preset_json_indented() const;
    // Where Ctrl+Shift+I writes the preview.
    static QString preview_extract_path();

signals:
    void preset_changed();
    void preset_data_changed();
    void source_widget_changed();
    void keys_watched_changed();
    void saved();
    void save_failed(const QString &message);
    // A save has ended successfully: the owner closes its dialog.
    void dismiss();
    void login_request();

protected:
    QString class_name() const override { return QStringLiteral("PresetSaveView"); }
    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private slots:
    void holding_dialog_closed();

private:
    void grab_source_widget();
    void watch_keys();
    void stop_watching_keys();
    void find_holding_dialog();
    void copy_preset_json();
    void extract_preview();

    QVariant m_preset;
    QVariant m_preset_data;
    QPointer<QQuickItem> m_source_widget;
    QPointer<QQuickWindow> m_watched_window;
    QPointer<QObject> m_holding_dialog;
    bool m_keys_ended = false;
};

} // namespace brimla
