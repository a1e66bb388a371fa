#pragma once

#include "core/alerts/alert_rule_collection.h"
#include "gauge/editor/base_gauge_customization_view.h"
#include "gauge/editor/customize_channel_popup.h"

#include <QStringList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace brimla {

class Clock;

// The rules of the two channel pickers of the gauge editor, SingleChannelSelectionView (one
// channel; `multi_select` false) and MultiChannelSelectionView (any number; `multi_select`
// true): the rows, the choice written into the tab's section, and the Customize Channel popup
// opened from the gear of a chosen row.
//
// The popup edits copies: a copy of the channel's override map and a copy of its alert rules.
// SAVE stores the override map in the section and the rules in the preferences; CANCEL
// stores nothing; "Restore defaults" removes the channel's overrides and starts the copy
// afresh, and leaves the rules as stored.
class BaseChannelGaugeCustomizationView : public brimla::BaseGaugeCustomizationView
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool multi_select READ multi_select WRITE set_multi_select NOTIFY multi_select_changed)
    Q_PROPERTY(QVariantList available_channels READ available_channels_variant WRITE set_available_channels_variant NOTIFY available_channels_changed)
    // One map per row: "index", "text", "channel", "selected".
    Q_PROPERTY(QVariantList rows READ rows NOTIFY rows_changed)
    // Where the list scrolls to show the chosen row: 1 - index / number of rows (1: the top).
    Q_PROPERTY(double scroll_position READ scroll_position NOTIFY scroll_position_changed)

public:
    static constexpr double DEFAULT_MINVAL = -1000;
    static constexpr double DEFAULT_MAXVAL = 1000;
    static constexpr int DEFAULT_PRECISION = 2;

    explicit BaseChannelGaugeCustomizationView(QQuickItem *parent = nullptr);
    ~BaseChannelGaugeCustomizationView() override;

    bool multi_select() const { return m_multi_select; }
    void set_multi_select(bool on);
    QList<ChannelMeta> available_channels() const { return m_available_channels; }
    void set_available_channels(const QList<ChannelMeta> &channels);
    QVariantList available_channels_variant() const;
    void set_available_channels_variant(const QVariantList &channels);
    QVariantList rows() const { return m_rows; }
    double scroll_position() const { return m_scroll_position; }
    // The chosen channels: the single picker's one name, or the multi picker's sorted set.
    QStringList chosen_channels() const;

    // The first record of that name, or nothing.
    std::optional<ChannelMeta> _get_channel_metadata(const QString &name) const;

    // The rows' relays: a row's check box and its gear.
    Q_INVOKABLE void channel_selected(int index, bool selected);
    Q_INVOKABLE void channel_deselected(int index, bool selected);
    Q_INVOKABLE void channel_customize(int index);
    // A row's check box: channel_selected or channel_deselected by the row's state.
    Q_INVOKABLE void toggle_row(int index);

    // The popup's buttons for the channel being customised.
    Q_INVOKABLE void save_customized_channel();
    Q_INVOKABLE void restore_channel_defaults();
    // The channel the popup was last opened for, and its edited copies.
    QString customized_channel() const { return m_session ? m_session->channel : QString(); }
    std::optional<ConfigMap> customized_overrides() const;
    AlertRuleCollectionPtr customized_alert_rules() const;
    // The range the popup starts from for a channel: the record's, or -1000 to 1000; the
    // single picker takes the record's precision, the multi picker keeps 2.
    std::tuple<double, double, int> default_range(const QString &channel) const;

signals:
    void multi_select_changed();
    void available_channels_changed();
    void rows_changed();
    void scroll_position_changed();

protected:
    void on_gauge_config() override;
    bool consumes_touch_moves() const override { return false; }

private:
    struct Session
    {
        QString channel;
        ConfigMap overrides;
        AlertRuleCollectionPtr alert_rules;
    };

    void rebuild_rows();
    void set_row_selected(int index, bool selected);
    void write_choice();
    AlertRuleCollectionPtr stored_alert_rules(const QString &channel) const;
    void store_alert_rules(const QString &channel, const AlertRuleCollectionPtr &rules) const;
    void give_alerts_tab(const CustomizeChannelPopup &popup, const Session &session) const;

    bool m_multi_select = false;
    QList<ChannelMeta> m_available_channels;
    bool m_have_channels = false;
    QVariantList m_rows;
    double m_scroll_position = 1;
    std::optional<QString> m_single_choice;
    QStringList m_multi_choice;
    std::optional<Session> m_session;
    Clock *m_clock = nullptr;
};

} // namespace brimla
