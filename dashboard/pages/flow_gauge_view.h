#pragma once

#include "dashboard/pages/analysis_page.h"
#include "dashboard/pages/page_items.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace brimla {

class ClockAnimation;
class ClockTrigger;

// The cells of one row side by side, equal widths, SPACING apart.
class GaugeBoxLayout : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY count_changed)

public:
    static constexpr double SPACING = 5; // dp

    explicit GaugeBoxLayout(QQuickItem *parent = nullptr);
    int count() const { return int(childItems().size()); }
    // The cells from left to right.
    QList<QQuickItem *> cells() const { return childItems(); }

signals:
    void count_changed();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void updatePolish() override;
};

// The slide-in column of a row's buttons (add a gauge, insert a row, delete the row). Its look
// is GaugePanelButtons.qml; the slide (`slide_x`, 0 shown, -POPUP_WIDTH hidden) runs here.
class GaugePanelButtons : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GaugePanelButtonsBase)
    Q_PROPERTY(bool delete_disabled READ delete_disabled WRITE set_delete_disabled NOTIFY delete_disabled_changed)
    Q_PROPERTY(double slide_x READ slide_x NOTIFY slide_x_changed)
    Q_PROPERTY(double popup_width READ popup_width CONSTANT)

public:
    static constexpr double POPUP_WIDTH = 22.5;     // dp
    static constexpr double ANIMATION_DURATION = 0.5;
    static constexpr double AUTOHIDE_DELAY = 5.0;
    static constexpr double AUTOSHOW_DELAY = 0.01;

    explicit GaugePanelButtons(QQuickItem *parent = nullptr);
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    bool delete_disabled() const { return m_delete_disabled; }
    void set_delete_disabled(bool disabled);
    double slide_x() const { return m_slide_x; }
    double popup_width() const { return POPUP_WIDTH; }

signals:
    void add_gauge();
    void insert_panel();
    void delete_panel();
    void delete_disabled_changed();
    void slide_x_changed();

private:
    void slide_to(double target, bool overshoot_out);

    bool m_delete_disabled = false;
    double m_slide_x = 0;
    double m_slide_from = 0, m_slide_to = 0;
    bool m_slide_out_back = true;
    double m_progress = 1;
    ClockAnimation *m_slide = nullptr;
    ClockTrigger *m_hide_timer = nullptr;
};

// The content of one row: the empty-row note, the gauge box and the button strip. Its look is
// GaugePanel.qml; the QML face hands over its gauge box and buttons.
class GaugePanel : public QQuickItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(GaugePanelBase)
    Q_PROPERTY(bool delete_disabled READ delete_disabled WRITE set_delete_disabled NOTIFY delete_disabled_changed)
    Q_PROPERTY(QColor user_note_color READ user_note_color NOTIFY user_note_color_changed)
    Q_PROPERTY(QColor note_color READ note_color WRITE set_note_color NOTIFY user_note_color_changed)
    Q_PROPERTY(bool locked READ locked WRITE set_locked NOTIFY locked_changed)
    Q_PROPERTY(QString panel_id READ panel_id WRITE set_panel_id NOTIFY panel_id_changed)
    Q_PROPERTY(brimla::GaugeBoxLayout *gauges READ gauges WRITE set_gauges NOTIFY gauges_changed)
    Q_PROPERTY(brimla::GaugePanelButtons *buttons READ buttons WRITE set_buttons NOTIFY buttons_changed)

public:
    explicit GaugePanel(QQuickItem *parent = nullptr);

    void add_gauge_widget(QQuickItem *cell);
    // The cells, rightmost first.
    QList<QQuickItem *> gauge_widget_children() const;
    Q_INVOKABLE void gauge_removed();
    // The empty-row note's glyph: fires add_gauge while the row has no gauges.
    Q_INVOKABLE void press_note();

    bool delete_disabled() const { return m_delete_disabled; }
    void set_delete_disabled(bool disabled);
    QColor user_note_color() const;
    QColor note_color() const { return m_note_color; }
    void set_note_color(const QColor &color);
    bool locked() const { return m_locked; }
    void set_locked(bool locked);
    QString panel_id() const { return m_panel_id; }
    void set_panel_id(const QString &id);
    GaugeBoxLayout *gauges() const { return m_gauges; }
    void set_gauges(GaugeBoxLayout *box);
    GaugePanelButtons *buttons() const { return m_buttons; }
    void set_buttons(GaugePanelButtons *buttons);

signals:
    void add_gauge();
    void insert_panel();
    void delete_panel();
    void delete_disabled_changed();
    void user_note_color_changed();
    void locked_changed();
    void panel_id_changed();
    void gauges_changed();
    void buttons_changed();

protected:
    bool childMouseEventFilter(QQuickItem *item, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void pressed_inside();

    bool m_delete_disabled = false;
    QColor m_note_color = Qt::white;
    bool m_locked = false;
    QString m_panel_id;
    QPointer<GaugeBoxLayout> m_gauges;
    QPointer<GaugePanelButtons> m_buttons;
};

