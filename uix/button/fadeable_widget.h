#pragma once

#include "uix/behaviors/button_behavior.h"

#include <QColor>

namespace brimla {

// A button whose colour alpha can brighten, fade back and pulse. fade_color's alpha is what the
// steps drive (FADE_STEP every FADE_INTERVAL); each button mirrors it into its visible colour.
// brighten() fades back FADE_DELAY seconds later; while pulsing, the alpha swings between
// faded_alpha and bright_alpha. A disabled button stops where it is.
class FadeableWidget : public brimla::BetterButtonBehavior {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor fade_color READ fade_color WRITE set_fade_color NOTIFY fade_color_changed)
    Q_PROPERTY(double faded_alpha READ faded_alpha WRITE set_faded_alpha NOTIFY faded_alpha_changed)
    Q_PROPERTY(double bright_alpha READ bright_alpha WRITE set_bright_alpha NOTIFY bright_alpha_changed)
    Q_PROPERTY(bool pulsing READ pulsing WRITE set_pulsing NOTIFY pulsing_changed)
    Q_PROPERTY(double current_alpha READ current_alpha NOTIFY current_alpha_changed)

public:
    static constexpr double FADE_STEP = 0.05;
    static constexpr double FADE_INTERVAL = 0.05;
    static constexpr double FADE_DELAY = 5.0;

    explicit FadeableWidget(QQuickItem* parent = nullptr);
    ~FadeableWidget() override;

    QColor fade_color() const { return m_fade_color; }
    void set_fade_color(const QColor& color);
    double faded_alpha() const { return m_faded_alpha; }
    void set_faded_alpha(double alpha);
    double bright_alpha() const { return m_bright_alpha; }
    void set_bright_alpha(double alpha);
    bool pulsing() const { return m_pulsing; }
    void set_pulsing(bool on);
    double current_alpha() const { return m_current_alpha; }

    Q_INVOKABLE virtual void fade();
    Q_INVOKABLE virtual void brighten();

signals:
    void fade_color_changed();
    void faded_alpha_changed();
    void bright_alpha_changed();
    void pulsing_changed();
    void current_alpha_changed();

private:
    void fade_step();
    void on_disabled();
    void set_current_alpha(double alpha);
    double color_alpha() const;

    QColor m_fade_color{0, 0, 0, 0};
    double m_faded_alpha = 0.1;
    double m_bright_alpha = 1.0;
    bool m_pulsing = false;
    double m_current_alpha = 0.0;
    bool m_brighten_mode = true;
    std::unique_ptr<ClockTrigger> m_step;
    std::unique_ptr<ClockTrigger> m_fade_back;
};

} // namespace brimla
