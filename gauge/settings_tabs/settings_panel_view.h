#pragma once

#include "gauge/editor/base_gauge_customization_view.h"
#include "uix/settings/settings_config.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace brimla {

// The base of the editor tabs that are settings panels: the tab's private configuration object
// holds one panel section of text options, starts at the kind's defaults, takes the options
// stored in the gauge configuration section under the kind's key (texts that the kind accepts;
// anything else keeps the default and is logged), and every change the panel reports rewrites
// that key as a map of every panel section to all its options.
class SettingsPanelCustomizationView : public BaseGaugeCustomizationView
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the settings-panel tabs")
    Q_PROPERTY(brimla::SettingsConfig *config READ config CONSTANT)
    Q_PROPERTY(QString panel_title READ panel_title CONSTANT)
    Q_PROPERTY(QString panel_json READ panel_json NOTIFY panel_ready_changed)
    Q_PROPERTY(bool panel_ready READ panel_ready NOTIFY panel_ready_changed)

public:
    using Defaults = QList<QPair<QString, QString>>;

    explicit SettingsPanelCustomizationView(QQuickItem *parent = nullptr);

    SettingsConfig *config() const { return m_config; }
    bool panel_ready() const { return m_panel_ready; }
    QString panel_json() const { return m_panel_json; }

    virtual QString panel_title() const = 0;
    // The key of the gauge configuration section ("overview") and the panel section ("overview_prefs").
    virtual QString settings_key() const = 0;
    virtual QString panel_section() const = 0;
    virtual Defaults defaults() const = 0;
    // The panel description's file below the resource folder.
    virtual QString description_file() const = 0;
    // Whether the kind accepts the stored text for the option.
    virtual bool accepts(const QString &option, const QString &text) const;

    // The panel reported a change: the section's key is rewritten.
    Q_INVOKABLE void setting_changed(const QString &section, const QString &key, const QString &value);

signals:
    void panel_ready_changed();

protected:
    void on_gauge_config() override;
    // Writes the configuration object into the section under the key.
    void write_section();
    // Runs after each write (the overview rebuilds its channel list).
    virtual void after_write() {}
    // The tab's name in log lines.
    virtual QString class_name() const = 0;

private:
    SettingsConfig *m_config;
    QString m_panel_json;
    bool m_panel_ready = false;
};

// The "Settings" tab of the video gauge: camera and zoom.
class VideoCustomizationLogic : public SettingsPanelCustomizationView
{
    Q_OBJECT
    QML_ELEMENT

public:
    using SettingsPanelCustomizationView::SettingsPanelCustomizationView;
    QString panel_title() const override { return QStringLiteral("Camera video settings"); }
    QString settings_key() const override { return QStringLiteral("video"); }
    QString panel_section() const override { return QStringLiteral("video_prefs"); }
    Defaults defaults() const override;
    QString description_file() const override { return QStringLiteral("resource/settings/video_settings.json"); }
    bool accepts(const QString &option, const QString &text) const override;

protected:
    QString class_name() const override { return QStringLiteral("VideoCustomizationView"); }
};

// What the settings-panel items need from C++.
class SettingsTabRules : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The override map stored as JSON text, as a map the channel override editor edits (an empty
    // one when the text is no JSON map).
    Q_INVOKABLE static QVariant override_map(const QString &text);
};

} // namespace brimla