// One row: the panel above a strip that resizes the row from its bottom edge.
class GaugeSplitter : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("rows are made by FlowGaugeView")
    Q_PROPERTY(QVariant resizing_locked READ resizing_locked_variant WRITE set_resizing_locked_variant NOTIFY resizing_locked_changed)
    Q_PROPERTY(double strip_size READ strip_size NOTIFY resizing_locked_changed)

public:
    static constexpr double DEFAULT_HEIGHT = 200; // dp
    static constexpr double MIN_HEIGHT = 120;     // dp
    static constexpr double STRIP_SIZE = 8;       // dp
    static constexpr double PADDING = 1;          // dp, above and below the content

    explicit GaugeSplitter(GaugePanel *panel, QQuickItem *parent = nullptr);
    GaugePanel *panel() const { return m_panel; }
    // 20 dp on mobile platforms, 10 dp elsewhere.
    static double strip_extra();
    double strip_size() const;
    std::optional<bool> resizing_locked() const { return m_resizing_locked; }
    void set_resizing_locked(bool locked);
    QVariant resizing_locked_variant() const;
    void set_resizing_locked_variant(const QVariant &locked);
    // The strip's rectangle in the row's coordinates.
    QRectF strip_rect() const;

signals:
    void resizing_locked_changed();
    // The end of a strip drag.
    void release();

protected:
    void geometryChange(const QRectF &new_geometry, const QRectF &old_geometry) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *) override;

private:
    void layout_panel();

    GaugePanel *m_panel;
    std::optional<bool> m_resizing_locked;
    bool m_dragging = false;
    double m_drag_start_y = 0;
    double m_drag_start_height = 0;
};

// The grouped layout ("flowgauge", "Grouped Layout"): rows of equal-width gauges in a vertical
// scroll view, each row resizable by the strip under it and with its slide-in buttons, and
// "Add gauge group" under the last row. Its look is FlowGaugeView.qml (scroll view, column,
// add box); the rows are made and placed here.
class FlowGaugeView : public BaseConfigurableAnalysisPage
{
    Q_OBJECT
    QML_NAMED_ELEMENT(FlowGaugeViewBase)
    Q_PROPERTY(QQuickItem *view_container READ view_container WRITE set_view_container NOTIFY view_container_changed)
    Q_PROPERTY(QQuickItem *scroll_view READ scroll_view WRITE set_scroll_view NOTIFY scroll_view_changed)
    Q_PROPERTY(QQuickItem *add_box READ add_box WRITE set_add_box NOTIFY add_box_changed)
    Q_PROPERTY(double content_height READ content_height NOTIFY content_height_changed)
    Q_PROPERTY(double left_margin READ left_margin NOTIFY content_height_changed)

public:
    static constexpr double MARGIN_LEFT = 20, MARGIN_TOP = 20, MARGIN_BOTTOM = 50, ADD_BOX_MARGIN = 15; // dp

    explicit FlowGaugeView(QQuickItem *parent = nullptr);
    ~FlowGaugeView() override;

    void init_view() override;
    ConfigMap get_page_config() override;
    void save_config() override;
    // The dashboard's add-gauge action: a new gauge in the most recently created row.
    Q_INVOKABLE void add_new_gauge();
    // "Add gauge group": a new row at the bottom with a new gauge.
    Q_INVOKABLE void add_gauge_group() { _user_insert_gauge_panel(nullptr); }

    // Rows from top to bottom.
    QList<GaugeSplitter *> rows() const;
    QList<GaugePanel *> gauge_panels() const;

    GaugePanel *_insert_gauge_panel(int target_position = 1);
    void _user_insert_gauge_panel(GaugePanel *panel);
    void _add_new_gauge(GaugePanel *panel);
    void _delete_gauge_panel(GaugePanel *panel);
    void _update_gauge_panel_settings();
    void _update_locked();
    void _save_height() { schedule_save_config(); }

    QQuickItem *view_container() const { return m_view_container; }
    void set_view_container(QQuickItem *item);
    QQuickItem *scroll_view() const { return m_scroll_view; }
    void set_scroll_view(QQuickItem *item);
    QQuickItem *add_box() const { return m_add_box; }
    void set_add_box(QQuickItem *item);
    double content_height() const { return m_content_height; }
    double left_margin() const { return m_left_margin; }
    // The open "Remove gauge group?" dialog, or nothing.
    QObject *row_confirmation() const { return m_row_confirmation; }

signals:
    void view_container_changed();
    void scroll_view_changed();
    void add_box_changed();
    void content_height_changed();

protected:
    void updatePolish() override;

private:
    GaugeSplitter *row_of(GaugePanel *panel) const;
    FillItem *new_cell(ChannelAnalysisWidget *host);
    void relayout() { updatePolish(); }

    QList<QPointer<GaugeSplitter>> m_rows; // top to bottom
    QList<QPointer<GaugePanel>> m_gauge_panels; // in the order they were made
    QPointer<QQuickItem> m_view_container;
    QPointer<QQuickItem> m_scroll_view;
    QPointer<QQuickItem> m_add_box;
    double m_content_height = 0;
    double m_left_margin = 0;
    QPointer<QObject> m_row_confirmation;
};

} // namespace brimla
