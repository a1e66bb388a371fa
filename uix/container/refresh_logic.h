#pragma once
// Pull-to-refresh and load-more decisions of the refreshable lists. Scroll positions are
// distances from the top of the content (y downwards), as Qt's Flickable reports them.
#include "core/timing/clock.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace brimla::uix {

class PullRefreshLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double min_refresh_distance READ min_refresh_distance WRITE set_min_refresh_distance NOTIFY
                   min_refresh_distance_changed)
    Q_PROPERTY(double reload_trigger_progress READ reload_trigger_progress NOTIFY reload_trigger_progress_changed)
    Q_PROPERTY(bool reload_pending READ reload_pending NOTIFY reload_pending_changed)

public:
    explicit PullRefreshLogic(QObject* parent = nullptr);

    double min_refresh_distance() const { return m_distance; }
    void set_min_refresh_distance(double value);
    double reload_trigger_progress() const { return m_progress; }
    bool reload_pending() const { return m_pending; }

    // A new scroll position. pull: how far the content is pulled beyond its top (0 when not).
    // Answers the pull to hold the content at (the threshold) when the list must stop
    // following the finger, or a negative value when the position may stand.
    Q_INVOKABLE double scrolled(double pull, bool touch_active);
    // The touch that scrolled the list ended. Answers whether a reload was dispatched.
    Q_INVOKABLE bool released();

signals:
    void reload();
    void min_refresh_distance_changed();
    void reload_trigger_progress_changed();
    void reload_pending_changed();

private:
    void set_progress(double value);
    void set_pending(bool value);
    double m_distance = 100.0;
    double m_progress = 0.0;
    bool m_pending = false;
};

class LoadMoreLogic : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double load_more_distance_threshold MEMBER m_threshold NOTIFY load_more_distance_threshold_changed)
    Q_PROPERTY(bool loading MEMBER m_loading NOTIFY loading_changed)
    Q_PROPERTY(bool more_content_to_load MEMBER m_more NOTIFY more_content_to_load_changed)
    Q_PROPERTY(bool has_rows MEMBER m_has_rows NOTIFY has_rows_changed)
    Q_PROPERTY(double content_y READ content_y WRITE set_content_y NOTIFY content_y_changed)
    Q_PROPERTY(double content_height MEMBER m_content_height NOTIFY content_height_changed)
    Q_PROPERTY(double view_height MEMBER m_view_height NOTIFY view_height_changed)

public:
    static constexpr double CHECK_DELAY = 0.1;

    explicit LoadMoreLogic(QObject* parent = nullptr);

    double content_y() const { return m_content_y; }
    void set_content_y(double value);
    // Distance of the view's bottom edge above the content's bottom.
    double distance_to_end() const { return m_content_height - (m_content_y + m_view_height); }
    bool check_pending() const { return m_check.is_pending(); }

    // Runs the check now (the debounced trigger calls it).
    Q_INVOKABLE void check_load_more();

signals:
    void load_more();
    void load_more_distance_threshold_changed();
    void loading_changed();
    void more_content_to_load_changed();
    void has_rows_changed();
    void content_y_changed();
    void content_height_changed();
    void view_height_changed();

private:
    double m_threshold = 400.0;
    bool m_loading = false;
    bool m_more = false;
    bool m_has_rows = true;
    double m_content_y = 0.0;
    double m_content_height = 0.0;
    double m_view_height = 0.0;
    brimla::ClockTrigger m_check;
};

}  // namespace brimla::uix
